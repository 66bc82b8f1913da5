// The instalment generator's window: the three edits, the instalments grid with its total, the
// six command buttons and the booklet panel, over TfrmCRParcela.
#pragma once

#include "checkout/FinanceiroVenda.h"
#include "platform/ui/Form.h"

#include <memory>

namespace checkout {
class TfrmCRParcela;
}
namespace ui {
class DataSource;
class DatasetModel;
class Grid;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace checkoutui {

class CRParcelaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CRParcelaForm(checkout::TfrmCRParcela &logica, QWidget *parent = nullptr);
    ~CRParcelaForm() override;

    // The two posting dialogs of the sale closing shown with these windows.
    static checkout::JanelasFinanceiro janelas();

    QLineEdit *edtTotal;
    QLineEdit *edtParcela;
    QLineEdit *edtIntervalo;
    ui::Grid *grdParcelas;
    QLabel *lblTotalParcelas;
    QPushButton *btnGerar, *btnExcluir, *btnCancelar, *btnBoleto, *btnCarne, *btnConcluir;
    QWidget *pnlCarne;
    QPushButton *btnVisualizar, *btnBobina, *btnSair;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void leEdits();
    void atualizaTotal();
    void acao(const std::function<void()> &f);
    checkout::TfrmCRParcela &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
    bool m_mostrado = false;
};

} // namespace checkoutui
