// Secrets the programs must use again later (the e-mail password and the like): stored
// encrypted with a key kept outside the database, next to the executable.
#pragma once

#include <QString>

namespace security {

// The key file's name in the program's folder: 32 random bytes, created when the first secret is
// stored, readable only by its owner, and never replaced: a new key would make every stored
// secret unreadable, so a key file of another size is refused with a message.
inline constexpr char kKeyFileName[] = "rida.chave";

// The stored form of `clear`: "$seg1$" + base64 of nonce, AES-256-GCM tag and cipher text.
// An empty text stays empty. Creates the key file when there is none yet; throws base::Error
// naming the key file when it cannot be read or created, or holds no key of the right size.
QString protectSecret(const QString &clear);

// The clear text of a stored value: the protected form is decrypted (a missing or damaged key
// file, a value altered or encrypted under another key throw base::Error; reading never creates
// a key), a value still in the old scrambled form is unscrambled, anything else was stored in
// clear by an older program and is returned as it is.
QString readSecret(const QString &stored);

bool isProtectedSecret(const QString &stored);

} // namespace security
