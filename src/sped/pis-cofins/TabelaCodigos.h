// Lookup of a layout code by the ordinal of its enumeration, for the converters.
#pragma once

#include "sped/pis-cofins/SPEDPisCofinsException.h"

#include <cstddef>

namespace spedpiscofins {

[[noreturn]] inline void ValorInvalido(const char *enumeracao)
{
    throw EDAZuSPEDPisCofinsException(QStringLiteral("Valor informado inválido para ser convertido em ")
                                      + QLatin1String(enumeracao));
}

// The code of `ordinal` in `codigos`; outside the table, the enumeration's error.
template <std::size_t N>
QString CodigoTabela(int ordinal, const char *const (&codigos)[N], const char *enumeracao)
{
    if (ordinal < 0 || ordinal >= int(N))
        ValorInvalido(enumeracao);
    return QString::fromLatin1(codigos[ordinal]);
}

} // namespace spedpiscofins
