// What the PIX client needs around HTTP: JSON texts in a fixed member order and error texts.
#include "pix/PixHttp.h"

#include "platform/base/Error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace pix {

// Escapes values for the PIX request bodies and turns answers into JSON objects or errors.
// textoJson leaves the escaping to Qt by writing the value as a one-element array. objetoResposta
// checks the status before parsing, and textoFalhaHttp words the error it raises for a failed one.
QByteArray textoJson(const QString &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // drop the array's brackets
}

QString textoFalhaHttp(const net::Response &response)
{
    QString text = QStringLiteral("Erro HTTP %1 %2").arg(response.status).arg(QString::fromUtf8(response.reason));
    if (!response.body.isEmpty())
        text += QStringLiteral("\n") + QString::fromUtf8(response.body);
    return text.trimmed();
}

QJsonObject objetoResposta(const net::Response &response)
{
    if (!response.ok())
        throw base::Error(textoFalhaHttp(response));
    QJsonParseError erro;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &erro);
    // A blank body with a 2xx status is no error: it yields an empty object.
    if (erro.error != QJsonParseError::NoError && !response.body.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Resposta inválida do PSP: %1").arg(erro.errorString()));
    return document.object();
}

base::Currency valorMembro(const QJsonValue &value)
{
    if (value.isDouble())
        return base::Currency::fromDouble(value.toDouble());
    base::Currency valor;
    // Text that does not parse gives zero, as a missing member does.
    return base::Currency::tryParse(value.toString(), valor) ? valor : base::Currency();
}

} // namespace pix
