// The receivables list's window ("Contas à Receber"), over TfrmConsReceber: embedded in the back
// office (one window, freed when closed) or, from the sale screen's Ctrl+R, shown modally in
// cash-register mode. The search text is composed into the list's filter on a thread of its
// own; only the latest filtering reaches the list.
#pragma once

#include "platform/ui/Extensoes.h"
#include "platform/ui/ListaForm.h"
#include "platform/ui/Telas.h"

#include <QPointer>

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmConsReceber;
}
namespace ui {
class DataSource;
class LookupCombo;
} // namespace ui
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QThread;
class QVBoxLayout;

namespace financeui {

class ConsReceberForm : public ui::ListaForm {
    Q_OBJECT
public:
    explicit ConsReceberForm(core::TDados &dados, QWidget *parent = nullptr);
    ~ConsReceberForm() override;

    finance::TfrmConsReceber &logica() { return *m_logica; }

    // The menu command ("Contas à Receber", the "Á Receber" shortcut): embedded, key MnContasReceber.
    static ConsReceberForm *executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // The sale screen's Ctrl+R: modal, in the cash-register mode the sale screen has set.
    static void executaCaixa(core::TDados &dados, QWidget *dono = nullptr);
    // The list open in this program, if any; closes it (the sale screen opens only once it is gone).
    static ConsReceberForm *aberta();
    static void fechaAberta();
    // Installs the sale screen's hooks: Ctrl+R opens the list, opening the sale closes it.
    static void instala();

    // What other libraries add to the window: each gets the window and the box under the list.
    static ui::Extensoes<ConsReceberForm &, QVBoxLayout &> &extensoes();
    core::TDados &dados() { return m_dados; }

    // Waits for a filtering running on its thread and lets its result reach the list.
    void aguardaFiltragem();

    ui::LookupCombo *cbCliente;
    ui::Edit *maskInicio, *maskFim;
    QCheckBox *chkPeriodo, *chkTodos;
    QTabBar *abasSituacao, *abasTipo;
    ui::Grid *DBGrid1, *gradeBaixas;
    QLabel *lblLocalizar, *lblTotalReceber, *lblTotalRecebido, *lblExcluir;
    QPushButton *btnNovo, *btnAlterar, *btnImprimir, *btnAtualizar, *btnCarne, *btnBoleto, *btnBaixar, *btnLote, *btnCobranca,
        *btnEstornar, *btnFechar, *btnFiltrar;
    // The booklet panel F6 opens.
    QGroupBox *pnlCarne;
    QPushButton *btnVisualizarCarne, *btnBobinaCarne, *btnSairCarne;

protected:
    void showEvent(QShowEvent *event) override;
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    void colunas();
    void filtraEmSegundoPlano();
    std::unique_ptr<finance::TfrmConsReceber> m_logica;
    core::TDados &m_dados;
    std::unique_ptr<ui::DataSource> m_fonteClientes;
    QPointer<QThread> m_filtragem;
    bool m_mostrado = false;
    int m_desenhoColunas = -1;
};

} // namespace financeui
