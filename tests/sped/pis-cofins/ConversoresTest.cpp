// The codes of the EFD Contribuições layout for every value of every enumeration, and what each
// converter does with a value outside its enumeration. Expected codes are those of the layout's
// tables (guide of the EFD Contribuições, tables 4.3.x) as the writer's registers use them.
#include "GeradorPisCofins.h"
#include "sped/pis-cofins/Conversores.h"

#include <functional>

using namespace spedpiscofins;
using testpiscofins::mensagemDe;

namespace {

// What a converter does with a value it does not know: raise, return an empty text, or write
// something that is not empty.
enum class Fora { Levanta, Vazio, Numero };

// One row per enumeration. The tests below all walk the same rows, so a new enumeration is covered
// by adding a single entry.
struct Caso {
    // Must be the exact name of the enumeration, since it is also compared with the end of the
    // exception message.
    const char *nome;
    std::function<QString(int)> converte;
    // The position is the value of the enumerator and the length is the number of values tested,
    // so an enumerator added at the end needs its code added here to be covered.
    QStringList codigos; // by ordinal
    Fora fora;
};

// Wraps a typed converter so that it takes a plain int, which lets rows of different enumerations
// share one function type and lets a test pass numbers that no enumerator has.
#define CONVERSOR(F, E) [](int v) { return F(static_cast<E>(v)); }

// Gives the codes from de to ate, both included, padded with zeros to largura: numeros(0, 8, 2)
// gives the nine codes "00" to "08", and numeros(0, 9, 1) the ten digits.
QStringList numeros(int de, int ate, int largura)
{
    QStringList out;
    for (int i = de; i <= ate; ++i)
        out << QStringLiteral("%1").arg(i, largura, 10, QLatin1Char('0'));
    return out;
}

// Shared by the PIS and COFINS enumerations, whose values follow the same order. The codes jump,
// for instance from "09" to "49", but the values do not: "49" is value 9. The final empty text is
// the "none" value.
const QStringList kCstPisCofins{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51",
                                "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "66",
                                "67", "70", "71", "72", "73", "74", "75", "98", "99", ""};

// Builds the 114 codes in the order of the enumeration: one empty, 99 from 9 origins with 11
// situations each, then 14 more. Origin is the outer loop, so "290" stands at 1 + 2 x 11 + 10 =
// 33. Swapping the loops would give the same codes at the wrong values.
QStringList cstIcms()
{
    QStringList out{""};
    for (const char *origem : {"0", "1", "2", "3", "4", "5", "6", "7", "8"})
        for (const char *s : {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"})
            out << QString(origem) + s;
    // These follow the whole origin table, so "300" occurs twice: at 34 as origin 3 with situation
    // "00", and at 106 in this list.
    return out + QStringList{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900",
                             "002", "015", "053", "061"};
}

// Builds the table anew on each call, so no test can change the rows that another one sees.
std::vector<Caso> casos()
{
    // An empty text goes where the enumeration has its "none" value, which may be first, as in the
    // row of TDAZuNatBcCred, or last, as in that of TDAZuOrigemProcesso. Moving it would shift the
    // codes of the other values.
    return {
        {"TDAZuCodVer", CONVERSOR(CodVerToText, TDAZuCodVer), {"001", "002", "002", "003", "004", "005", "006"}, Fora::Levanta},
        {"TDAZuCodSit", CONVERSOR(CodSitToText, TDAZuCodSit), numeros(0, 8, 2), Fora::Numero},
        {"TDAZuCodSitF", CONVERSOR(CodSitFToText, TDAZuCodSitF), {"00", "02", "99"}, Fora::Levanta},
        {"TDAZuNatBcCred", CONVERSOR(NatBcCredToText, TDAZuNatBcCred), QStringList{""} + numeros(1, 18, 2), Fora::Numero},
        {"TDAZuIndTpOperacaoReceita", CONVERSOR(IndTpOperacaoReceitaToText, TDAZuIndTpOperacaoReceita), {"0", "1", "2"}, Fora::Numero},
        {"TDAZuOrigemProcesso", CONVERSOR(OrigemProcessoToText, TDAZuOrigemProcesso), {"1", "3", "9", ""}, Fora::Vazio},
        {"TDAZuIndAJ", CONVERSOR(IndAJToText, TDAZuIndAJ), {"0", "1"}, Fora::Numero},
        {"TDAZuCodCont", CONVERSOR(CodContToText, TDAZuCodCont),
         {"01", "02", "03", "04", "31", "32", "51", "52", "53", "54", "70", "71", "72", "99"}, Fora::Levanta},
        {"TDAZuIndTipCoop", CONVERSOR(IndTipCoopToText, TDAZuIndTipCoop), {"01", "02", "03", "04", "05", "06", "99"}, Fora::Levanta},
        {"TDAZuTabCodAjBaseCalcContrib", CONVERSOR(TabCodAjBaseCalcContribToText, TDAZuTabCodAjBaseCalcContrib),
         {"01", "02", "21", "41", "42"}, Fora::Levanta},
        {"TDAZuIndicadorApropAjuste", CONVERSOR(IndicadorApropAjusteToText, TDAZuIndicadorApropAjuste), {"01", "02", "03"}, Fora::Levanta},
        {"TDAZuIndOrigCred", CONVERSOR(IndOrigCredToText, TDAZuIndOrigCred), {"0", "1", ""}, Fora::Numero},
        {"TDAZuIdentBemImob", CONVERSOR(IdentBemImobToText, TDAZuIdentBemImob), {"01", "03", "04", "05", "06", "99"}, Fora::Vazio},
        {"TDAZuIndUtilBemImob", CONVERSOR(IndUtilBemImobToText, TDAZuIndUtilBemImob), {"1", "2", "3", "9"}, Fora::Vazio},
        {"TDAZuIndNrParc", CONVERSOR(IndNrParcToText, TDAZuIndNrParc), {"1", "2", "3", "4", "5", "9"}, Fora::Vazio},
        {"TDAZuCstPis", CONVERSOR(CstPisToText, TDAZuCstPis), kCstPisCofins, Fora::Levanta},
        {"TDAZuCstCofins", CONVERSOR(CstCofinsToText, TDAZuCstCofins), kCstPisCofins, Fora::Levanta},
        {"TDAZuCstPisCofins", CONVERSOR(CstPisCofinsToText, TDAZuCstPisCofins), {"01", "06", "07", "08", "09", "49", "99", ""}, Fora::Levanta},
        {"TDAZuCstIcms", CONVERSOR(CstIcmsToText, TDAZuCstIcms), cstIcms(), Fora::Levanta},
        {"TDAZuCstIpi", CONVERSOR(CstIpiToText, TDAZuCstIpi),
         {"00", "01", "02", "03", "04", "05", "49", "50", "51", "52", "53", "54", "55", "99", ""}, Fora::Levanta},
        {"TDAZuIndTipoOper", CONVERSOR(IndTipoOperToText, TDAZuIndTipoOper), {"0", "1"}, Fora::Numero},
        {"TDAZuIndFrt", CONVERSOR(IndFrtToText, TDAZuIndFrt), {"0", "1", "2", "3", "4", "9", ""}, Fora::Numero},
        {"TDAZuIndMov", CONVERSOR(IndMovToText, TDAZuIndMov), {"0", "1"}, Fora::Levanta},
        {"TDAZuTipoEscrit", CONVERSOR(TipoEscritToText, TDAZuTipoEscrit), {"0", "1"}, Fora::Levanta},
        {"TDAZuIndSitEsp", CONVERSOR(IndSitEspToText, TDAZuIndSitEsp), {"0", "1", "2", "3", "4", ""}, Fora::Levanta},
        {"TDAZuIndNatPJ", CONVERSOR(IndNatPJToText, TDAZuIndNatPJ), {"00", "01", "02", "03", "04", "05", ""}, Fora::Levanta},
        {"TDAZuIndAtiv", CONVERSOR(IndAtivToText, TDAZuIndAtiv), {"0", "1", "2", "3", "4", "9"}, Fora::Levanta},
        {"TDAZuCodIncTrib", CONVERSOR(CodIncTribToText, TDAZuCodIncTrib), {"1", "2", "3"}, Fora::Levanta},
        {"TDAZuIndAproCred", CONVERSOR(IndAproCredToText, TDAZuIndAproCred), {"1", "2"}, Fora::Levanta},
        {"TDAZuCodTipoCont", CONVERSOR(CodTipoContToText, TDAZuCodTipoCont), {"1", "2"}, Fora::Levanta},
        {"TDAZuIndRegCum", CONVERSOR(IndRegCumToText, TDAZuIndRegCum), {"1", "2", "9"}, Fora::Levanta},
        {"TDAZuTipoItem", CONVERSOR(TipoItemToText, TDAZuTipoItem), numeros(0, 10, 2) << "99", Fora::Levanta},
        {"TDAZuIndCodIncidencia", CONVERSOR(IndCodIncidenciaToText, TDAZuIndCodIncidencia), QStringList{""} + numeros(1, 12, 2), Fora::Levanta},
        {"TDAZuNaturezaConta", CONVERSOR(NaturezaContaToText, TDAZuNaturezaConta), {"01", "02", "03", "04", "05", "09"}, Fora::Levanta},
        {"TDAZuIndCTA", CONVERSOR(IndCTAToText, TDAZuIndCTA), {"S", "A"}, Fora::Levanta},
        {"TDAZuIndEscrituracao", CONVERSOR(IndEscrituracaoToText, TDAZuIndEscrituracao), {"1", "2"}, Fora::Levanta},
        {"TDAZuEmitente", CONVERSOR(EmitenteToText, TDAZuEmitente), {"0", "1"}, Fora::Levanta},
        {"TDAZuIndOper", CONVERSOR(IndOperToText, TDAZuIndOper), {"0", "1"}, Fora::Levanta},
        {"TDAZuIndEmit", CONVERSOR(IndEmitToText, TDAZuIndEmit), {"0", "1"}, Fora::Levanta},
        {"TDAZuLocalExecServico", CONVERSOR(LocalExecServicoToText, TDAZuLocalExecServico), {"0", "1"}, Fora::Levanta},
        {"TDAZuDoctoImporta", CONVERSOR(DoctoImportaToText, TDAZuDoctoImporta), {"0", "1"}, Fora::Levanta},
        {"TDAZuIndMovFisica", CONVERSOR(IndMovFisicaToText, TDAZuIndMovFisica), {"0", "1"}, Fora::Levanta},
        {"TDAZuApuracaoIPI", CONVERSOR(ApuracaoIPIToText, TDAZuApuracaoIPI), {"0", "1", ""}, Fora::Levanta},
        {"TDAZuNaturezaFrtContratado", CONVERSOR(NaturezaFrtContratadoToText, TDAZuNaturezaFrtContratado),
         {"0", "1", "2", "3", "4", "5", "9"}, Fora::Levanta},
        {"TDAZuIndRec", CONVERSOR(IndRecToText, TDAZuIndRec), numeros(0, 9, 1), Fora::Levanta},
        {"TDAZuInd_Rec", CONVERSOR(Ind_RecToText, TDAZuInd_Rec), {"01", "02", "03", "04", "05", "99"}, Fora::Levanta},
        {"TDAZuIndNatRetFonte", CONVERSOR(IndNatRetFonteToText, TDAZuIndNatRetFonte), {"01", "02", "03", "04", "05", "99"}, Fora::Levanta},
        {"TDAZuIndOrigemDiversas", CONVERSOR(IndOrigemDiversasToText, TDAZuIndOrigemDiversas), {"01", "02", "03", "04", "99"}, Fora::Levanta},
        {"TDAZuIndNatDeducao", CONVERSOR(IndNatDeducaoToText, TDAZuIndNatDeducao), {"0", "1"}, Fora::Levanta},
        {"TDAZuCodCred", CONVERSOR(CodCredToText, TDAZuCodCred),
         {"101", "102", "103", "104", "105", "106", "108", "109", "199", "201", "202", "203", "204",
          "205", "206", "208", "299", "301", "302", "303", "304", "305", "306", "307", "308", "399"}, Fora::Levanta},
        {"TDAZuIndCredOri", CONVERSOR(IndCredOriToText, TDAZuIndCredOri), {"0", "1"}, Fora::Levanta},
        {"TDAZuIndDescCred", CONVERSOR(IndDescCredToText, TDAZuIndDescCred), {"0", "1"}, Fora::Levanta},
        {"TDAZuCodAj", CONVERSOR(CodAjToText, TDAZuCodAj), numeros(1, 9, 2), Fora::Levanta},
        {"TDAZuNatCredDesc", CONVERSOR(NatCredDescToText, TDAZuNatCredDesc), numeros(1, 4, 2), Fora::Levanta},
    };
}

} // namespace

// Goes by position alone, so an enumerator inserted or moved in the middle of an enumeration shows
// up as a run of wrong codes from that point on.
TEST(SpedPisCofinsConversores, EveryValue_GivesTheCodeOfTheLayout)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        for (int ordinal = 0; ordinal < c.codigos.size(); ++ordinal)
            EXPECT_EQ(c.converte(ordinal), c.codigos.at(ordinal)) << "ordinal " << ordinal;
    }
}

// Each code names one value: reading a code back finds the value it came from, except the two
// layout versions that share "002" and the ICMS codes 300, 400 and 500, which origins 3 to 5 and
// the simplified regime both use.
TEST(SpedPisCofinsConversores, EveryCode_LeadsBackToItsValue)
{
    // The converters go only from value to code, so the way back is a search through all values of
    // the row for the first that gives the same code.
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        for (int ordinal = 0; ordinal < c.codigos.size(); ++ordinal) {
            const QString codigo = c.converte(ordinal);
            // -1 means not found yet, and it also ends the inner loop at the first match. For the
            // second "300", value 106, the search stops at 34, which is why repeated codes need an
            // exception.
            int volta = -1;
            for (int outro = 0; outro < c.codigos.size() && volta < 0; ++outro)
                if (c.converte(outro) == codigo)
                    volta = outro;
            // The name is turned into a QString because == on two plain char pointers would
            // compare addresses. For the versions only the later value is excused, and the earlier
            // one must still find itself; for ICMS both values with a shared code are excused.
            const bool repetido = (QString(c.nome) == "TDAZuCodVer" && ordinal == vlVersao200)
                                  || (QString(c.nome) == "TDAZuCstIcms" && QStringList{"300", "400", "500"}.contains(codigo));
            if (!repetido) {
                EXPECT_EQ(volta, ordinal) << codigo.toStdString();
            }
        }
    }
}

TEST(SpedPisCofinsConversores, ValueOutsideTheEnumeration_RaisesOrIsWrittenAsTheLayoutSays)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        // Lies beyond the last listed value: a row of two codes has the values 0 and 1 and is
        // tried with 5.
        const int fora = int(c.codigos.size()) + 3;
        switch (c.fora) {
        case Fora::Levanta:
            // The message ends with the name of the enumeration, so a converter that reports the
            // name of another one fails here.
            EXPECT_EQ(mensagemDe<EDAZuSPEDPisCofinsException>([&] { c.converte(fora); }),
                      QString("Valor informado inválido para ser convertido em ") + c.nome);
            // The lower side is tried too, as a check for values that are too large would let -1
            // through.
            EXPECT_THROW(c.converte(-1), EDAZuSPEDPisCofinsException);
            break;
        case Fora::Vazio:
            EXPECT_EQ(c.converte(fora), "");
            break;
        case Fora::Numero:
            // Only a non-empty result is required, so the exact text of an unknown value is left
            // open for these rows.
            EXPECT_FALSE(c.converte(fora).isEmpty());
            break;
        }
    }
}

// Uses the enumerators by name where the table above uses positions, so two names exchanged within
// an enumeration are noticed for the values listed here.
TEST(SpedPisCofinsConversores, EdgeCasesOfTheLayout)
{
    EXPECT_EQ(CodVerToText(vlVersao101), "002");
    EXPECT_EQ(CodVerToText(vlVersao200), "002");
    EXPECT_EQ(CodSitToText(sdfEspecial), "08");
    // The code is not the position: this is value 1 of its enumeration, yet it is written as "02".
    EXPECT_EQ(CodSitFToText(csfCancelado), "02");
    EXPECT_EQ(CodSitFToText(csfOutros), "99");
    // Enumerations with a "none" value must write it as an empty field, not as a zero or as its
    // number.
    for (const QString &vazio : {NatBcCredToText(bccVazio), IndOrigCredToText(opcVazio), CstPisToText(stpisNenhum),
                                 CstCofinsToText(stcofinsNenhum), CstPisCofinsToText(stpiscofinsNenhum),
                                 CstIcmsToText(sticmsNenhum), CstIpiToText(stipiVazio), IndFrtToText(tfNenhum),
                                 OrigemProcessoToText(opNenhum)})
        EXPECT_EQ(vazio, "");
    EXPECT_EQ(CstIcmsToText(csticms300), "300");
    // The same text as the line before from a different enumerator: one is origin 3 with situation
    // "00", the other belongs to the simplified regime.
    EXPECT_EQ(CstIcmsToText(sticmsSimplesNacionalImune), "300");
    EXPECT_EQ(CstIcmsToText(sticmsTributacaoMonofasicaPropriaCombustives), "002");
    EXPECT_EQ(CstIcmsToText(csticms890), "890");
    // Origin 2 followed by situation "90".
    EXPECT_EQ(CstIcmsToText(sticmsEstrangeiraAdqMercIntOutros), "290");
    EXPECT_EQ(IndFrtToText(tfSemCobrancaFrete), "9");
    EXPECT_EQ(IdentBemImobToText(iocInstalacoes), "03");
    // This converter also needs a date, so it does not fit the one-argument table and is tested
    // only here. The code for "no payment" is "9" up to 30 June 2012 and "2" from 1 July, and the
    // two calls stand on either side of that change.
    EXPECT_EQ(IndPgtoToText(tpSemPagamento, QDate(2012, 6, 30)), "9");
    EXPECT_EQ(IndPgtoToText(tpSemPagamento, QDate(2012, 7, 1)), "2");
    // The date matters for "no payment", but an unset value stays empty after the change as well.
    EXPECT_EQ(IndPgtoToText(tpNenhum, QDate(2012, 7, 1)), "");
    EXPECT_EQ(IndPgtoToText(tpPrazo, QDate(2012, 7, 1)), "1");
    // The three contribution-on-revenue adjustments have codes of their own.
    EXPECT_EQ(CodAjToText(codAjCPRBAdocaoRegCaixa), "07");
    // The last value of the enumeration, at position 8, as its codes start at "01" and not at
    // "00".
    EXPECT_EQ(CodAjToText(codAjCPRBAdicValDifPerAnt), "09");
}
