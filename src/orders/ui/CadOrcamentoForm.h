// The quote editor's window ("Lançamento de Orçamento") over TfrmCadOrcamento: the header panel
// with the customer search, the scan field (F11), the "Itens" page with its line entry and the
// lines grid (Del deletes), the totals panel and the keys F2, F3, Esc, F6, F7, F11.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orders {
class TfrmCadOrcamento;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class CadOrcamentoForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadOrcamentoForm(orders::TfrmCadOrcamento &logica, QWidget *parent = nullptr);
    ~CadOrcamentoForm() override;

    static void mostra(orders::TfrmCadOrcamento &logica, QWidget *parent);

    QGroupBox *pnlCabecalho, *pnlTotais, *pnlItens, *grpCodBarra;
    QLineEdit *edtCliente, *edtTelefone, *edtCelular, *edtEndereco, *edtNumero, *edtBairro, *edtCidade, *edtUF, *edtCEP, *edtCNPJ,
        *edtFormaPagamento, *edtValidade, *edtCodBarra, *edtProduto, *edtDescricao, *edtQtd, *edtPreco, *edtPercentual, *edtDesconto;
    QPlainTextEdit *edtObs;
    QComboBox *cbVendedor;
    QLabel *lblNumero, *lblSubtotal, *lblTotal;
    ui::Grid *grdClientes, *grdItens;
    QPushButton *btnGravar, *btnFinalizar, *btnSair, *btnProdutos, *btnPessoas;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void applyState() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void gravaLinhaDigitada();
    orders::TfrmCadOrcamento &m_logica;
    std::unique_ptr<ui::DataSource> m_clientes, m_itens;
    bool m_saindo = false;
};

} // namespace ordersui
