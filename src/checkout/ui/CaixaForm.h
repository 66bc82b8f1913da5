// The cash book's window ("Livro Caixa"), embedded in the main window: period, account and
// search over the list, the totals and balances, and the commands, over TfrmCaixa.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace checkout {
class TfrmCaixa;
}
namespace core {
class TDados;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
class LookupCombo;
} // namespace ui
class QLabel;
class QPushButton;

namespace checkoutui {

class CaixaForm : public ui::Form {
    Q_OBJECT
public:
    explicit CaixaForm(core::TDados &dados, QWidget *parent = nullptr);
    ~CaixaForm() override;

    checkout::TfrmCaixa &logica() { return *m_logica; }

    ui::Edit *maskInicio, *maskFim, *edtLoc;
    ui::LookupCombo *cbConta;
    ui::Grid *DBGrid1;
    QLabel *lblLocalizar, *lblSaldoAnterior, *lblEntrada, *lblSaida, *LblSaldo;
    QPushButton *btnFiltrar, *btnNovo, *btnAlterar, *btnExcluir, *btnAtualizar, *btnImprimir, *btnFechar;

    // The menu command: one window for the whole run, embedded in the main window and shown.
    static CaixaForm *executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    // Shows the logic's state.
    void aplica();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void readState() override { leFiltros(); }
    void applyState() override;
    void colunas();
    void leFiltros();
    std::unique_ptr<checkout::TfrmCaixa> m_logica;
    core::TDados &m_dados;
    std::unique_ptr<ui::DataSource> m_fonte, m_fonteContas;
    ui::DatasetModel *m_modelo = nullptr;
    bool m_aplicando = false;
};

} // namespace checkoutui
