// The Bot API's sendMessage: the token in the path, chat_id and text as query members.
#include "support/SimuladorTelegram.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace testsupport {

SimuladorTelegram::SimuladorTelegram(const QString &token, const QString &chat) : m_token(token), m_chat(chat)
{
    m_http.setHandler([this](const RecordedRequest &r) {
        const QString caminho = QUrl::fromPercentEncoding(r.path());
        // The Bot API takes method names in any letter case.
        if (caminho.compare(QStringLiteral("/bot") + m_token + QStringLiteral("/sendMessage"), Qt::CaseInsensitive) != 0)
            return HttpReply::json(401, R"({"ok":false,"error_code":401,"description":"Unauthorized"})");
        if (membro(r, QStringLiteral("chat_id")) != m_chat)
            return HttpReply::json(400, R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})");
        const QJsonObject mensagem{{"message_id", 1}, {"text", membro(r, QStringLiteral("text"))}};
        return HttpReply::json(200, QJsonDocument(QJsonObject{{"ok", true}, {"result", mensagem}}).toJson(QJsonDocument::Compact));
    });
}

QString SimuladorTelegram::membro(const RecordedRequest &pedido, const QString &nome)
{
    // Form-style query: '+' stands for a blank as well as %20.
    QString q = QString::fromLatin1(pedido.query());
    q.replace(u'+', QStringLiteral("%20"));
    return QUrlQuery(q).queryItemValue(nome, QUrl::FullyDecoded);
}

} // namespace testsupport
