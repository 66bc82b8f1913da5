// The deposit-account window: "Conta de Destino:" and the two buttons, over TFrmContaDeposito.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace checkout {
// Declares a modal form that edits the choice held by a logic object it doesn't own. The caller
// keeps that object alive for the window's lifetime and reads the result from it, while the form
// owns its data source.
class TFrmContaDeposito;
}
namespace ui {
class DataSource;
class DatasetModel;
class LookupCombo;
}
class QPushButton;

namespace checkoutui {

class ContaDepositoForm : public ui::Form {
    Q_OBJECT
public:
    explicit ContaDepositoForm(checkout::TFrmContaDeposito &logica, QWidget *parent = nullptr);
    ~ContaDepositoForm() override;

    ui::LookupCombo *cbConta;
    QPushButton *btnConcluir;
    QPushButton *btnCancelar;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    checkout::TFrmContaDeposito &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace checkoutui
