// The timed message box's window: the centred text, the OK button with its countdown and the
// 1000 ms timer, over TFormExibeMensagem.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace terminal {
class TFormExibeMensagem;
}

namespace terminalui {

class FormExibeMensagemForm : public QDialog {
    Q_OBJECT
public:
    explicit FormExibeMensagemForm(terminal::TFormExibeMensagem &logica, QWidget *parent = nullptr);

    QLabel *lMensagem;
    QPushButton *bOK;
    QTimer *tEspera;

    // One tick of the timer (the timer calls it; tests too).
    void tick();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void interrompe();
    terminal::TFormExibeMensagem &m_logica;
};

} // namespace terminalui
