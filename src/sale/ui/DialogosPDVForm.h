// The windows of the sale screen's small dialogs and of the import screen: the import menu
// (TfrmImportarPDV), remove by barcode (TFrmRemoveProduto), the price entry (Tfrmdesconhecido),
// the NFC-e reprint list (TfrmReimprimir) and the import screen (TfrmImportar).
#pragma once

#include "platform/ui/Form.h"

#include <array>
#include <memory>
#include <optional>

#include "platform/base/Currency.h"

namespace sale {
class TFrmPDV;
class TFrmRemoveProduto;
class Tfrmdesconhecido;
class TfrmImportar;
class TfrmReimprimir;
} // namespace sale
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace saleui {

// "Escolha o que importar:": F2 to F5 open the import screen on their page; the menu closes after it.
class ImportarPDVForm : public ui::Form {
    Q_OBJECT
public:
    explicit ImportarPDVForm(sale::TFrmPDV &pdv, QWidget *parent = nullptr);
    std::array<QPushButton *, 4> botoes{};
    // The import screen on page `pagina`, modal; then the menu closes.
    void abre(int pagina);

private:
    sale::TFrmPDV &m_pdv;
};

class RemoveProdutoForm : public ui::Form {
    Q_OBJECT
public:
    explicit RemoveProdutoForm(sale::TFrmRemoveProduto &logica, QWidget *parent = nullptr);
    QLineEdit *edtCodBarra;

private:
    sale::TFrmRemoveProduto &m_logica;
};

class DesconhecidoForm : public ui::Form {
    Q_OBJECT
public:
    explicit DesconhecidoForm(sale::Tfrmdesconhecido &logica, QWidget *parent = nullptr);
    QLabel *lblProduto;
    QLineEdit *edtPreco;
    QPushButton *btnConcluir, *btnSair;
    // The price to apply, shown modally: none after Esc.
    static std::optional<base::Currency> pede(const QString &produto, const QString &preco, QWidget *dono);

protected:
    void reject() override; // only the two buttons close the dialog

private:
    void fecha(bool concluir);
    sale::Tfrmdesconhecido &m_logica;
    bool m_fechando = false;
};

class ReimprimirForm : public ui::Form {
    Q_OBJECT
public:
    explicit ReimprimirForm(sale::TfrmReimprimir &logica, QWidget *parent = nullptr);
    ~ReimprimirForm() override;
    QLineEdit *edtDataInicial, *edtDataFinal;
    ui::Grid *DBGrid1;
    QPushButton *btnPesquisar, *btnImprimir;

private:
    void pesquisa();
    sale::TfrmReimprimir &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

class ImportarForm : public ui::Form {
    Q_OBJECT
public:
    explicit ImportarForm(sale::TfrmImportar &logica, QWidget *parent = nullptr);
    ~ImportarForm() override;
    QStackedWidget *PageControl1;
    std::array<ui::Grid *, 5> grades{};
    std::array<QPushButton *, 5> botoesImportar{};
    std::array<QLineEdit *, 5> edtNumero{}, edtInicio{}, edtFim{};
    void mostra(); // the page's list loaded; after FormShow

private:
    void pesquisa();
    void importa(int pagina);
    void leCampos();
    sale::TfrmImportar &m_logica;
    std::array<std::unique_ptr<ui::DataSource>, 5> m_fontes;
};

} // namespace saleui
