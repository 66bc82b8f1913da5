// Storage of user passwords: salted PBKDF2-SHA256 hashes, never reversible.
#pragma once

#include <QString>

namespace security {

// The stored form: "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64
// without padding); a fresh random salt each time, so two users with the same password get
// different texts.
QString hashPassword(const QString &password);

// True when `stored` is in the stored form above.
bool isPasswordHash(const QString &stored);

// True when `typed` is the password whose stored form is `stored`. A value not in the
// stored form never matches (the conversion on connect turns every old value into it); nor does
// one whose iteration count is above 2,000,000 (ten times what hashPassword writes): it is taken
// as damaged and refused without the work it asks for.
bool checkPassword(const QString &typed, const QString &stored);

} // namespace security
