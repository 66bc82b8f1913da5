// The ticket entry window ("Lançamento Pré-Venda") over TFrmCadPreVenda: seller and client,
// the search box with its result grid laid over the lines grid, the line fields, the totals and
// the F-key buttons.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace presale {
class TFrmCadPreVenda;
}
namespace ui {
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace presaleui {

class CadPreVendaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadPreVendaForm(presale::TFrmCadPreVenda &logica, QWidget *parent = nullptr);
    ~CadPreVendaForm() override;

    // Tag 0: a new ticket; tag 1: the open ticket `codigo`. Shown modally and released.
    static void executa(core::TDados &dados, int tag, int codigo = 0, QWidget *dono = nullptr);
    // Installs the windows the logic opens (variants, discount, print).
    static void instalaJanelas(presale::TFrmCadPreVenda &logica, QWidget *dono);

    QLabel *lblFantasia, *lblCliente, *lblCnpj, *lblTotal, *lblDesconto, *lblSubTotal;
    QComboBox *cbVendedor;
    QPushButton *btnCliente, *cxFinalizar, *cxImp, *cxCancelar;
    ui::Edit *edtBusca, *edtObs;
    QLineEdit *edtPreco, *edtQtd, *edtPDesconto, *edtVDesconto, *edtSubTotal, *edtTotal;
    ui::Grid *gridItens, *gridPesquisa;

    // Shows what the logic holds.
    void mostra();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void larguras();
    void montaCabecalho();
    void montaLinha();
    void montaRodape();
    void mostraLinha();
    void mostraVendedores();
    void escolheProduto();
    void voltaParaBusca();
    void acao(const std::function<bool()> &fechaDepois);

    presale::TFrmCadPreVenda &m_logica;
    std::unique_ptr<ui::DataSource> m_itens, m_pesquisa;
    bool m_mostrando = false;
};

} // namespace presaleui
