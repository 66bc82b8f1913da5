// How the database engine orders and sums the columns the Sintegra file groups in the program
// (internal header): registers 50, 54, 74 and 75 read their rows as they are and group and order
// them here, in the order the engine's ORDER BY gave them.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/RowReader.h"

#include <QString>

namespace bookkeeping::sintegra {

// A text column as read, NULL kept apart from blank.
struct Texto {
    QString valor;
    bool nulo = false;
};
Texto textoDe(const db::Field &f);
Texto textoDe(const db::RowReader &linha, int coluna);

// The engine's order of two texts of the database (UTF-8, binary collation, padded with blanks):
// code point by code point, the shorter one read as followed by blanks; NULL first. <0, 0, >0.
int comparaTexto(const Texto &a, const Texto &b);
// The same, inline for the commonest case: one string shared by both (registers' sorts compare
// the same model, series or CFOP over and over).
inline int comparaTextoRapido(const Texto &a, const Texto &b)
{
    if (!a.nulo && !b.nulo && a.valor.size() == b.valor.size() && a.valor.constData() == b.valor.constData())
        return 0;
    return comparaTexto(a, b);
}

// An exact decimal as read (its digits and the column's scale), summed as the engine sums it.
struct Decimal {
    qint64 bruto = 0;
    int escala = 0;
    static Decimal de(const db::Field &f);
    // Column `coluna` of a row as fetched: a NUMERIC's digits as they are.
    static Decimal de(const db::RowReader &linha, int coluna);
    Decimal &operator+=(const Decimal &outro);
    base::Currency moeda() const { return base::Currency::fromScaled(bruto, -escala); }
    int compara(const Decimal &outro) const;
};

} // namespace bookkeeping::sintegra
