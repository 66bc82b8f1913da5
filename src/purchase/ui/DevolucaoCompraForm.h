// The purchase-return list's window over TfrmDevolucaoCompra, embedded in the main window.
#pragma once

#include "platform/ui/ListaForm.h"

#include <memory>

// Declares a list window that owns its logic, publishes its controls as plain pointers and is
// normally opened through executa. The overrides carry keys and state between the two sides.
class QDateEdit;
class QLabel;
class QPushButton;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace purchase {
class TfrmDevolucaoCompra;
}
namespace ui {
class Telas;
}

namespace purchaseui {

class DevolucaoCompraForm : public ui::ListaForm {
    Q_OBJECT
public:
    DevolucaoCompraForm(core::TDados &dados, core::TDMEstoque &estoque, QWidget *parent = nullptr);
    // Defined in the source file, where the logic's type is complete, as deleting through the
    // unique_ptr requires.
    ~DevolucaoCompraForm() override;
    static DevolucaoCompraForm *executa(core::TDados &dados, core::TDMEstoque &estoque, ui::Telas &telas);

    purchase::TfrmDevolucaoCompra &logica() { return *m_logica; }
    QTabBar *abas;
    QDateEdit *dtInicio, *dtFim;
    QLabel *lblLocalizar, *lblTotal;
    ui::Grid *DBGrid1;
    QPushButton *bbNovo, *bbAlterar, *bbView, *btnAtualizar, *btnImp, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    std::unique_ptr<purchase::TfrmDevolucaoCompra> m_logica;
    // Stays false until mostraEstado first runs; readState does nothing before that.
    bool m_mostrado = false;
};

} // namespace purchaseui
