// A one-shot timer read against base::Clock, so that tests move time with a ClockOverride: the
// window polls venceu() and acts when it turns true.
#pragma once

#include <QDateTime>

namespace core {

class Temporizador {
public:
    explicit Temporizador(int intervaloMs) : m_intervalo(intervaloMs) {}

    // Enabling (re)starts the full interval from now; disabling forgets it.
    void liga();
    void desliga() { m_ativo = false; }
    bool ativo() const { return m_ativo; }
    int intervalo() const { return m_intervalo; }

    // True once the interval has passed while enabled.
    bool venceu() const;
    // Milliseconds until it falls due (0 when due, -1 when disabled).
    qint64 restante() const;

private:
    int m_intervalo;
    bool m_ativo = false;
    QDateTime m_inicio;
};

} // namespace core
