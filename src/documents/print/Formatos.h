// How the printed fiscal documents show numbers, documents and dates (pt-BR): shared by the
// printed documents of every kind.
#pragma once

#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>

namespace docprint {

// 14 characters as a CNPJ (99.999.999/9999-99, letters kept), 11 digits as a CPF; anything else as given.
QString formatarCNPJCPF(const QString &documento);
QString formatarCEP(int cep);
// Street, number and complement as one line: "RUA X, 12 FUNDOS".
QString logradouro(const QString &xLgr, const QString &nro, const QString &xCpl);
// (99) 9999-9999 or (99) 99999-9999 for 10 or 11 digits; anything else as given.
QString formatarFone(const QString &fone);
QString valor(const base::Currency &v, int casas = 2);
QString valor(double v, int casas = 2);
// A number with the given mask when there is one (",0.00"), otherwise with up to `casas` decimals.
QString quantidade(double v, const QString &mascara, int casas = 4);
QString dataHora(const QDateTime &d);
QString data(const QDateTime &d);
QString hora(const QDateTime &d);
// The document number shown in groups of three (000.001.687) and the series in three digits.
QString numeroDocumento(int numero);
QString serieDocumento(int serie);

} // namespace docprint
