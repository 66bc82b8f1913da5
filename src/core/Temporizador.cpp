// One-shot timers on the program's clock.
#include "core/Temporizador.h"

#include "platform/base/Clock.h"

namespace core {

// Keeps only the start instant and computes the remaining time when asked; the -1 of a disabled
// timer keeps venceu() false.
void Temporizador::liga()
{
    m_inicio = base::Clock::now();
    m_ativo = true;
}

bool Temporizador::venceu() const
{
    return restante() == 0;
}

qint64 Temporizador::restante() const
{
    if (!m_ativo)
        return -1;
    const qint64 passou = m_inicio.msecsTo(base::Clock::now());
    return qMax<qint64>(0, m_intervalo - passou);
}

} // namespace core
