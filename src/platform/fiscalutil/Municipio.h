// IBGE municipality codes: whether a seven-digit code names a Brazilian municipality.
#pragma once

#include <QString>

namespace fiscalutil {

// The national list (IBGE), sorted; kept as data in MunicipiosIbge.cpp.
extern const int kMunicipiosIbge[];
extern const int kMunicipiosIbgeCount;

// True when `codigo` is the code of a municipality of the national list.
bool municipioIbgeValido(int codigo);
// Number of municipalities of a state, by its two-digit IBGE code (35 for SP); 0 for none.
int municipiosDaUf(int codigoUf);

} // namespace fiscalutil
