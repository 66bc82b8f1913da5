// The shared converters from the register enumerations to the codes of the published layout.
#pragma once

#include "sped/icms-ipi/Enums.h"

#include <QString>

namespace spedfiscal {

QString VersaoLeiauteToText(TDAZuVersaoLeiauteSPEDFiscal value);
QString IndPerfilToText(TDAZuIndPerfil value);
QString IndOperToText(TDAZuIndOper value);
QString EnumToTextEFD(TDAZuIndEmit value);
QString CodSitEFDToText(TDAZuCodSit value);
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

} // namespace spedfiscal
