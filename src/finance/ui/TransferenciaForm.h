// The transfer dialog ("Transferência entre contas"), over TfrmTransferencia, shown modally from
// the menu and freed when closed.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace finance {
class TfrmTransferencia;
}
namespace ui {
class DataSource;
class Edit;
class LookupCombo;
} // namespace ui
class QPushButton;

namespace financeui {

class TransferenciaForm : public ui::Form {
    Q_OBJECT
public:
    explicit TransferenciaForm(finance::TfrmTransferencia &logica, QWidget *parent = nullptr);
    ~TransferenciaForm() override;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    ui::LookupCombo *cbOrigem, *cbDestino;
    ui::Edit *edtData, *edtValor;
    QPushButton *btnTransferir, *btnSair;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void readState() override;
    void applyState() override;

private:
    finance::TfrmTransferencia &m_logica;
    std::unique_ptr<ui::DataSource> m_origens, m_destinos;
    bool m_aplicando = false;
};

} // namespace financeui
