// Code tables of the EFD ICMS/IPI layout for the enumerations that several registers share.
#include "sped/icms-ipi/Conversores.h"

#include "sped/icms-ipi/SPEDFiscalException.h"

namespace spedfiscal {

// The ordinal is a position in the braced list, so each caller must list its codes in the member
// order of its enumeration, with one entry per member.
QString CodigoTabela(int ordinal, std::initializer_list<const char *> codigos, const std::function<QString()> &erro)
{
    // The cast keeps the comparison signed. With {"0", "1"}, ordinals 0 and 1 pass while -1 and 2
    // throw; an empty list refuses every ordinal.
    if (ordinal < 0 || ordinal >= int(codigos.size()))
        throw EDAZuSPEDFiscalException(erro());
    return QString::fromLatin1(codigos.begin()[ordinal]);
}

QString CodigoTabela(int ordinal, std::initializer_list<const char *> codigos, const QString &erro)
{
    // Delegating keeps the range check in one place. The reference capture works because the
    // callback is not kept after this call returns.
    return CodigoTabela(ordinal, codigos, [&] { return erro; });
}

namespace {

QString doisDigitos(int n)
{
    // Pads to two digits but never cuts: 7 gives "07" and 14 gives "14".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString VersaoLeiauteToText(TDAZuVersaoLeiauteSPEDFiscal value)
{
    if (value < vlVersao100 || value > vlVersao118)
        throw EDAZuSPEDFiscalException(QStringLiteral("TDAZuVersaoLeiauteSPEDFiscal com valor inválido."));
    // The ordinal starts at 0 and the written version at 1: vlVersao100 gives "001" and
    // vlVersao118, ordinal 18, gives "019".
    return QStringLiteral("%1").arg(int(value) + 1, 3, 10, QLatin1Char('0'));
}

QString IndPerfilToText(TDAZuIndPerfil value)
{
    // pfNenhum is a valid value that leaves the field empty; only ordinals outside 0 to 4 throw.
    return CodigoTabela(value, {"A", "B", "C", "D", ""}, "TDAZuIndPerfil com valor inválido.");
}

QString IndOperToText(TDAZuIndOper value)
{
    return CodigoTabela(value, {"0", "1"}, "TDAZuIndOper com valor inválido.");
}

QString EnumToTextEFD(TDAZuIndEmit value)
{
    return CodigoTabela(value, {"0", "1"}, "TDAZuIndEmit com valor inválido.");
}

QString CodSitEFDToText(TDAZuCodSit value)
{
    // Both bounds name enumerators, so a situation added after sdRegimeEspecNEsp is refused until
    // the upper bound moves with it.
    if (value < sdRegular || value > sdRegimeEspecNEsp)
        throw EDAZuSPEDFiscalException(QStringLiteral("TDAZuCodSit com valor inválido."));
    // Every document line writes one: made once.
    static const std::array<QString, 10> codigos = [] {
        std::array<QString, 10> c;
        for (int i = 0; i < int(c.size()); ++i)
            c[size_t(i)] = doisDigitos(i);
        return c;
    }();
    // The ordinal is itself the code, so sdCancelado (2) gives "02". The returned QString shares
    // the table's text instead of allocating its own.
    return value < int(codigos.size()) ? codigos[size_t(value)] : doisDigitos(value);
}

// Unlike the converters, this does not check the range: a value outside the enumeration gives
// false and no exception.
bool CodSitSemEfeito(TDAZuCodSit value)
{
    return value == sdCancelado || value == sdCanceladoExtemp || value == sdDoctoDenegado || value == sdDoctoNumInutilizada;
}

QString GrupoTensaoToText(TDAZuGrupoTensao value)
{
    if (value < gtNenhum || value > gtB4b)
        throw EDAZuSPEDFiscalException(QStringLiteral("TDAZuGrupoTensao com valor inválido."));
    // gtNenhum takes ordinal 0, which leaves the other members equal to their codes: gtA1 gives
    // "01", gtB4b gives "14".
    return value == gtNenhum ? QString() : doisDigitos(value);
}

QString MovimentoBensToText(TDAZuMovimentoBens value)
{
    return CodigoTabela(value, {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"}, "TDAZuMovimentoBens com valor inválido.");
}

QString MotivoRessarcimentoToText(TDAZuMotivoRessarcimento value)
{
    if (value == 0)
        return {};
    // The codes have a gap, so 7 and 8 are refused along with negatives and anything above 9. The
    // type is a plain int, so this test is the only guard on the value.
    if ((value >= 1 && value <= 6) || value == 9)
        return QString::number(value);
    throw EDAZuSPEDFiscalException(QStringLiteral("TDAZuMotivoRessarcimento com valor inválido."));
}

QString IndicadorDeducaoToText(TDAZuIndicadorDeducao value)
{
    // The last code breaks the sequence: tidOutros has ordinal 3 but is written "9".
    return CodigoTabela(value, {"0", "1", "2", "9"}, "TDAZuIndicadorDeducao com valor inválido.");
}

QString IndicadorProcessoToText(TDAZuIndicadorProcesso value)
{
    return CodigoTabela(value, {"0", "1", "2", "9"}, "TDAZuIndicadorProcesso com valor inválido.");
}

QString IndicadorObrigacaoToText(TDAZuIndicadorObrigacao value)
{
    return CodigoTabela(value, {"0", "1", "2"}, "TDAZuIndicadorObrigacao com valor inválido.");
}

int TpLigacaoToInt(TDAZuTpLigacao value)
{
    // Each code equals its ordinal, so the table serves here as the range check before the number
    // is returned.
    return CodigoTabela(value, {"0", "1", "2", "3"}, "TDAZuTpLigacao com valor inválido.").toInt();
}

QString FinalidadeDoceToText(TDAZuFinalidadeEmissaoDocumentoEletronico value)
{
    return CodigoTabela(value, {"", "1", "2", "3"}, "TDAZuFinalidadeEmissaoDocumentoEletronico com valor inválido.");
}

int IndicadorDestinatarioToInt(TDAZuIndicadorDestinatarioAcessante value)
{
    // No ordinal matches its code: 0, 1 and 2 become 1, 2 and 9, so casting the enumeration to int
    // would give the wrong number.
    return CodigoTabela(value, {"1", "2", "9"}, "TDAZuIndicadorDestinatarioAcessante com valor inválido.").toInt();
}

QString IndicadorFormaPagtoToText(TDAZuIndicadorFormaPagto value)
{
    return CodigoTabela(value, {"0", "1"}, "TDAZuIndicadorFormaPagto com valor inválido.");
}

QString FinEmissaoFaturaToText(TDAZuFinEmissaoFaturaEletronica value)
{
    // ffcNormal (1) is written "0", whereas fedcNormal, also 1, is written "1" by
    // FinalidadeDoceToText; the two tables cannot be swapped.
    return CodigoTabela(value, {"", "0", "3", "4"}, "TDAZuFinEmissaoFaturaEletronica com valor inválido");
}

QString TipoFaturamentoToText(TDAZuTipoFaturamentoDocumentoEletronico value)
{
    return CodigoTabela(value, {"0", "1", "2"}, "TDAZuTipoFaturamentoDocumentoEletronico com valor inválido.");
}

QString IndTipoOperacaoSTToText(TDAZuIndTipoOperacaoST value)
{
    return CodigoTabela(value, {"0", "1", "2"}, "TDAZuIndTipoOperacaoST com valor inválido.");
}

QString OrigemProcessoToNumero(TDAZuOrigemProcesso value)
{
    // opOutros and opNenhum share "9", so the written code does not tell which of them was set.
    return CodigoTabela(value, {"0", "1", "2", "3", "9", "9"}, "TDAZuOrigemProcesso com valor inválido.");
}

} // namespace spedfiscal
