// The MF-e fiscal integrator as the tests run it: it reads each request file the program writes
// into the input folder and writes its answer file into the output folder, by the request's
// identifier, as the integrator does. It serves while the program waits for the answer (the
// integrator's waiting hook), so no thread or timing is involved.
#pragma once

#include "platform/devices/Integrador.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace testsupport {

class SimuladorIntegrador {
public:
    struct Pedido {
        QString identificador, componente, metodo;
        QMap<QString, QString> parametros; // every Parametro's Nome and Valor, constructor's included
        QByteArray xml;
    };

    // Serves the integrator `config` describes from now on (its waiting hook).
    explicit SimuladorIntegrador(devices::IntegradorConfig &config);

    // The answer's content for a request (what goes inside Integrador besides Identificador);
    // by default an accepted payment: IntegradorResposta "AP" and Resposta with an IDPagamento.
    std::function<QByteArray(const Pedido &)> responde;
    // A "retorno" answer with these lines joined by "|".
    static QByteArray retorno(const QStringList &linhas);
    // The integrator's error answer carrying `mensagem`.
    static QByteArray erro(const QString &mensagem);

    QList<Pedido> pedidos;

private:
    void atende();
    devices::IntegradorConfig &m_config;
};

} // namespace testsupport
