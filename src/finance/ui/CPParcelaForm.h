// The purchase instalments dialog ("Contas à Pagar - Parcelas"), over TfrmCPParcela: the edits,
// the editable grid of instalments with their sum, and F2 to F5.
#pragma once

#include "platform/base/Currency.h"

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmCPParcela;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QLabel;
class QLineEdit;
class QPushButton;

namespace financeui {

class CPParcelaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CPParcelaForm(finance::TfrmCPParcela &logica, QWidget *parent = nullptr);
    ~CPParcelaForm() override;

    // The purchase editor's call on closing purchase `idCompra` of total `vValor`: both session
    // flags cleared, the dialog shown modally; the flags then say whether the purchase may close.
    static void executa(core::TDados &dados, int idCompra, const base::Currency &vValor, ui::Telas &telas = ui::telas());

    QLineEdit *edtSubTotal, *edtParcela, *edtIntervalo, *edtEntrada, *edtTotal;
    ui::Grid *grdParcelas;
    QLabel *lblTotalParcelas;
    QPushButton *btnGerar, *btnExcluir, *btnCancelar, *btnConcluir;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;

private:
    void mostraTotal();
    finance::TfrmCPParcela &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrado = false;
};

} // namespace financeui
