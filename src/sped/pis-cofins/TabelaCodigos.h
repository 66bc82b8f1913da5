// Lookup of a layout code by the ordinal of its enumeration, for the converters.
#pragma once

#include "sped/pis-cofins/SPEDPisCofinsException.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <array>
#include <cstddef>

namespace spedpiscofins {

[[noreturn]] inline void ValorInvalido(const char *enumeracao)
{
    throw EDAZuSPEDPisCofinsException(QStringLiteral("Valor informado inválido para ser convertido em ")
                                      + QLatin1String(enumeracao));
}

// A code of the tables as text whose copies share its letters without a count: the writers ask
// for the same few codes on every field of a line, and a counted string would change its count
// twice for each. The letters of every code asked for are kept for the whole run of the program
// (a fixed set: the codes of the tables); each thread finds them by the address of their code in
// a small direct table, so that finding one is a single comparison.
inline QString TextoCodigo(const char *codigo)
{
    struct Texto {
        const char *codigo = nullptr;
        QString texto;
    };
    thread_local std::array<Texto, 512> textos;
    // The codes lie a few bytes apart: their addresses are spread by a multiplicative hash.
    const quint64 espalhado = quint64(reinterpret_cast<quintptr>(codigo)) * 0x9E3779B97F4A7C15ull;
    Texto &t = textos[size_t(espalhado >> 55)];
    if (t.codigo != codigo) {
        static QMutex guarda;
        static auto *letras = new QHash<const char *, QString>; // never freed: copies point into it
        const QMutexLocker trava(&guarda);
        QString &guardado = (*letras)[codigo];
        if (guardado.isNull())
            guardado = QString::fromLatin1(codigo);
        t.texto = QString::fromRawData(guardado.constData(), guardado.size());
        t.codigo = codigo;
    }
    return t.texto;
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
