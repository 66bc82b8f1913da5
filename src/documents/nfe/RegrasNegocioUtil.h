// The small comparisons the rejection rules share: versions, wall-clock times, state codes and
// the tolerance comparison.
#pragma once

#include "documents/dfe/Conversao.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace nfe::regrasnegocio {

// A layout version in hundredths (4.00 -> 400), so that 3.10 compares exactly.
inline int centesimos(double versao)
{
    return int(std::lround(versao * 100));
}

// The wall-clock reading of a date-time, whatever zone it was written in: the note's times and
// the component's clock are compared as the issuer reads them. A missing one is the zero date.
inline QDateTime relogio(const QDateTime &d)
{
    if (!d.isValid())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return QDateTime(d.date(), d.time(), Qt::UTC);
}

// Whether a date-time is set: neither missing nor the zero date the fiscal layer counts as empty.
inline bool informada(const QDateTime &d)
{
    return d.isValid() && d.date() != QDate(1899, 12, 30);
}

// Whether `depois` lies more than `dias` days after `antes` (both wall-clock readings).
inline bool maisDeDias(const QDateTime &antes, const QDateTime &depois, int dias)
{
    return antes.msecsTo(depois) > qint64(dias) * 24 * 3600 * 1000;
}

// The day of a date-time, time dropped; a missing date is earlier than any.
inline qint64 diaDe(const QDateTime &d)
{
    return d.isValid() ? d.date().toJulianDay() : std::numeric_limits<qint64>::min();
}

// The IBGE code of a state abbreviation; 0 for one that is none.
inline int codigoUF(const QString &uf)
{
    return std::max(dfe::UFToCodigoUF(uf), 0);
}

// As codigoUF, with 99 for abroad.
inline int codigoUFouExterior(const QString &uf)
{
    return uf == QStringLiteral("EX") ? 99 : codigoUF(uf);
}

// The state code that opens a municipality code: its first two digits.
inline int ufDoMunicipio(int cMun)
{
    return QString::number(cMun).left(2).toInt();
}

inline bool algumPreenchido(std::initializer_list<QString> textos)
{
    for (const QString &t : textos)
        if (!t.trimmed().isEmpty())
            return true;
    return false;
}

// Whether two values differ by more than the tolerance (the difference rounded to nine decimals,
// so that the binary error of a product does not count).
inline bool difere(double a, double b, double tolerancia)
{
    return std::round(std::fabs(a - b) * 1e9) / 1e9 > tolerancia;
}

} // namespace nfe::regrasnegocio
