// The e-mail dialog (TFrmEmail, "Enviar Email"): recipient, subject, message, attachment list,
// "F5| Enviar" and "Esc | Fechar", a progress bar and a status line.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

namespace core {
class TFrmEmail;
}
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {
class Edit;
}

namespace coreui {

class EmailForm : public ui::Form {
    Q_OBJECT
public:
    explicit EmailForm(core::TFrmEmail &logica, QWidget *parent = nullptr);

    ui::Edit *edtEmail;
    ui::Edit *EdtAssunto;
    ui::Edit *edtMensagem;
    QListWidget *LstAnexo;
    QPushButton *btnAdicionar;
    QPushButton *BtnExcluir;
    QPushButton *btnEmail;
    QPushButton *btnFechar;
    QProgressBar *barra;
    QLabel *lblStatus;

    // Shows the dialog for the filled logic; it closes after a send that went out.
    static void executa(core::TFrmEmail &logica, ui::Telas &telas = ui::telas());

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enviar();
    void adicionar();
    void excluir();
    void leControles();
    void mostraAnexos();
    core::TFrmEmail &m_logica;
};

// The prompt for the number an NF-e goes to by WhatsApp (TfrmEnvioWhatsApp, "Envio WhatsApp"):
// closes only through "Confirmar" or Enter; the number typed, digits only (at most eleven).
class EnvioWhatsAppForm : public ui::Form {
    Q_OBJECT
public:
    explicit EnvioWhatsAppForm(QWidget *parent = nullptr);

    ui::Edit *edtNumero;
    QPushButton *btnConfirmar;

    QString numero() const;
    static QString executa(ui::Telas &telas = ui::telas());

protected:
    void reject() override {} // no cancel: the prompt closes only when confirmed
};

} // namespace coreui
