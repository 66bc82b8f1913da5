// Check digits of the Brazilian taxpayer numbers: CPF (people) and CNPJ (companies).
#pragma once

#include <QString>

namespace fiscalutil {

// Accept the number with or without punctuation ("123.456.789-09" or "12345678909");
// sequences of one repeated digit are refused, as the tax authority issues none.
bool cpfValido(const QString &cpf);
bool cnpjValido(const QString &cnpj);
// The two check digits for the first 9 (CPF) or 12 (CNPJ) digits; empty for bad input.
QString cpfDigitos(const QString &base9);
QString cnpjDigitos(const QString &base12);

} // namespace fiscalutil
