// The base windows of the bank-slip module: the module's form (Enter moves to the next control,
// typing in upper case, the progressive text formats bound to edit boxes) and its dialog with the
// bar "F5 | Gravar" / "F11 | Cancelar", F5 and F11 pressing them.
#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace financeui {

class DefaultCBRForm : public ui::Form {
    Q_OBJECT
public:
    explicit DefaultCBRForm(QWidget *parent = nullptr);

    // Formats `edit` as the user types: its text reduced and formatted by `formato` (one of the
    // progressive formats of FormatosCBR.h), the caret after the last character.
    static void mascara(QLineEdit *edit, QString (*formato)(const QString &));
    // The property that keeps an edit box out of the upper-case entry (a folder's name).
    static const char kCaixaLivre[];

protected:
    void showEvent(QShowEvent *event) override;
};

class DefaultCleanCBRForm : public DefaultCBRForm {
    Q_OBJECT
public:
    explicit DefaultCleanCBRForm(QWidget *parent = nullptr);

    QPushButton *btnConfirmar = nullptr, *btnCancelar = nullptr;
    bool FAlterado = false;

protected:
    // The window's own confirm and cancel; true closes it (OK after confirm, Cancel after cancel).
    virtual bool confirmar() { return true; }
    virtual bool cancelar() { return true; }
    // Ends `raiz` with the command bar.
    void fechaLayout(QVBoxLayout *raiz);
};

} // namespace financeui
