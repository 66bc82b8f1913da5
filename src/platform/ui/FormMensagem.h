// TFormMensagem: the "Aviso Importante" notice of a product code not found; Esc closes it.
#pragma once

#include "platform/ui/Form.h"

class QLabel;

namespace ui {

class TFormMensagem : public ui::Form {
    Q_OBJECT
public:
    explicit TFormMensagem(const QString &AMensagem, QWidget *parent = nullptr);

    QLabel *titulo;
    QLabel *explicacao;
    QLabel *dica;

    // Shows the notice modally with `AMensagem` as its headline and returns when it is closed.
    static void MostrarMensagem(const QString &AMensagem);

protected:
    bool formKeyDown(QKeyEvent *event) override;
};

} // namespace ui
