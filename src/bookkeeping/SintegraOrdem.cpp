// The engine's order of texts and its exact sums, for the Sintegra registers grouped in the program.
#include "bookkeeping/SintegraOrdem.h"

#include "platform/base/Error.h"
#include "platform/db/Types.h"
#include "platform/db/Value.h"

#include <cmath>

namespace bookkeeping::sintegra {

Texto textoDe(const db::Field &f)
{
    if (f.isNull())
        return {QString(), true};
    return {f.asString(), false};
}

Texto textoDe(const db::RowReader &linha, int coluna)
{
    if (linha.isNull(coluna))
        return {QString(), true};
    return {linha.asString(coluna), false};
}

namespace {

// The code point at `i` (a surrogate pair read whole), for the first characters that differ.
char32_t pontoDeCodigo(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    if (c.isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(i - 1), c);
    return c.unicode();
}

} // namespace

int comparaTexto(const Texto &a, const Texto &b)
{
    if (a.nulo || b.nulo)
        return int(b.nulo) - int(a.nulo);
    const QString &x = a.valor, &y = b.valor;
    // Most texts compared are alike (the same model and series over and over, often the very
    // same string): those need no walk by code point.
    if (x.size() == y.size() && (x.constData() == y.constData() || QStringView(x) == QStringView(y)))
        return 0;
    const qsizetype comum = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < comum; ++i) {
        if (x.at(i) != y.at(i)) {
            const char32_t px = pontoDeCodigo(x, i), py = pontoDeCodigo(y, i);
            return px < py ? -1 : 1;
        }
    }
    // The rest of the longer one against blanks.
    const QString &longo = x.size() > comum ? x : y;
    const int sinal = x.size() > comum ? 1 : -1;
    for (qsizetype i = comum; i < longo.size(); ++i) {
        const char32_t p = pontoDeCodigo(longo, i);
        if (p != U' ')
            return p > U' ' ? sinal : -sinal;
    }
    return 0;
}

namespace {

__int128 potencia10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::de(const db::Field &f)
{
    if (f.isNull())
        return {0, f.dataType() == db::FieldType::Numeric ? f.scale() : 0};
    if (f.dataType() == db::FieldType::Numeric) {
        // Up to four decimals the money value holds the column's digits exactly, and reading it
        // costs no text; only a value too large for it is read as text below.
        if (f.scale() <= base::Currency::kDecimals) {
            try {
                const qint64 bruto = f.asCurrency().raw();
                return {bruto / qint64(potencia10(base::Currency::kDecimals - f.scale())), f.scale()};
            } catch (const base::Error &) {
            }
        } else if (f.scale() <= 15) {
            // The field's number is the column's digits over 10^scale, rounded once: below 10^14
            // digits, multiplying back and rounding gives the digits exactly (the error stays
            // under a tenth of a unit), still without text.
            const double escalado = f.asFloat() * double(potencia10(f.scale()));
            if (std::fabs(escalado) < 1e14)
                return {qint64(std::llround(escalado)), f.scale()};
        }
        // Its exact digits, which the field gives as text ("-12,3456"): the money value would
        // round every row to four places before the sum.
        const QString texto = f.asString();
        const bool negativo = texto.startsWith(u'-');
        const qsizetype virgula = texto.indexOf(u',');
        const QStringView inteiro = QStringView(texto).mid(negativo ? 1 : 0, virgula < 0 ? -1 : virgula - (negativo ? 1 : 0));
        const QStringView fracao = virgula < 0 ? QStringView() : QStringView(texto).mid(virgula + 1);
        __int128 valor = 0;
        for (const QChar c : inteiro)
            valor = valor * 10 + (c.unicode() - u'0');
        for (const QChar c : fracao)
            valor = valor * 10 + (c.unicode() - u'0');
        valor *= potencia10(f.scale() - int(fracao.size()));
        return {qint64(negativo ? -valor : valor), f.scale()};
    }
    if (db::isIntegerType(f.dataType()))
        return {f.asInt64(), 0};
    return {f.asCurrency().raw(), base::Currency::kDecimals};
}

Decimal Decimal::de(const db::RowReader &linha, int coluna)
{
    const db::FieldDef &def = linha.fields()[size_t(coluna)];
    if (linha.isNull(coluna))
        return {0, def.type == db::FieldType::Numeric ? def.scale : 0};
    if (def.type == db::FieldType::Numeric)
        return {linha.asScaled(coluna), def.scale};
    if (db::isIntegerType(def.type))
        return {linha.asScaled(coluna), 0};
    return {db::value::asCurrency(def, linha.stored(coluna)).raw(), base::Currency::kDecimals};
}

Decimal &Decimal::operator+=(const Decimal &outro)
{
    if (outro.escala > escala) {
        bruto = qint64(__int128(bruto) * potencia10(outro.escala - escala));
        escala = outro.escala;
    }
    bruto += qint64(__int128(outro.bruto) * potencia10(escala - outro.escala));
    return *this;
}

int Decimal::compara(const Decimal &outro) const
{
    const int e = std::max(escala, outro.escala);
    const __int128 x = __int128(bruto) * potencia10(e - escala), y = __int128(outro.bruto) * potencia10(e - outro.escala);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace bookkeeping::sintegra
