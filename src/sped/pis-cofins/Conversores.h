// The codes of the EFD Contribuições layout for every enumeration of the registers. A value
// outside its enumeration raises "Valor informado inválido para ser convertido em <enumeração>",
// except where the layout writes such a value as an empty field (said at the function).
#pragma once

#include "sped/pis-cofins/Enums.h"

#include <QDate>
#include <QString>

namespace spedpiscofins {

QString CodVerToText(TDAZuCodVer value);
// The ordinal in two digits, unchecked.
QString CodSitToText(TDAZuCodSit value);
QString CodSitFToText(TDAZuCodSitF value);
// Empty for bccVazio, otherwise the ordinal in two digits, unchecked.
QString NatBcCredToText(TDAZuNatBcCred value);
QString IndTpOperacaoReceitaToText(TDAZuIndTpOperacaoReceita value);
// "1", "3", "9"; anything else empty.
QString OrigemProcessoToText(TDAZuOrigemProcesso value);
QString IndAJToText(TDAZuIndAJ value);
QString CodContToText(TDAZuCodCont value);
QString IndTipCoopToText(TDAZuIndTipCoop value);
QString TabCodAjBaseCalcContribToText(TDAZuTabCodAjBaseCalcContrib value);
QString IndicadorApropAjusteToText(TDAZuIndicadorApropAjuste value);
// Empty for opcVazio.
QString IndOrigCredToText(TDAZuIndOrigCred value);
// The three below write a value outside their table as an empty field.
QString IdentBemImobToText(TDAZuIdentBemImob value);
QString IndUtilBemImobToText(TDAZuIndUtilBemImob value);
QString IndNrParcToText(TDAZuIndNrParc value);
QString CstPisToText(TDAZuCstPis value);
QString CstCofinsToText(TDAZuCstCofins value);
QString CstPisCofinsToText(TDAZuCstPisCofins value);
QString CstIcmsToText(TDAZuCstIcms value);
QString CstIpiToText(TDAZuCstIpi value);
QString IndTipoOperToText(TDAZuIndTipoOper value);
// "9" for tfSemCobrancaFrete, empty for tfNenhum, otherwise the ordinal.
QString IndFrtToText(TDAZuIndFrt value);

// The tables the register writers apply themselves.
QString IndMovToText(TDAZuIndMov value);
QString TipoEscritToText(TDAZuTipoEscrit value);
QString IndSitEspToText(TDAZuIndSitEsp value);
QString IndNatPJToText(TDAZuIndNatPJ value);
QString IndAtivToText(TDAZuIndAtiv value);
QString CodIncTribToText(TDAZuCodIncTrib value);
QString IndAproCredToText(TDAZuIndAproCred value);
QString CodTipoContToText(TDAZuCodTipoCont value);
QString IndRegCumToText(TDAZuIndRegCum value);
QString TipoItemToText(TDAZuTipoItem value);
// codIndiTabNaoTem has no code: the register holding it is not written.
QString IndCodIncidenciaToText(TDAZuIndCodIncidencia value);
QString NaturezaContaToText(TDAZuNaturezaConta value);
QString IndCTAToText(TDAZuIndCTA value);
QString IndEscrituracaoToText(TDAZuIndEscrituracao value);
QString EmitenteToText(TDAZuEmitente value);
QString IndOperToText(TDAZuIndOper value);
QString IndEmitToText(TDAZuIndEmit value);
// tpSemPagamento is "2" for periods from July 2012 on and "9" before.
QString IndPgtoToText(TDAZuIndPgto value, const QDate &inicioPeriodo);
QString LocalExecServicoToText(TDAZuLocalExecServico value);
QString DoctoImportaToText(TDAZuDoctoImporta value);
QString IndMovFisicaToText(TDAZuIndMovFisica value);
QString ApuracaoIPIToText(TDAZuApuracaoIPI value);
QString NaturezaFrtContratadoToText(TDAZuNaturezaFrtContratado value);
QString IndRecToText(TDAZuIndRec value);
QString Ind_RecToText(TDAZuInd_Rec value);
QString IndNatRetFonteToText(TDAZuIndNatRetFonte value);
QString IndOrigemDiversasToText(TDAZuIndOrigemDiversas value);
QString IndNatDeducaoToText(TDAZuIndNatDeducao value);
QString CodCredToText(TDAZuCodCred value);
QString IndCredOriToText(TDAZuIndCredOri value);
QString IndDescCredToText(TDAZuIndDescCred value);
// Table 4.3.8 of the layout, the three contribution-on-revenue adjustments included ("07" to "09").
QString CodAjToText(TDAZuCodAj value);
QString NatCredDescToText(TDAZuNatCredDesc value);

} // namespace spedpiscofins
