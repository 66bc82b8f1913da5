// The closing summary's window ("Resumo do Caixa"): the batch's lines with their totals, the
// cash counted in the drawer and the F10, F2 and Esc buttons, over TfrmResumoCaixa; the sale
// screen opens it with F2 (closing) and F8 (viewing).
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace checkout {
class TfrmResumoCaixa;
}
namespace core {
class TDados;
}
namespace sale {
struct PassagemResumo;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace checkoutui {

class ResumoCaixaForm : public ui::Form {
    Q_OBJECT
public:
    explicit ResumoCaixaForm(checkout::TfrmResumoCaixa &logica, QWidget *parent = nullptr);
    ~ResumoCaixaForm() override;

    ui::Grid *DBGrid1;
    QWidget *pnlTotais;
    QLabel *lblTotalEntrada, *lblTotalSaida, *lblSaldoTotal, *lblDinheiro;
    QLabel *lblValor;
    QLineEdit *edtValor;
    QPushButton *btnFinalizar, *btnImprimir, *btnRecibo, *btnSair;

    // Shows the logic's fields.
    void atualiza();

    // Created, shown modally and released for the sale screen's passage.
    static void executa(core::TDados &dados, sale::PassagemResumo &p, QWidget *parent = nullptr);
    // The sale screen's F2, F8, F9, F10 and Ctrl+T open the cash register's windows.
    static void instala();

private:
    checkout::TfrmResumoCaixa &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace checkoutui
