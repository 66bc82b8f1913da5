// The shared converters from the register enumerations to the codes of the published layout.
#pragma once

#include "sped/icms-ipi/Enums.h"

#include "sped/icms-ipi/SPEDFiscalException.h"

#include <QString>

#include <array>

#include <functional>
#include <initializer_list>

namespace spedfiscal {

// The code of `ordinal` in `codigos`; outside the table, EDAZuSPEDFiscalException with `erro`,
// so that a value cast from outside its enumeration stops the file instead of writing garbage.
QString CodigoTabela(int ordinal, std::initializer_list<const char *> codigos, const QString &erro);
// The same with a message built only when needed, for messages that name the register's data.
QString CodigoTabela(int ordinal, std::initializer_list<const char *> codigos, const std::function<QString()> &erro);
// The same from a table of texts made once, for the codes of every document or item line: the
// text is shared, never made again.
template <size_t N>
const QString &CodigoTabela(int ordinal, const std::array<QString, N> &codigos, const char *erro)
{
    if (ordinal < 0 || ordinal >= int(N))
        throw EDAZuSPEDFiscalException(QString::fromUtf8(erro));
    return codigos[size_t(ordinal)];
}

QString VersaoLeiauteToText(TDAZuVersaoLeiauteSPEDFiscal value);
QString IndPerfilToText(TDAZuIndPerfil value);
QString IndOperToText(TDAZuIndOper value);
QString EnumToTextEFD(TDAZuIndEmit value);
QString CodSitEFDToText(TDAZuCodSit value);
// A cancelled, denied or voided document (situations 02 to 05): its line keeps what identifies it.
bool CodSitSemEfeito(TDAZuCodSit value);
QString GrupoTensaoToText(TDAZuGrupoTensao value);
QString MovimentoBensToText(TDAZuMovimentoBens value);
QString MotivoRessarcimentoToText(TDAZuMotivoRessarcimento value);
QString IndicadorDeducaoToText(TDAZuIndicadorDeducao value);
QString IndicadorProcessoToText(TDAZuIndicadorProcesso value);
QString IndicadorObrigacaoToText(TDAZuIndicadorObrigacao value);
int TpLigacaoToInt(TDAZuTpLigacao value);
QString FinalidadeDoceToText(TDAZuFinalidadeEmissaoDocumentoEletronico value);
int IndicadorDestinatarioToInt(TDAZuIndicadorDestinatarioAcessante value);
QString IndicadorFormaPagtoToText(TDAZuIndicadorFormaPagto value);
QString FinEmissaoFaturaToText(TDAZuFinEmissaoFaturaEletronica value);
QString TipoFaturamentoToText(TDAZuTipoFaturamentoDocumentoEletronico value);
QString IndTipoOperacaoSTToText(TDAZuIndTipoOperacaoST value);
// The process origin where the layout wants a number: SECEX/RFB "3", "none" as "9" (others).
QString OrigemProcessoToNumero(TDAZuOrigemProcesso value);

} // namespace spedfiscal
