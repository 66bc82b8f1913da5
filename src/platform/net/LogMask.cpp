// Masking of secrets in log text: credentials headers, secret-named fields and known values.
#include "platform/net/LogMask.h"

#include <QRegularExpression>

namespace net {

namespace {

// Name fragments that mark a credential; matched case-insensitively inside the name.
const char *const kSecretFragments[] = {
    "authorization", "secret", "password", "passwd", "senha", "token",
    "client_id",     "app-key", "app_key", "api-key", "api_key", "apikey", "cookie",
};

} // namespace

bool isSecretName(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    for (const char *fragment : kSecretFragments)
        if (lower.contains(fragment))
            return true;
    return false;
}

QByteArray maskSecrets(const QByteArray &text, const QList<QByteArray> &secrets)
{
    QString out = QString::fromUtf8(text);
    // Known values first: they may sit anywhere, also inside text that no pattern below matches.
    for (const QByteArray &secret : secrets)
        if (secret.size() >= 3)
            out.replace(QString::fromUtf8(secret), QLatin1String(kMask));

    // JSON members: "name" : "value" (or a bare number/literal).
    static const QRegularExpression json(
        QStringLiteral(R"re("([^"\\]{1,64})"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"));
    // Form fields and query parameters: name=value up to '&', whitespace or a quote.
    static const QRegularExpression form(QStringLiteral(R"re((^|[?&\s])([A-Za-z0-9_.\-]{1,64})=([^&\s"]*))re"));

    QString result;
    qsizetype last = 0;
    for (auto it = json.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (!isSecretName(m.captured(1).toUtf8()))
            continue;
        result += out.mid(last, m.capturedStart(2) - last) + QStringLiteral("\"***\"");
        last = m.capturedEnd(2);
    }
    out = result + out.mid(last);

    result.clear();
    last = 0;
    for (auto it = form.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (!isSecretName(m.captured(2).toUtf8()) || m.captured(3).isEmpty())
            continue;
        result += out.mid(last, m.capturedStart(3) - last) + QLatin1String(kMask);
        last = m.capturedEnd(3);
    }
    out = result + out.mid(last);
    return out.toUtf8();
}

} // namespace net
