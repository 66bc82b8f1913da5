// The return list's window ("Devolução de Venda") over TfrmDevolucao: the state tabs, period and
// search, the grid, the total, the buttons F2, F3, F4, F5, F7 and the print panel; the editor
// and the exchange dialog it opens.
#pragma once

#include "orders/ui/ListaPeriodoForm.h"

#include <memory>

class QTabBar;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace orders {
class TfrmDevolucao;
}
namespace ui {
class Telas;
}

namespace ordersui {

class DevolucaoForm : public ListaPeriodoForm {
    Q_OBJECT
public:
    DevolucaoForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    ~DevolucaoForm() override;

    orders::TfrmDevolucao &logica() { return *m_logica; }
    // "MnDevolucaodeVenda": embedded, one instance.
    static DevolucaoForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas);

    QTabBar *abas;
    QPushButton *btnNovo, *btnAlterar, *btnVisualizar, *btnAtualizar, *btnImprimir, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void mostraEstado() override;

private:
    DevolucaoForm(std::unique_ptr<orders::TfrmDevolucao> logica, QWidget *parent);
    std::unique_ptr<orders::TfrmDevolucao> m_logica;
};

} // namespace ordersui
