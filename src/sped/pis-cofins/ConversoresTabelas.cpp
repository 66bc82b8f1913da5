// The code tables that the register writers apply to their coded fields.
#include "sped/pis-cofins/Conversores.h"

#include "sped/pis-cofins/TabelaCodigos.h"

namespace spedpiscofins {

namespace {

// Turns the coded fields of the registers into the text the layout expects, using the ordinal of
// the enumeration as an index into a table. The entries must therefore follow the order in which
// each enumeration is declared, and a code added to one side needs its value at the same position
// on the other. An empty entry is an accepted value written as a blank field, whereas an ordinal
// past the end raises an error with the enumeration's name. The payment indicator is the
// exception, as one of its codes also depends on the period.
const char *const kZeroUm[] = {"0", "1"};
// Ordinal 0 is "1" here but "0" in kZeroUm. Both tables serve several enumerations, so an
// enumeration that gains a third value needs its own table; a third entry here would make the
// others accept ordinal 2.
const char *const kUmDois[] = {"1", "2"};

} // namespace

QString IndMovToText(TDAZuIndMov value) { return CodigoTabela(value, kZeroUm, "TDAZuIndMov"); }
QString TipoEscritToText(TDAZuTipoEscrit value) { return CodigoTabela(value, kZeroUm, "TDAZuTipoEscrit"); }

QString IndSitEspToText(TDAZuIndSitEsp value)
{
    // Ordinal 5 is accepted and leaves the field blank; ordinal 6 raises.
    static const char *const c[] = {"0", "1", "2", "3", "4", ""};
    return CodigoTabela(value, c, "TDAZuIndSitEsp");
}

QString IndNatPJToText(TDAZuIndNatPJ value)
{
    static const char *const c[] = {"00", "01", "02", "03", "04", "05", ""};
    return CodigoTabela(value, c, "TDAZuIndNatPJ");
}

QString IndAtivToText(TDAZuIndAtiv value)
{
    // The last code breaks the sequence: ordinal 5 is "9", so the ordinal itself cannot be
    // printed.
    static const char *const c[] = {"0", "1", "2", "3", "4", "9"};
    return CodigoTabela(value, c, "TDAZuIndAtiv");
}

QString CodIncTribToText(TDAZuCodIncTrib value)
{
    static const char *const c[] = {"1", "2", "3"};
    return CodigoTabela(value, c, "TDAZuCodIncTrib");
}

QString IndAproCredToText(TDAZuIndAproCred value) { return CodigoTabela(value, kUmDois, "TDAZuIndAproCred"); }
QString CodTipoContToText(TDAZuCodTipoCont value) { return CodigoTabela(value, kUmDois, "TDAZuCodTipoCont"); }

QString IndRegCumToText(TDAZuIndRegCum value)
{
    static const char *const c[] = {"1", "2", "9"};
    return CodigoTabela(value, c, "TDAZuIndRegCum");
}

QString TipoItemToText(TDAZuTipoItem value)
{
    // Up to ordinal 10 the code equals the ordinal in two digits; ordinal 11 jumps to "99".
    static const char *const c[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "99"};
    return CodigoTabela(value, c, "TDAZuTipoItem");
}

QString IndCodIncidenciaToText(TDAZuIndCodIncidencia value)
{
    // The blank first entry stands for codIndiTabNaoTem and also lines up the rest, so ordinal 1
    // is "01" and 12 is "12". Without it every code would move down by one.
    static const char *const c[] = {"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    return CodigoTabela(value, c, "TDAZuIndCodIncidencia");
}

QString NaturezaContaToText(TDAZuNaturezaConta value)
{
    static const char *const c[] = {"01", "02", "03", "04", "05", "09"};
    return CodigoTabela(value, c, "TDAZuNaturezaConta");
}

QString IndCTAToText(TDAZuIndCTA value)
{
    static const char *const c[] = {"S", "A"};
    return CodigoTabela(value, c, "TDAZuIndCTA");
}

QString IndEscrituracaoToText(TDAZuIndEscrituracao value) { return CodigoTabela(value, kUmDois, "TDAZuIndEscrituracao"); }
QString EmitenteToText(TDAZuEmitente value) { return CodigoTabela(value, kZeroUm, "TDAZuEmitente"); }
QString IndOperToText(TDAZuIndOper value) { return CodigoTabela(value, kZeroUm, "TDAZuIndOper"); }
QString IndEmitToText(TDAZuIndEmit value) { return CodigoTabela(value, kZeroUm, "TDAZuIndEmit"); }

QString IndPgtoToText(TDAZuIndPgto value, const QDate &inicioPeriodo)
{
    // Its code depends on the start of the period, which a fixed table cannot express, so it is
    // settled first. A period starting on 2012-06-30 gives "9", one starting on 2012-07-01 gives
    // "2".
    if (value == tpSemPagamento)
        return inicioPeriodo >= QDate(2012, 7, 1) ? QStringLiteral("2") : QStringLiteral("9");
    // The two blanks keep ordinals 2 and 3 in range; a value that reaches them here is written as
    // an empty field.
    static const char *const c[] = {"0", "1", "", ""};
    return CodigoTabela(value, c, "TDAZuIndPgto");
}

QString LocalExecServicoToText(TDAZuLocalExecServico value) { return CodigoTabela(value, kZeroUm, "TDAZuLocalExecServico"); }
QString DoctoImportaToText(TDAZuDoctoImporta value) { return CodigoTabela(value, kZeroUm, "TDAZuDoctoImporta"); }
QString IndMovFisicaToText(TDAZuIndMovFisica value) { return CodigoTabela(value, kZeroUm, "TDAZuIndMovFisica"); }

QString ApuracaoIPIToText(TDAZuApuracaoIPI value)
{
    static const char *const c[] = {"0", "1", ""};
    return CodigoTabela(value, c, "TDAZuApuracaoIPI");
}

QString NaturezaFrtContratadoToText(TDAZuNaturezaFrtContratado value)
{
    // Ordinal 6 is "9", not "6".
    static const char *const c[] = {"0", "1", "2", "3", "4", "5", "9"};
    return CodigoTabela(value, c, "TDAZuNaturezaFrtContratado");
}

QString IndRecToText(TDAZuIndRec value)
{
    // Each code equals its ordinal, yet the table still matters: it makes ordinal 10 raise instead
    // of being written as two digits.
    static const char *const c[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return CodigoTabela(value, c, "TDAZuIndRec");
}

QString Ind_RecToText(TDAZuInd_Rec value)
{
    // Not interchangeable with the table of IndRecToText: ordinal 0 is "01" here and "0" there.
    static const char *const c[] = {"01", "02", "03", "04", "05", "99"};
    return CodigoTabela(value, c, "TDAZuInd_Rec");
}

QString IndNatRetFonteToText(TDAZuIndNatRetFonte value)
{
    static const char *const c[] = {"01", "02", "03", "04", "05", "99"};
    return CodigoTabela(value, c, "TDAZuIndNatRetFonte");
}

QString IndOrigemDiversasToText(TDAZuIndOrigemDiversas value)
{
    static const char *const c[] = {"01", "02", "03", "04", "99"};
    return CodigoTabela(value, c, "TDAZuIndOrigemDiversas");
}

QString IndNatDeducaoToText(TDAZuIndNatDeducao value) { return CodigoTabela(value, kZeroUm, "TDAZuIndNatDeducao"); }

QString CodCredToText(TDAZuCodCred value)
{
    // The series are not continuous: "106" is followed by "108" and "206" by "208", while the
    // third series does have "307". Ordinal 6 is thus "108", ordinal 9 starts the second series
    // with "201" and ordinal 17 the third with "301". A code inserted in the middle shifts all
    // later ones unless the enumeration gains a value at the same place.
    static const char *const c[] = {"101", "102", "103", "104", "105", "106", "108", "109", "199",
                                    "201", "202", "203", "204", "205", "206", "208", "299",
                                    "301", "302", "303", "304", "305", "306", "307", "308", "399"};
    return CodigoTabela(value, c, "TDAZuCodCred");
}

QString IndCredOriToText(TDAZuIndCredOri value) { return CodigoTabela(value, kZeroUm, "TDAZuIndCredOri"); }
QString IndDescCredToText(TDAZuIndDescCred value) { return CodigoTabela(value, kZeroUm, "TDAZuIndDescCred"); }

QString CodAjToText(TDAZuCodAj value)
{
    // The code is the ordinal plus one, so ordinal 8 is "09" and ordinal 9 raises.
    static const char *const c[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09"};
    return CodigoTabela(value, c, "TDAZuCodAj");
}

QString NatCredDescToText(TDAZuNatCredDesc value)
{
    static const char *const c[] = {"01", "02", "03", "04"};
    return CodigoTabela(value, c, "TDAZuNatCredDesc");
}

} // namespace spedpiscofins
