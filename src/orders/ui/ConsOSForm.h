// The service-order list's window ("Ordem de Serviço"), embedded in the main window, over
// TfrmConsOS; its editor and the variant picker open modally from it.
#pragma once

#include "orders/ui/ListaOSForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace orders {
class TfrmConsOS;
}
class QWidget;

namespace ordersui {

class ConsOSForm : public ListaOSForm {
    Q_OBJECT
public:
    ConsOSForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    ~ConsOSForm() override;

    orders::TfrmConsOS &logica() { return *m_logica; }
    static ConsOSForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas = ui::telas());

    QPushButton *btnFechar;
    QWidget *pnlImpressao;

protected:
    void mostraEstado() override;
    bool formKeyDown(QKeyEvent *event) override;

private:
    orders::TfrmConsOS *m_logica;
};

} // namespace ordersui
