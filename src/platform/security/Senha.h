// Storage of user passwords: salted PBKDF2-SHA256 hashes, never reversible.
#pragma once

#include <QString>

namespace security {

// The stored form: "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64
// without padding); a fresh random salt each time, so two users with the same password get
// different texts.
QString geraHashSenha(const QString &senha);

// True when `armazenada` is in the stored form above.
bool ehHashSenha(const QString &armazenada);

// True when `digitada` is the password whose stored form is `armazenada`. A value not in the
// stored form never matches (the conversion on connect turns every old value into it).
bool confereSenha(const QString &digitada, const QString &armazenada);

} // namespace security
