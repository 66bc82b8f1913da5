// The payables list window ("Contas Pagar"), embedded in the back office, over TfrmConsPagar: the
// filter group, the pages "Títulos" (grid, selection, settle and batch buttons, tabs, totals) and
// "Desdobramentos de Parcelas" (the current instalment and its payments, reversal), and the
// command bar; the entry, settlement and batch windows open from it.
#pragma once

#include "platform/ui/ListaForm.h"
#include "platform/ui/Telas.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace core {
class TDados;
}
namespace finance {
class TfrmConsPagar;
}
namespace ui {
class TabelaComandos;
}

namespace financeui {

class ConsPagarForm : public ui::ListaForm {
    Q_OBJECT
public:
    ConsPagarForm(core::TDados &dados, ui::Telas &telas, QWidget *parent = nullptr);
    ~ConsPagarForm() override;

    // The list embedded in the shell's screen host (one instance, brought to the front after).
    static ConsPagarForm *executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // "Contas à Pagar" of the menu and the "Á Pagar" shortcut: the list embedded in the screen host.
    static void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

    finance::TfrmConsPagar &logica() { return *m_logica; }

    QComboBox *cbFornecedor;
    QLineEdit *maskInicio, *maskFim;
    QCheckBox *chkPeriodo, *chkTodos;
    QPushButton *btnFiltrar;
    QLabel *lblLocalizar, *lblTotalPagar, *lblTotalPago;
    QTabWidget *PageControl1;
    QTabBar *abas;
    ui::Grid *DBGrid1, *grdPagamentos;
    QPushButton *btnBaixar, *btnLote, *btnEstornar;
    QPushButton *btnNovo, *btnAlterar, *btnImprimir, *btnAtualizar, *btnFechar;
    QLabel *lblParcela;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    QWidget *montaTitulos();
    QWidget *montaDesdobramentos();
    void acao(void (finance::TfrmConsPagar::*f)());
    core::TDados &m_dados;
    std::unique_ptr<finance::TfrmConsPagar> m_logica;
    bool m_mostrado = false;
};

} // namespace financeui
