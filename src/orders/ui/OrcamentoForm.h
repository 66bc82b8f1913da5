// The quote list's window ("Orçamentos") over TfrmOrcamento: the period and search, the grid in
// alternating colours, the status tabs, the total, the print panel and the keys F2, F3, F4, F5,
// F6, F7, F9, F10, F12 to one handler each.
#pragma once

#include "orders/ui/ListaPeriodoForm.h"

#include <memory>

class QTabBar;

namespace core {
class TDados;
}
namespace orders {
class TfrmOrcamento;
}
namespace ui {
class DataSource;
class Telas;
} // namespace ui

namespace ordersui {

class OrcamentoForm : public ListaPeriodoForm {
    Q_OBJECT
public:
    OrcamentoForm(core::TDados &dados, QWidget *parent = nullptr);
    ~OrcamentoForm() override;

    orders::TfrmOrcamento &logica() { return *m_logica; }
    // "MnOrcamento" and the "Orçamento" shortcut: one instance embedded, freed when closed.
    static OrcamentoForm *executa(core::TDados &dados, ui::Telas &telas);

    QTabBar *abasSituacao;
    QPushButton *btnNovo, *btnAlterar, *btnCancelar, *btnAtualizar, *btnImprimir, *btnVisualizar, *btnEmail, *btnWhats, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void mostraEstado() override;

private:
    OrcamentoForm(std::unique_ptr<orders::TfrmOrcamento> logica, core::TDados &dados, QWidget *parent);
    std::unique_ptr<orders::TfrmOrcamento> m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace ordersui
