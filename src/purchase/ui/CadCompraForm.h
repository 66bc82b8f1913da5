// The purchase editor's window ("Lançamento de Compras") over TfrmCadCompra: header, parameters,
// totals, the items with the line being typed, the margin tool, F3 and Esc.
#pragma once

#include "purchase/CadCompra.h"

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace purchaseui {

class CadCompraForm : public ui::Form {
    Q_OBJECT
public:
    CadCompraForm(purchase::TfrmCadCompra &logica, core::TDados &dados, QWidget *parent = nullptr);
    ~CadCompraForm() override;

    // The callers' opening: the purchase `id` (-1 new) in the mode, shown modally, released.
    static void executa(core::TDados &dados, core::TDMEstoque &estoque, purchase::TfrmCadCompra::Modo modo, int id,
                        ui::Telas &telas = ui::telas());

    QLabel *lblStatus, *lblNumero, *lblUfCnpj, *lblEmpresa, *lblSubTotal, *lblBaseIcms, *lblIcms, *lblBaseIpi, *lblBasePis, *lblPis,
        *lblBaseCofins, *lblCofins, *lblTotal, *lblST, *lblBaseST, *lblValorCompra, *lblValorMargem, *lblValorVenda;
    QLineEdit *edtChave, *edtNota, *edtModelo, *edtSerie, *edtFrete, *edtSeguro, *edtOutras, *edtDesconto, *edtIpi;
    QComboBox *cbFornecedor, *cbProduto;
    QDateEdit *dtEmissao, *dtEntrada;
    QCheckBox *chkAjustaPV, *chkGeraES, *chkGeraCP;
    QLineEdit *edtQtd, *edtPreco, *edtPrVenda, *edtMargem;
    QRadioButton *rbItem, *rbTodos;
    QWidget *pnlCabecalho, *pnlTotais, *pnlItem;
    ui::Grid *grdItens;
    QPushButton *btnGravarItem, *btnAplicarMargem, *btnProdutos, *btnFinalizar, *btnSair;

protected:
    void readState() override;
    void applyState() override;

private:
    int itemAtual();
    void gravaItem();
    purchase::TfrmCadCompra &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrado = false, m_mostrando = false;
};

} // namespace purchaseui
