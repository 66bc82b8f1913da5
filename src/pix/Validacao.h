// The checks of PIX keys and of the receiver: CPF, CNPJ and e-mail.
#pragma once

#include <QString>

namespace pix {

// '.', '-' and '/' are dropped; then 14 characters with valid check digits, not all the same:
// digits, or upper-case letters and digits in the first twelve (the alphanumeric CNPJ).
bool ValidaCNPJ(const QString &cnpj);
// Characters other than digits are ignored; then 11 digits with valid check digits, not all the same.
bool ValidaCPF(const QString &cpf);
// name@domain: one '@', a name, a domain of 5 or more characters with a '.' followed by at
// least two characters; only ASCII letters, digits, '-', '.' and '_' on either side.
bool ValidaEmail(const QString &email);
// The random key the central bank's directory hands out: a UUID, 8-4-4-4-12 hexadecimal digits.
bool ValidaChaveAleatoria(const QString &chave);

} // namespace pix
