// Masking of secrets in log text: credentials headers, secret-named fields and known values.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

inline constexpr char kMask[] = "***";

// True for header, field and parameter names that carry credentials
// (authorization, client_secret, password, senha, token, api/app keys ...).
bool isSecretName(const QByteArray &name);

// The text with every value of a secret-named form field, query parameter, JSON member or
// Authorization header masked, the user information of every URL taken out, and every
// occurrence of the given secret values masked in each form a log may hold them: as they are,
// XML- or HTML-escaped ("&quot;", "&#233;", "&#xE9;", "&eacute;"), with a Latin-1 byte read as
// UTF-8 (the replacement character), JSON-escaped (also with \uXXXX for every non-ASCII
// character and "\/" for the slash), URL-encoded (each of these also of the escaped forms), and
// in Base64 (also inside a Base64 text such as "user:key" of basic authentication). Values
// shorter than three characters are not looked for.
QByteArray maskSecrets(const QByteArray &text, const QList<QByteArray> &secrets, const QByteArray &mask = kMask);

// The text with the user information ("user:password@") of every URL in it taken out.
QString withoutUserInfo(const QString &text);

} // namespace net
