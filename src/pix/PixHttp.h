// What the PIX client needs around HTTP: JSON texts in a fixed member order and error texts.
#pragma once

#include "platform/base/Currency.h"
#include "platform/net/HttpClient.h"

#include <QJsonObject>
#include <QString>

namespace pix {

// The value as a JSON string literal, quotes and escapes included.
QByteArray textoJson(const QString &value);
// "Erro HTTP 401 Unauthorized" followed by the answer's text, for an answer that is not 2xx.
QString textoFalhaHttp(const net::Response &response);
// The answer's JSON object; raises the HTTP error for a status that is not 2xx.
QJsonObject objetoResposta(const net::Response &response);
// An amount member that may come as a string ("10.50") or a number; zero when absent.
base::Currency valorMembro(const QJsonValue &value);

} // namespace pix
