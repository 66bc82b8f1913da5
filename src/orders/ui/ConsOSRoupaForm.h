// The clothing-order list's window ("Ordem de Serviços"), embedded in the main window, over
// TfrmConsOS_Roupa.
#pragma once

#include "orders/ui/ListaOSForm.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace orders {
class TfrmConsOS_Roupa;
}

namespace ordersui {

class ConsOSRoupaForm : public ListaOSForm {
    Q_OBJECT
public:
    ConsOSRoupaForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    ~ConsOSRoupaForm() override;

    orders::TfrmConsOS_Roupa &logica() { return *m_logica; }
    static ConsOSRoupaForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas = ui::telas());

    QLabel *lblEmpresa;

protected:
    void mostraEstado() override;
    bool formKeyDown(QKeyEvent *event) override;

private:
    orders::TfrmConsOS_Roupa *m_logica;
};

} // namespace ordersui
