// Masking of secrets in log text: credentials headers, secret-named fields and known values.
#pragma once

#include <QByteArray>
#include <QList>

namespace net {

inline constexpr char kMask[] = "***";

// True for header, field and parameter names that carry credentials
// (authorization, client_secret, password, senha, token, api/app keys ...).
bool isSecretName(const QByteArray &name);

// The text with every value of a secret-named form field, query parameter or JSON member
// masked, and every occurrence of the given secret values masked.
QByteArray maskSecrets(const QByteArray &text, const QList<QByteArray> &secrets);

} // namespace net
