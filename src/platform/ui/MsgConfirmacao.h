// Tform_msg_confirmacao: the program's question box (question line, detail line, "Confirmar"
// and "Cancelar"), answered with the mouse; and the dialogs that show it for every question.
#pragma once

#include "platform/ui/QtDialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

class Tform_msg_confirmacao : public QDialog {
    Q_OBJECT
public:
    explicit Tform_msg_confirmacao(QWidget *owner = nullptr);

    QLabel *lbl_pergunta;
    QLabel *lbl_texto;
    QPushButton *btn_confirma;
    QPushButton *btn_cancela;
    // The answer: True only after "Confirmar".
    bool bResposta = false;

    // Creates a box owned by `owner`, asks, and returns bResposta; the box is released after.
    static bool pergunta(QWidget *owner, const QString &pergunta, const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
};

// The Qt dialogs of the programs with the question box above for ui::Dialogs::confirmacao.
class DialogosPrograma : public ui::QtDialogs {
public:
    bool confirmacao(const QString &pergunta, const QString &texto) override;
};

} // namespace ui
