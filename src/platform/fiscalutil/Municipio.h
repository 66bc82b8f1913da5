// IBGE municipalities: whether a seven-digit code names a Brazilian municipality, and its name and state.
#pragma once

#include <QString>

namespace fiscalutil {

struct MunicipioIbge {
    int codigo;
    const char16_t *nome; // as IBGE writes it, accents included ("São Paulo")
    const char16_t *uf;   // "SP"
};

// The national list (IBGE), sorted by code; kept as data in MunicipiosIbge.cpp.
extern const MunicipioIbge kMunicipiosIbge[];
extern const int kMunicipiosIbgeCount;

// True when `codigo` is the code of a municipality of the national list.
bool municipioIbgeValido(int codigo);
// Number of municipalities of a state, by its two-digit IBGE code (35 for SP); 0 for none.
int municipiosDaUf(int codigoUf);
// The municipality of `codigo`; nullptr when the list has none.
const MunicipioIbge *municipioPorCodigo(int codigo);
// The code of the municipality named `nome` in the state `uf`, both compared without regard to
// case or accents ("sao paulo", "sp" -> 3550308); 0 when the state has none of that name.
int codigoMunicipioPorNome(const QString &nome, const QString &uf);

} // namespace fiscalutil
