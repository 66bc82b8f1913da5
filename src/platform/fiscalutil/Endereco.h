// State (UF) codes and postal codes (CEP) by state.
#pragma once

#include <QString>

namespace fiscalutil {

// True for the 27 state abbreviations ("SP", "DF" ...), upper case as the documents write them.
bool ufValida(const QString &uf);
// True when `cep` has eight digits (punctuation "12345-678" or "12.345-678" allowed) and lies in
// the range the postal service assigns to `uf`.
bool cepValido(const QString &cep, const QString &uf);

} // namespace fiscalutil
