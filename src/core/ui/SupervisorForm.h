// The window of the approval dialogs (TFrmSupervisor, TfrmLoginOperador) and the calls the
// screens make to ask for an approval or an operator.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
class TFrmSupervisor;
}

namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class LookupCombo;
} // namespace ui
class QPushButton;

namespace coreui {

class SupervisorForm : public ui::Form {
    Q_OBJECT
public:
    // Takes the logic (already created, its list open).
    explicit SupervisorForm(std::unique_ptr<core::TFrmSupervisor> logica, QWidget *parent = nullptr);
    ~SupervisorForm() override;

    core::TFrmSupervisor &logica() { return *m_logica; }
    ui::LookupCombo *cbUsuario;
    ui::Edit *Edit2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // The approval as the screens ask it: TDados::vAutorizar := True; unless the logged-in
    // user is a supervisor and `poupaSupervisor`, the dialog is shown and decides. `acao` says
    // what is approved (it goes to the activity log).
    static bool pedeSupervisor(core::TDados &dados, const QString &acao, bool poupaSupervisor = true, QWidget *parent = nullptr);
    // The operator login: true when an operator with an open cash account signed; sets
    // TDados::vFechaPrograma when leaving it must end the program.
    static bool loginOperador(core::TDados &dados, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void liberar();
    void fechar();
    std::unique_ptr<core::TFrmSupervisor> m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace coreui
