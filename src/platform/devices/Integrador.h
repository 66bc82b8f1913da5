// The MF-e integrator: requests written as XML files into its input folder, answers read from its
// output folder by the request's identifier, within a time-out.
#pragma once

#include "platform/devices/SatChamada.h"

#include <functional>

namespace devices {

struct IntegradorConfig {
    QString pastaInput;
    QString pastaOutput;
    int timeout = 30; // seconds to wait for the answer file
    // Called while waiting, with the seconds left (the program keeps its window alive here);
    // answering true stops waiting.
    std::function<bool(int segundosRestantes)> aguardando;
};

class Integrador : public SatMeio {
public:
    explicit Integrador(IntegradorConfig config);

    // Sends a call of the MF-e component; answers the device text inside the answer
    // (the "retorno" element), or the whole answer XML when it carries none (an error answer).
    QByteArray chamar(const SatChamada &chamada) override;
    // Sends one message of component `componente` (a payment message, for instance) and
    // answers the whole answer XML.
    QByteArray enviar(const QString &componente, const SatChamada &chamada);
    // Sends a request already written in the integrator's envelope (a payment message of the
    // document layer) whose Identificador is `identificador`; answers the whole answer XML.
    QByteArray enviarXml(const QString &identificador, const QString &metodo, const QByteArray &xml);

private:
    QByteArray aguardaResposta(const QString &identificador, const QString &metodo);

    IntegradorConfig m_config;
};

// The text content of the first element named `nome` of an XML text; empty when there is none.
QString primeiroElemento(const QByteArray &xml, const QString &nome);

} // namespace devices
