// The system's own reversible scrambler of stored values (hexadecimal pairs of a chained XOR over
// a fixed key). Kept to read and match values older programs stored; new secrets are encrypted.
#pragma once

#include <QString>

namespace security {

// The scrambled form of `fonte`: the start pair, then one upper-case hexadecimal pair per character.
QString embaralha(const QString &fonte);
// The text of a scrambled form; raises base::Error when `fonte` is not made of hexadecimal pairs.
QString desembaralha(const QString &fonte);
// True when `texto` has the form embaralha gives: the start pair, then upper-case hexadecimal pairs.
bool ehTextoEmbaralhado(const QString &texto);

} // namespace security
