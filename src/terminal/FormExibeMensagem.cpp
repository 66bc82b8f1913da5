// The timed message box's countdown.
#include "terminal/FormExibeMensagem.h"

#include "platform/base/Clock.h"

namespace terminal {

void TFormExibeMensagem::setMensagem(const QString &texto)
{
    m_mensagem = texto;
    // Line feeds are not counted: "a\r\nb" adds one line, "a\nb" none.
    m_linhasExtras = int(texto.count(u'\r'));
}

void TFormExibeMensagem::FormShow()
{
    m_caption = QStringLiteral("OK");
    m_contando = TempoEspera > 0;
    if (!m_contando)
        return;
    m_fim = base::Clock::now().addMSecs(TempoEspera);
    // Ticks once at once, so the caption has its seconds before the timer first fires.
    TimerTimer();
}

bool TFormExibeMensagem::TimerTimer()
{
    if (!m_contando)
        return false;
    // Whole seconds, fraction dropped: 4999 ms reads 4, and 999 ms reads 0, which closes the box.
    const qint64 segundos = base::Clock::now().msecsTo(m_fim) / 1000;
    if (segundos <= 0) {
        m_contando = false;
        return true;
    }
    m_caption = QStringLiteral("OK (%1)").arg(segundos);
    return false;
}

void TFormExibeMensagem::Interrompe()
{
    m_contando = false;
    m_caption = QStringLiteral("OK");
}

} // namespace terminal
