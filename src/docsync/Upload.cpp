// The upload of one XML file to the accountant document service and the reading of its reply.
#include "docsync/Upload.h"

#include "docsync/Log.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace docsync {

namespace {

const QString kClasse = QStringLiteral("UploadXML");
// Counted in bytes of the raw body, before it is decoded to text.
constexpr int kMaxRespostaNoLog = 500;

// Any JSON value, scalars included (QJsonDocument reads only objects and arrays at the top).
bool lerJson(const QByteArray &body, QJsonValue &value)
{
    QJsonParseError error{};
    // The brackets turn a bare scalar into an array that the parser takes: 100 becomes [100]. An
    // empty body becomes [] and "1,2" becomes [1,2]; the size check refuses both, since exactly
    // one value must remain.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return false;
    value = doc.array().at(0);
    return true;
}

// The member's value as text: "100" for the string "100" and for the number 100 alike.
QString comoTexto(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below 1e15 a double holds whole numbers exactly, so the cast loses nothing and 100.0
        // gives "100", without a fraction or exponent.
        if (std::trunc(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    // Arrays, objects and undefined give an empty text, which can never equal a status code.
    default: return QString();
    }
}

// A body that is no JSON, shortened and on one line for the log.
QString resumo(const QByteArray &body)
{
    // The cut may fall inside a multi-byte character; decoding then puts a replacement character
    // at the end.
    QString text = QString::fromUtf8(body.left(kMaxRespostaNoLog));
    for (QChar &c : text)
        if (c < u' ')
            c = u' ';
    return body.size() > kMaxRespostaNoLog ? text + QStringLiteral("...") : text;
}

} // namespace

QString jsonEscapado(const QByteArray &compactJson)
{
    const QString text = QString::fromUtf8(compactJson);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 127)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// True only when the reply's "msg" is 100. On false, processaArquivo records nothing, so the file
// is tried again at the next run.
bool UploadXML(net::HttpClient &http, const QString &endereco, const QString &key, const QString &caminho,
               const QByteArray &conteudo, TLog &log)
{
    net::Request request("POST", endereco);
    request.multipart = {net::MultipartPart::field(QStringLiteral("key"), key),
                         net::MultipartPart::bytes(QStringLiteral("file"), conteudo, QFileInfo(caminho).fileName())};
    const net::Response response = http.send(request);

    QJsonValue reply;
    // The body alone decides the outcome; the HTTP status is only logged.
    if (!lerJson(response.body, reply)) {
        log.ERRO(kClasse, QStringLiteral("ARQUIVO: %1 RESPOSTA INVÁLIDA (HTTP %2): %3")
                              .arg(caminho).arg(response.status).arg(resumo(response.body)));
        return false;
    }
    if (!reply.isObject())
        throw ErroResposta(QStringLiteral("Resposta do serviço não é um objeto JSON: %1").arg(resumo(response.body)));
    const QJsonObject object = reply.toObject();
    const QString texto = jsonEscapado(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!object.contains(QLatin1String("msg"))) {
        log.ERRO(kClasse, texto);
        return false;
    }
    // Accepts both "100" and 100, because comoTexto levels the two.
    if (comoTexto(object.value(QLatin1String("msg"))) == QLatin1String("100"))
        return true;
    log.ERRO(kClasse, QStringLiteral("ARQUIVO: %1 RECUSADO: %2").arg(caminho, texto));
    return false;
}

} // namespace docsync
