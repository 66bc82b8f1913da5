// The order-entry form's window (TfrmCadvenda, "Lançamento de Pedido de Venda"): the customer
// header, the product entry with its search list, the items and the "Observações" tab, the
// header's discount and surcharge and the totals. It copies what the user types into the logic
// before each handler and shows the logic's fields after it.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>
#include <vector>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace sale {
class TfrmCadvenda;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace saleui {

class CadvendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadvendaForm(sale::TfrmCadvenda &logica, QWidget *parent = nullptr);
    ~CadvendaForm() override;

    QLineEdit *edtNome, *edtProduto, *edtQtd, *edtPreco, *edtTotalItem;
    QLineEdit *edtPercDesconto, *edtDesconto, *edtPercAcrescimo, *edtAcrescimo;
    QLabel *lblSubtotal, *lblTotal;
    QComboBox *cbVendedor;
    ui::Grid *DBGridItens, *DBGridBusca, *DBGridClie;
    QTabWidget *PageControl1;
    QPlainTextEdit *memoObs;
    QPushButton *btnSair, *btnGravar, *btnFinalizar, *btnProdutos, *btnPessoas;

    // Shows the logic's fields.
    void aplica();
    // The orders list's way in (Tag 0 new order, 1 the order `codigo` of customer `pessoa`):
    // created, shown modally, released.
    static void executa(core::TDados &dados, core::TDMEstoque &estoque, int tag = 0, int codigo = 0, const QString &pessoa = {},
                        ui::Telas &telas = ui::telas());

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void leCampos();
    void produtoEnter();
    void lanca();
    void escolheBusca();
    void sair();
    sale::TfrmCadvenda &m_logica;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontes;
    bool m_lancando = false;
    bool m_saindo = false;
    bool m_estoqueFiscal = false;
};

} // namespace saleui
