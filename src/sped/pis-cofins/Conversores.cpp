// The code tables of the EFD Contribuições layout, indexed by the ordinal of each enumeration.
#include "sped/pis-cofins/Conversores.h"

#include "sped/pis-cofins/TabelaCodigos.h"

#include <QStringList>


namespace spedpiscofins {

namespace {

// The same, but a value outside the table is written as an empty field.
template <size_t N>
QString tabelaOuVazio(int ordinal, const char *const (&codigos)[N])
{
    // With the three codes of OrigemProcessoToText, ordinal 2 gives "9" and ordinal 3 an empty
    // field instead of an error.
    return ordinal < 0 || ordinal >= int(N) ? QString() : TextoCodigo(codigos[ordinal]);
}

QString doisDigitos(int ordinal)
{
    // There is no table behind this: the ordinal is the code, so 7 becomes "07", and reordering an
    // enumeration that uses it changes what is written.
    return NumeroCodigo(ordinal, true);
}

// PIS and COFINS share this table, so both enumerations must keep the same order. Ordinal 9 gives
// "49", and the last entry, ordinal 33, is a valid value written as an empty field.
const char *const kCstPisCofins[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99", ""};

// Built by rule: none, origins 0 to 8 times the eleven situations, the simplified national
// regime, and the single-phase fuel codes.
const QStringList &tabelaCstIcms()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList codigos = [] {
        QStringList t{QString()};
        const char *const situacoes[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
        // The origin is the outer loop, so a code sits at 1 + origin * 11 + position of the
        // situation. Origin 1 with situation "10" is 1 + 11 + 1 = 13, which holds "110". The loops
        // fill indexes 1 to 99.
        for (int origem = 0; origem <= 8; ++origem)
            for (const char *s : situacoes)
                t << QString::number(origem) + QLatin1String(s);
        // These take indexes 100 to 109 and the fuel codes 110 to 113; a new origin or situation
        // above would move them all.
        t << QStringList{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
        t << QStringList{"002", "015", "053", "061"};
        return t;
    }();
    return codigos;
}

} // namespace

QString CodVerToText(TDAZuCodVer value)
{
    // Two neighbouring values share "002". Dropping the repetition would shift the later ones,
    // with ordinal 3 giving "004" instead of "003".
    static const char *const c[] = {"001", "002", "002", "003", "004", "005", "006"};
    return CodigoTabela(value, c, "TDAZuCodVer");
}

QString CodSitToText(TDAZuCodSit value) { return doisDigitos(value); }

QString CodSitFToText(TDAZuCodSitF value)
{
    static const char *const c[] = {"00", "02", "99"};
    return CodigoTabela(value, c, "TDAZuCodSitF");
}

// The empty value has to be caught first, since doisDigitos would print its ordinal as if it were
// a code.
QString NatBcCredToText(TDAZuNatBcCred value) { return value == bccVazio ? QString() : doisDigitos(value); }

QString IndTpOperacaoReceitaToText(TDAZuIndTpOperacaoReceita value) { return NumeroCodigo(int(value)); }

QString OrigemProcessoToText(TDAZuOrigemProcesso value)
{
    // The codes have gaps, so the ordinal cannot be printed directly: ordinal 1 is "3".
    static const char *const c[] = {"1", "3", "9"};
    return tabelaOuVazio(value, c);
}

QString IndAJToText(TDAZuIndAJ value) { return NumeroCodigo(int(value)); }

QString CodContToText(TDAZuCodCont value)
{
    // The numbering jumps between groups: ordinal 3 is "04" and ordinal 4 is "31".
    static const char *const c[] = {"01", "02", "03", "04", "31", "32", "51", "52", "53", "54", "70", "71", "72", "99"};
    return CodigoTabela(value, c, "TDAZuCodCont");
}

QString IndTipCoopToText(TDAZuIndTipCoop value)
{
    static const char *const c[] = {"01", "02", "03", "04", "05", "06", "99"};
    return CodigoTabela(value, c, "TDAZuIndTipCoop");
}

QString TabCodAjBaseCalcContribToText(TDAZuTabCodAjBaseCalcContrib value)
{
    static const char *const c[] = {"01", "02", "21", "41", "42"};
    return CodigoTabela(value, c, "TDAZuTabCodAjBaseCalcContrib");
}

QString IndicadorApropAjusteToText(TDAZuIndicadorApropAjuste value)
{
    static const char *const c[] = {"01", "02", "03"};
    return CodigoTabela(value, c, "TDAZuIndicadorApropAjuste");
}

QString IndOrigCredToText(TDAZuIndOrigCred value)
{
    return value == opcVazio ? QString() : NumeroCodigo(int(value));
}

QString IdentBemImobToText(TDAZuIdentBemImob value)
{
    static const char *const c[] = {"01", "03", "04", "05", "06", "99"};
    return tabelaOuVazio(value, c);
}

QString IndUtilBemImobToText(TDAZuIndUtilBemImob value)
{
    static const char *const c[] = {"1", "2", "3", "9"};
    return tabelaOuVazio(value, c);
}

QString IndNrParcToText(TDAZuIndNrParc value)
{
    static const char *const c[] = {"1", "2", "3", "4", "5", "9"};
    return tabelaOuVazio(value, c);
}

QString CstPisToText(TDAZuCstPis value) { return CodigoTabela(value, kCstPisCofins, "TDAZuCstPis"); }

QString CstCofinsToText(TDAZuCstCofins value) { return CodigoTabela(value, kCstPisCofins, "TDAZuCstCofins"); }

QString CstPisCofinsToText(TDAZuCstPisCofins value)
{
    // A shorter list than kCstPisCofins, with other positions: ordinal 1 is "06" here and "02"
    // there, so values of the two enumerations cannot be exchanged by number.
    static const char *const c[] = {"01", "06", "07", "08", "09", "49", "99", ""};
    return CodigoTabela(value, c, "TDAZuCstPisCofins");
}

QString CstIcmsToText(TDAZuCstIcms value)
{
    const QStringList &t = tabelaCstIcms();
    // The table is a list built at run time, so the range is tested here. ValorInvalido raises,
    // which keeps an index outside the list from reaching t.at.
    if (int(value) < 0 || int(value) >= t.size())
        ValorInvalido("TDAZuCstIcms");
    return t.at(value);
}

QString CstIpiToText(TDAZuCstIpi value)
{
    // Ordinals 0 to 5 match their codes, then 6 jumps to "49"; ordinal 14 is the valid empty
    // value.
    static const char *const c[] = {"00", "01", "02", "03", "04", "05", "49", "50",
                                    "51", "52", "53", "54", "55", "99", ""};
    return CodigoTabela(value, c, "TDAZuCstIpi");
}

QString IndTipoOperToText(TDAZuIndTipoOper value) { return NumeroCodigo(int(value)); }

QString IndFrtToText(TDAZuIndFrt value)
{
    // This value has a fixed code that does not come from its ordinal, so it is handled before the
    // general case.
    if (value == tfSemCobrancaFrete)
        return QStringLiteral("9");
    return value == tfNenhum ? QString() : NumeroCodigo(int(value));
}
} // namespace spedpiscofins
