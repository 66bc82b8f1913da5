// Secrets the programs must use again later (the e-mail password and the like): stored
// encrypted with a key kept outside the database, next to the executable.
#pragma once

#include <QString>

namespace security {

// The key file's name in the program's folder: 32 random bytes, created once on first use,
// readable only by its owner, and never replaced: a new key would make every stored secret
// unreadable, so a key file of another size is refused with a message.
inline constexpr char kArquivoChave[] = "rida.chave";

// The stored form of `claro`: "$seg1$" + base64 of nonce, AES-256-GCM tag and cipher text.
// An empty text stays empty. Throws base::Error when the key file cannot be read or created, or
// holds no key of the right size.
QString protegeSegredo(const QString &claro);

// The clear text of a stored value: the protected form is decrypted (a value altered or
// encrypted under another key throws base::Error), a value still in the old scrambled form is
// unscrambled, anything else was stored in clear by an older program and is returned as it is.
QString leSegredo(const QString &armazenado);

bool ehSegredoProtegido(const QString &armazenado);

} // namespace security
