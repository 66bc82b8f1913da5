// The item import's windows: the dialog with one button per source, the quote and service-order
// list and the sales picker, over the logic of fiscal.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace core {
class TDados;
}
namespace fiscal {
class TfrmCadNFe;
class TfrmImportarNFe;
class TfrmListaImport;
class TfrmListaPedidoImpNFe;
} // namespace fiscal
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace fiscalui {

class ImportarNFeForm : public ui::Form {
    Q_OBJECT
public:
    ImportarNFeForm(fiscal::TfrmImportarNFe &logica, QWidget *parent = nullptr);
    // "F6 | Importar" of the NF-e entry screen: the dialog on the open note, modally.
    static void executa(core::TDados &dados, fiscal::TfrmCadNFe &nfe, QWidget *pai);

    QLineEdit *edtNumero;
    QPushButton *botoes[7]; // F2 quote ... F8 NFC-e

private:
    void fonte(int i);
    fiscal::TfrmImportarNFe &m_logica;
};

class ListaImportForm : public ui::Form {
    Q_OBJECT
public:
    ListaImportForm(fiscal::TfrmListaImport &logica, QWidget *parent = nullptr);
    ~ListaImportForm() override;
    QDateEdit *dtInicio, *dtFim;
    ui::Grid *grdLista;

protected:
    void readState() override;
    void applyState() override;

private:
    fiscal::TfrmListaImport &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrado = false; // the controls hold nothing of the logic before its state is first shown
};

class ListaPedidoImpNFeForm : public ui::Form {
    Q_OBJECT
public:
    ListaPedidoImpNFeForm(fiscal::TfrmListaPedidoImpNFe &logica, QWidget *parent = nullptr);
    ~ListaPedidoImpNFeForm() override;
    QDateEdit *dtInicio, *dtFim;
    QLineEdit *edtLoc;
    ui::Grid *grdVendas, *grdItens, *grdPagamentos;

protected:
    void readState() override;
    void applyState() override;

private:
    fiscal::TfrmListaPedidoImpNFe &m_logica;
    std::unique_ptr<ui::DataSource> m_fontes[3];
    bool m_mostrando = false;
    bool m_mostrado = false;
};

} // namespace fiscalui
