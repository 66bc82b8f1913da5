// The chat service's bot interface on 127.0.0.1: answers sendMessage as the Bot API does (ok and
// the message, or an error description for a token or chat it does not know) and keeps what came.
#pragma once

#include "support/HttpTestServer.h"

#include <QString>

namespace testsupport {

class SimuladorTelegram {
public:
    SimuladorTelegram(const QString &token, const QString &chat);

    QString servidor() const { return m_http.baseUrl(); }
    QList<RecordedRequest> pedidos() const { return m_http.requests(); }
    // The query member `nome` of a request, percent-decoded.
    static QString membro(const RecordedRequest &pedido, const QString &nome);

private:
    QString m_token, m_chat;
    HttpTestServer m_http;
};

} // namespace testsupport
