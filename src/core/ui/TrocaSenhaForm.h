// The password change window (TFrmTrocaSenha, "Nova Senha").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TDados;
class TFrmTrocaSenha;
}
class QPushButton;

namespace ui {
class Edit;
}

namespace coreui {

class TrocaSenhaForm : public ui::Form {
    Q_OBJECT
public:
    // `logica` is held by reference and must outlive the form.
    explicit TrocaSenhaForm(core::TFrmTrocaSenha &logica, QWidget *parent = nullptr);

    // Current password, new password and its confirmation, in that order; children of the form,
    // which deletes them.
    ui::Edit *Edit1;
    ui::Edit *Edit2;
    ui::Edit *Edit3;
    QPushButton *btnGravar;
    QPushButton *btnSair;

    // Builds the logic and the window for one modal showing.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool event(QEvent *event) override;

private:
    void gravar();
    void sair();
    core::TFrmTrocaSenha &m_logica;
};

} // namespace coreui
