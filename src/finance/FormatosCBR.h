// The text formats of the bank-slip screens: document numbers, postal codes, phones and fiscal
// codes, as the user types them (progressive: the separators follow the characters so far) and
// as a stored value is shown.
#pragma once

#include <QString>

namespace finance {

// Progressive formats: the input reduced to its characters, the separators put by their count.
// A CNPJ keeps digits and letters (the lettered CNPJ), upper-cased; the others keep digits only.
// Characters beyond the format's length are dropped.
QString MascaraCNPJ(const QString &texto);      // 11.222.333/0001-81
QString MascaraCPF(const QString &texto);       // 987.654.321-00
QString MascaraCPFCNPJ(const QString &texto);   // CNPJ form past 11 characters or with a letter
QString MascaraCEP(const QString &texto);       // 01310-930
QString MascaraCEST(const QString &texto);      // 12.345.67
QString MascaraNCM(const QString &texto);       // 2203.00.00 as 22.03.00.0.0; 7 digits 22.03.00.0
QString MascaraTelefone(const QString &texto);  // (21)98765-4321, (21)3333-4444, 3333-4444, 333-4444

// Display formats of a whole value.
QString FormataFone(const QString &texto);
// 11 characters as a CPF, 14 as a CNPJ, 15 as a CNPJ with a leading digit; any other length the
// characters padded with blanks to 14.
QString FormataCPFCNPJ(const QString &texto);
// The state registration by the state's mask ("****" appended; a state without one shows the
// first four characters).
QString FormataIE(const QString &texto, const QString &uf);
QString FormataNCM(const QString &texto);
QString FormataCEST(const QString &texto);
// A postal code, CPF or CNPJ told apart by the length of the trimmed text.
QString FormataCEP(const QString &texto);
QString FormataCNAE(const QString &texto);  // 4711-3/02

// `mascara` walked: each '*' takes the next character of `texto` (a blank when it has no more),
// every other character of the mask is copied.
QString AplicaMascara(const QString &mascara, const QString &texto);

} // namespace finance
