// Check digits of the Brazilian taxpayer numbers: CPF (people) and CNPJ (companies).
#pragma once

#include <QString>

namespace fiscalutil {

// Accept the number with or without punctuation ("123.456.789-09" or "12345678909");
// sequences of one repeated digit are refused, as the tax authority issues none.
bool cpfValido(const QString &cpf);
// The CNPJ in either form the registry issues: 14 digits, or (from July 2026) twelve digits or
// upper-case letters A-Z followed by two numeric check digits ("12.ABC.345/01DE-35"). Lower-case
// letters are refused rather than upper-cased: the number is written as the registry issues it,
// and a lower-case one would be stored and sent as typed.
bool cnpjValido(const QString &cnpj);
// The two check digits for the first 9 (CPF) or 12 (CNPJ) characters; empty for bad input.
// A CNPJ letter counts as its character code minus 48 (A = 17 ... Z = 42), a digit as its value.
QString cpfDigitos(const QString &base9);
QString cnpjDigitos(const QString &base12);
// The CNPJ or CPF without punctuation: the ASCII digits and letters of `documento`, in order
// ("12.ABC.345/01DE-35" -> "12ABC34501DE35"); blanks, '.', '/', '-' and anything else dropped.
QString documentoSemPontuacao(const QString &documento);
// Whether the 14 characters of a CNPJ hold a letter (the alphanumeric form).
bool cnpjAlfanumerico(const QString &cnpj);

} // namespace fiscalutil
