// TFormExibeMensagem: a message box with an OK button that can count down and close by itself.
// The logic keeps the countdown on the program's clock, so the window only ticks it.
#pragma once

#include <QDateTime>
#include <QString>

namespace terminal {

class TFormExibeMensagem {
public:
    QString Mensagem() const { return m_mensagem; }
    // Also says how many text lines the box grows by: one per carriage return.
    void setMensagem(const QString &texto);
    int linhasExtras() const { return m_linhasExtras; }

    // Milliseconds; 0 or less: no countdown.
    int TempoEspera = 0;

    // The OK button's caption: "OK", or "OK (n)" with the whole seconds left while counting.
    QString captionBotao() const { return m_caption; }
    bool contando() const { return m_contando; }

    // On showing: the countdown starts when TempoEspera is above 0.
    void FormShow();
    // Each tick of the 1000 ms timer; true when the box must close with OK.
    bool TimerTimer();
    // A key on the button, a click on the box or on the text: the countdown stops, the box
    // then waits for OK.
    void Interrompe();

private:
    QString m_mensagem;
    int m_linhasExtras = 0;
    QString m_caption = QStringLiteral("OK");
    bool m_contando = false;
    QDateTime m_fim;
};

} // namespace terminal
