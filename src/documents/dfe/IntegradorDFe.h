// The fiscal integrator a DF-e component may be linked to (the state's MF-e integrator): the
// services hand it their envelope instead of sending it over HTTP. The program links a
// concrete integrator; the services only set its parameters and read its answer lines.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace dfe {

class IntegradorDFe {
public:
    virtual ~IntegradorDFe() = default;

    // The integrator component the next message is addressed to ("NFE", "NFCE").
    QString NomeComponente;
    // The parameters of the next message, in the order set.
    QList<QPair<QString, QString>> Parametros;

    void Clear() { Parametros.clear(); }
    // Sets `nome` (replacing an earlier value of it).
    void SetParametro(const QString &nome, const QString &valor);
    // Sends the message of `metodo` with the parameters and answers the integrator's answer as
    // its lines; a failure to exchange it raises base::Error.
    virtual QStringList Enviar(const QString &metodo) = 0;
};

// The text an integrator answered for a service, from its lines: fewer than 6 lines is a failure
// (line 3's text, or "Resposta do Integrador inválida"); line 7 is the answer, Base64-decoded
// when it is Base64 text, as it is otherwise; no line 7 is "Resposta do Integrador inválida".
QString RespostaDoIntegrador(const QStringList &linhas);

} // namespace dfe
