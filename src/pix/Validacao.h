// The checks of PIX keys and of the receiver: CPF, CNPJ and e-mail.
#pragma once

#include <QString>

namespace pix {

// '.', '-' and '/' are dropped; then 14 digits with valid check digits, not all the same.
bool ValidaCNPJ(const QString &cnpj);
// Characters other than digits are ignored; then 11 digits with valid check digits, not all the same.
bool ValidaCPF(const QString &cpf);
// name@domain: one '@', a name, a domain of 5 or more characters with a '.' followed by at
// least two characters; only letters, digits, '-', '.' and '_' on either side.
bool ValidaEmail(const QString &email);

} // namespace pix
