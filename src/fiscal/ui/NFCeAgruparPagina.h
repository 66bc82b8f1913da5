// The "Importar Documentos" page of the NFC-e screen: "Tipo", "Numero", "Adicionar", the user's
// list with its total, "Transmitir" and "Sair"; each control hands its event to TNFCeAgrupar.
#pragma once

#include "fiscal/NFCeAgrupar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TDados;
}
namespace ui {
class DataSource;
class DatasetModel;
class Grid;
} // namespace ui

namespace fiscalui {

class NFCeAgruparPagina : public QWidget {
    Q_OBJECT
public:
    // `executa` runs a handler as the screen runs its own (errors shown, state applied after).
    NFCeAgruparPagina(core::TDados &dados, fiscal::TdmNFe &nfe, fiscal::TfrmNFCe &nfce,
                      std::function<void(const std::function<void()> &)> executa, QWidget *parent = nullptr);
    ~NFCeAgruparPagina() override;

    fiscal::TNFCeAgrupar &logica() { return m_logica; }
    // F9: the list emptied and the page ready for the first number.
    void abrir();
    // "Sair" hides the page; "Transmitir" tells the screen a receipt was saved.
    std::function<void()> aoSair, aoGravar;

    QComboBox *cbTipo;
    QLineEdit *edtNumero;
    QPushButton *btnAdicionar, *btnTransmitir, *btnSair;
    ui::Grid *grdDocumentos;
    QLabel *lblTotal;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void le();
    void mostra();

    fiscal::TNFCeAgrupar m_logica;
    std::function<void(const std::function<void()> &)> m_executa;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace fiscalui
