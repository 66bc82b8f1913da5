// The MF-e integrator's messages for the DF-e services.
#include "fiscal/DAZuIntegrador.h"

#include "platform/base/Paths.h"

namespace fiscal {

// Sends one method call to the integrator through exchange folders beside the program, and hands
// the answer's "retorno" text back as a list cut at each "|".
devices::IntegradorConfig ConfigIntegradorPadrao()
{
    devices::IntegradorConfig c;
    c.pastaInput = base::pathJoin(base::programFolder(), QStringLiteral("Integrador"), QStringLiteral("Input"));
    c.pastaOutput = base::pathJoin(base::programFolder(), QStringLiteral("Integrador"), QStringLiteral("Output"));
    return c;
}

QStringList TDAZuIntegrador::Enviar(const QString &metodo)
{
    devices::SatChamada chamada;
    chamada.metodo = metodo;
    for (const auto &[nome, valor] : std::as_const(Parametros))
        chamada.parametros.append({nome, valor.toUtf8()});
    const QByteArray resposta = devices::Integrador(Config).enviar(NomeComponente, chamada);
    const QString retorno = devices::primeiroElemento(resposta, QStringLiteral("retorno"));
    // Splitting an empty text would give a list with one empty string, so a missing "retorno"
    // returns an empty list instead.
    return retorno.isEmpty() ? QStringList() : retorno.split(u'|');
}

} // namespace fiscal
