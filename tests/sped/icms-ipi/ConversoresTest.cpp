// Enumerations to layout codes: every converter's table and the three that refuse a stray value.
#include "sped/icms-ipi/Conversores.h"
#include "sped/icms-ipi/SPEDFiscalException.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace spedfiscal;

namespace {

// Converts the values 0 to n-1 in order, so the expected list pins the order of the members
// together with their codes. E can't be deduced from the arguments and is named by the caller.
template <class E, class F>
QStringList todos(F conversor, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString(conversor(static_cast<E>(i)));
    return out;
}

// Runs the call once and compares the whole message. FAIL returns from the function, which is why
// it must be void; an exception of another type is not caught here and fails the test by itself.
template <class F>
void esperaErro(F &&f, const char *mensagem)
{
    try {
        f();
        FAIL() << "no exception";
    } catch (const EDAZuSPEDFiscalException &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(mensagem));
    }
}

} // namespace

TEST(SpedEnum, ConvertersGiveTheLayoutCodes)
{
    // The code is the number in the name less 99, padded to three digits: 100 gives 001, 109 gives
    // 010 and 118 gives 019.
    EXPECT_EQ(VersaoLeiauteToText(vlVersao100), "001");
    EXPECT_EQ(VersaoLeiauteToText(vlVersao109), "010");
    EXPECT_EQ(VersaoLeiauteToText(vlVersao118), "019");
    // The fifth value gives an empty text and no exception, unlike the converters that refuse a
    // stray value.
    EXPECT_EQ(todos<TDAZuIndPerfil>(IndPerfilToText, 5), QStringList({"A", "B", "C", "D", ""}));
    EXPECT_EQ(todos<TDAZuIndOper>(IndOperToText, 2), QStringList({"0", "1"}));
    EXPECT_EQ(todos<TDAZuIndEmit>(EnumToTextEFD, 2), QStringList({"0", "1"}));
    EXPECT_EQ(CodSitEFDToText(sdDoctoDenegado), "04");
    EXPECT_EQ(CodSitEFDToText(sdRegular), "00");
    EXPECT_EQ(CodSitEFDToText(sdRegimeEspecNEsp), "08");
    EXPECT_EQ(GrupoTensaoToText(gtNenhum), "");
    EXPECT_EQ(GrupoTensaoToText(gtA1), "01");
    EXPECT_EQ(GrupoTensaoToText(gtB4b), "14");
    EXPECT_EQ(todos<TDAZuMovimentoBens>(MovimentoBensToText, 9),
              QStringList({"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"}));
    // The code is not always the position: the fourth value gives 9 here, and
    // FinEmissaoFaturaToText below goes from empty to 0, 3 and 4. Casting the enumeration to a
    // number would write wrong codes.
    EXPECT_EQ(todos<TDAZuIndicadorDeducao>(IndicadorDeducaoToText, 4), QStringList({"0", "1", "2", "9"}));
    EXPECT_EQ(todos<TDAZuIndicadorProcesso>(IndicadorProcessoToText, 4), QStringList({"0", "1", "2", "9"}));
    EXPECT_EQ(todos<TDAZuIndicadorObrigacao>(IndicadorObrigacaoToText, 3), QStringList({"0", "1", "2"}));
    EXPECT_EQ(todos<TDAZuFinalidadeEmissaoDocumentoEletronico>(FinalidadeDoceToText, 4), QStringList({"", "1", "2", "3"}));
    EXPECT_EQ(todos<TDAZuFinEmissaoFaturaEletronica>(FinEmissaoFaturaToText, 4), QStringList({"", "0", "3", "4"}));
    EXPECT_EQ(todos<TDAZuIndicadorFormaPagto>(IndicadorFormaPagtoToText, 2), QStringList({"0", "1"}));
    EXPECT_EQ(todos<TDAZuTipoFaturamentoDocumentoEletronico>(TipoFaturamentoToText, 3), QStringList({"0", "1", "2"}));
    EXPECT_EQ(todos<TDAZuIndTipoOperacaoST>(IndTipoOperacaoSTToText, 3), QStringList({"0", "1", "2"}));
    EXPECT_EQ(TpLigacaoToInt(tlNenhum), 0);
    EXPECT_EQ(TpLigacaoToInt(tlTrifasico), 3);
    EXPECT_EQ(IndicadorDestinatarioToInt(iedaContribuinteICMS), 1);
    EXPECT_EQ(IndicadorDestinatarioToInt(iedaContribuinteIsentoInscricaoCadastroICMS), 2);
    // The third kind of recipient is 9 and not 3, returned as a number where most converters give
    // text.
    EXPECT_EQ(IndicadorDestinatarioToInt(iedaNaoContribuinte), 9);
}

TEST(SpedEnum, ReimbursementMotiveCodes)
{
    // This converter takes a plain number; 0 stands for no motive and leaves the field empty,
    // while 7 falls in the gap between 6 and 9 and throws.
    EXPECT_EQ(MotivoRessarcimentoToText(0), "");
    for (int c : {1, 2, 3, 4, 5, 6, 9})
        EXPECT_EQ(MotivoRessarcimentoToText(c), QString::number(c));
    EXPECT_THROW(MotivoRessarcimentoToText(7), EDAZuSPEDFiscalException);
}

TEST(SpedEnum, ThreeConvertersRefuseValuesOutsideTheirType)
{
    // Positions 0 to 3 convert in the test above, so 4 is the first one refused.
    esperaErro([] { FinalidadeDoceToText(static_cast<TDAZuFinalidadeEmissaoDocumentoEletronico>(4)); },
               "TDAZuFinalidadeEmissaoDocumentoEletronico com valor inválido.");
    esperaErro([] { IndicadorDestinatarioToInt(static_cast<TDAZuIndicadorDestinatarioAcessante>(3)); },
               "TDAZuIndicadorDestinatarioAcessante com valor inválido.");
    // A negative value tries the lower end. The texts are compared exactly, and this one has no
    // final full stop.
    esperaErro([] { FinEmissaoFaturaToText(static_cast<TDAZuFinEmissaoFaturaEletronica>(-1)); },
               "TDAZuFinEmissaoFaturaEletronica com valor inválido");
}

TEST(SpedEnum, NewRegistersStartAtTheFirstMember)
{
    TOpenBlocos abertura;
    // A new block opens without data although imComDados is the member with value 0, so this start
    // has to be set explicitly; zeroed memory would announce data.
    EXPECT_EQ(abertura.IND_MOV, imSemDados);
    EXPECT_EQ(int(imComDados), 0);
    // These two numbers pin positions: a member added or removed before either would shift it and
    // the codes that depend on it.
    EXPECT_EQ(int(tiOutras), 11);
    EXPECT_EQ(int(miControleMercadoriaSujeitaST), 5);
}
