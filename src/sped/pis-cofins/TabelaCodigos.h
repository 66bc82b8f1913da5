// Lookup of a layout code by the ordinal of its enumeration, for the converters.
#pragma once

#include "sped/pis-cofins/SPEDPisCofinsException.h"

#include <QHash>

#include <array>
#include <cstddef>

namespace spedpiscofins {

[[noreturn]] inline void ValorInvalido(const char *enumeracao)
{
    throw EDAZuSPEDPisCofinsException(QStringLiteral("Valor informado inválido para ser convertido em ")
                                      + QLatin1String(enumeracao));
}

// A code of the tables as text, made once per code and thread: the writers ask for the same few
// codes on every line, and a shared text costs no string of its own.
inline QString TextoCodigo(const char *codigo)
{
    thread_local QHash<const char *, QString> textos;
    auto i = textos.constFind(codigo);
    if (i == textos.cend())
        i = textos.insert(codigo, QString::fromLatin1(codigo));
    return *i;
}

// A small number as text ("9"), or in two digits ("04"), made once.
inline QString NumeroCodigo(int valor, bool doisDigitos = false)
{
    static const std::array<QString, 200> textos = [] {
        std::array<QString, 200> t;
        for (int i = 0; i < 100; ++i) {
            t[size_t(i)] = QString::number(i);
            t[size_t(100 + i)] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        return t;
    }();
    if (valor < 0 || valor >= 100)
        return doisDigitos ? QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0')) : QString::number(valor);
    return textos[size_t(valor + (doisDigitos ? 100 : 0))];
}

// The code of `ordinal` in `codigos`; outside the table, the enumeration's error.
template <std::size_t N>
QString CodigoTabela(int ordinal, const char *const (&codigos)[N], const char *enumeracao)
{
    if (ordinal < 0 || ordinal >= int(N))
        ValorInvalido(enumeracao);
    return TextoCodigo(codigos[ordinal]);
}

} // namespace spedpiscofins
