// The coded fields of the EFD ICMS/IPI registers: one enumeration per code table, first member 0.
#pragma once

#include "sped/common/OpenBlocos.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Every enumeration has a fixed underlying type: a code read or cast from a number outside its
// table (which the converters then refuse with a message) is a value the type can hold.

enum TDAZuIndPerfil : int { pfPerfilA, pfPerfilB, pfPerfilC, pfPerfilD, pfNenhum };
enum TDAZuIndAtiv : int { atIndustrial, atOutros };
// The digits after the 1 in the name are the ordinal, and the written version is one higher:
// vlVersao112 is 12 and becomes "013", the version from which C170 has 38 fields. New versions go
// at the end, together with the upper bound in VersaoLeiauteToText.
enum TDAZuVersaoLeiauteSPEDFiscal : int {
    vlVersao100, vlVersao101, vlVersao102, vlVersao103, vlVersao104, vlVersao105, vlVersao106,
    vlVersao107, vlVersao108, vlVersao109, vlVersao110, vlVersao111, vlVersao112, vlVersao113,
    vlVersao114, vlVersao115, vlVersao116, vlVersao117, vlVersao118
};
enum TDAZuCodFin : int { raOriginal, raSubstituto };
// The ordinals match the layout's item types up to tiOutrosInsumos (10). tiOutras is 11 here but
// 99 in the layout, so the ordinal cannot be written as the code for every member.
enum TDAZuTipoItem : int {
    tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado, tiSubproduto,
    tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos, tiOutrosInsumos, tiOutras
};
enum TDAZuIndOper : int { tpEntradaAquisicao, tpSaidaPrestacao };
enum TDAZuIndEmit : int { edEmissaoPropria, edTerceiros };
// The "none" member comes last, so a zero-initialised value means tpVista, not an unset payment.
// The members are unscoped and share the tp prefix with TDAZuIndOper and TDAZuTipoProduto, so a
// name reused among them would not compile.
enum TDAZuIndPgto : int { tpVista, tpPrazo, tpOutros, tpSemPagamento, tpNenhum };
// tfSemCobrancaFrete has ordinal 5 while the layout writes 9 for it, and tfNenhum (6) is a
// separate value; a test for one does not cover the other.
enum TDAZuIndFrt : int {
    tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaRemetente,
    tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum
};
// frSemRedespacho (0) and frNenhum (4) are different values, so code that looks for either must
// name both.
enum TDAZuTipoFreteRedespacho : int { frSemRedespacho, frPorContaEmitente, frPorContaDestinatario, frOutros, frNenhum };
// The order is tied to the table in OrigemProcessoToNumero, where the last two positions hold the
// same code.
enum TDAZuOrigemProcesso : int { opSefaz, opJusticaFederal, opJusticaEstadual, opSecexRFB, opOutros, opNenhum };
enum TDAZuIndTipoOperacaoST : int { toCombustiveisLubrificantes, toLeasingVeiculos, toRecusadeRecebimento };
enum TDAZuDoctoArrecada : int { daEstadualArrecadacao, daGNRE };
enum TDAZuTipoTransporte : int { ttRodoviario, ttFerroviario, ttRodoFerroviario, ttAquaviario, ttDutoviario, ttAereo, ttOutros };
enum TDAZuDoctoImporta : int { diImportacao, diSimplificadaImport };
enum TDAZuTipoTitulo : int { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
// Yes is 0 and no is 1, the reverse of a bool: mfSim converts to false in a condition, so compare
// with the member by name.
enum TDAZuIndMovFisica : int { mfSim, mfNao };
// A zero-initialised value is iaMensal; iaNenhum (2) has to be set explicitly.
enum TDAZuApuracaoIPI : int { iaMensal, iaDecendial, iaNenhum };
enum TDAZuTipoBaseMedicamento : int { bmCalcTabeladoSugerido, bmCalMargemAgregado, bmCalListNegativa, bmCalListaPositiva, bmCalListNeutra };
enum TDAZuTipoProduto : int { tpSimilar, tpGenerico, tpMarca };
enum TDAZuTipoArmaFogo : int { tafPermitido, tafRestrito };
enum TDAZuIndVeicOper : int { tovVendaPConcess, tovFaturaDireta, tovVendaDireta, tovVendaDConcess, tovVendaOutros };
enum TDAZuIndRec : int { trPropria, trTerceiro };
enum TDAZuTipoVeiculo : int { tvEmbarcacao, tvEmpuradorRebocador };
enum TDAZuTipoNavegacao : int { tnInterior, tnCabotagem };
// CodSitEFDToText writes the ordinal as the code, so reordering these members changes the file.
// Positions 2 to 5, sdCancelado to sdDoctoNumInutilizada, are the ones CodSitSemEfeito accepts.
enum TDAZuCodSit : int {
    sdRegular, sdExtempRegular, sdCancelado, sdCanceladoExtemp, sdDoctoDenegado, sdDoctoNumInutilizada,
    sdFiscalCompl, sdExtempCompl, sdRegimeEspecNEsp
};
// tipOutra differs by its ending from tipOutros of TDAZuIndicadorProcesso. Both are 3 and both
// convert to int, so a mix-up passes unnoticed wherever an int is taken.
enum TDAZuTipoTarifa : int { tipExp, tipEnc, tipCI, tipOutra };
enum TDAZuNaturezaFrete : int { nfNegociavel, nfNaoNegociavel };
enum TDAZuIndReceita : int {
    recServicoPrestado, recCobrancaDebitos, recVendaMerc, recServicoPrePago, recOutrasProprias,
    recTerceiroCoFaturamento, recTerceiroOutras
};
enum TDAZuServicoPrestado : int { spTelefonia, spComunicacaoDados, spTVAssinatura, spAcessoInternet, spMultimidia, spOutros };
// Here 0 is "without operation" and 1 "with", so the value agrees with a bool, as it does in
// TDAZuMovimentoDIFAL.
enum TDAZuMovimentoST : int { mstSemOperacaoST, mstComOperacaoST };
enum TDAZuTipoAjuste : int { ajDebito, ajCredito };
enum TDAZuOrigemDocto : int { odPorcessoJudicial, odProcessoAdminist, odPerDcomp, odDocumentoFiscal, odOutros };
// Same three cases in the same order as TDAZuIndEstoque, but a distinct type: assigning one to the
// other needs a cast.
enum TDAZuIndProp : int { piInformante, piInformanteNoTerceiro, piTerceiroNoInformante };
enum TDAZuTipoDocto : int { docDeclaracaoExportacao, docDeclaracaoSimplesExportacao, docDeclaracaoUnicaExportacao };
enum TDAZuExportacao : int { exDireta, exIndireta };
enum TDAZuIndTipoLeiaute : int { itlSimplificado, itlCompleto, itlRestritoSaldoEstoque };
enum TDAZuIndEstoque : int { estPropInformantePoder, estPropInformanteTerceiros, estPropTerceirosInformante };
// The ordinals run without gaps from ceAWB (0) to ceCOutros (21); inserting a member in the middle
// shifts all those after it.
enum TDAZuConhecEmbarque : int {
    ceAWB, ceMAWB, ceHAWB, ceCOMAT, ceRExpressas, ceEtiqREspressas, ceHrExpressas, ceAV7, ceBL, ceMBL, ceHBL,
    ceCTR, ceDSIC, ceComatBL, ceRWB, ceHRWB, ceTifDta, ceCP2, ceNaoIATA, ceMNaoIATA, ceHNaoIATA, ceCOutros
};
enum TDAZuMedicao : int { medAnalogico, medDigital };
// Members follow the order of the two-letter codes in MovimentoBensToText, so a new one must be
// added at the same position in both places.
enum TDAZuMovimentoBens : int { mbcSI, mbcIM, mbcIA, mbcCI, mbcMC, mbcBA, mbcAT, mbcPE, mbcOT };
// GrupoTensaoToText uses the first and last members as its bounds and writes the ordinal in two
// digits. Inserting a group in the middle would renumber those after it, for example gtB3 from
// "12" to "13".
enum TDAZuGrupoTensao : int {
    gtNenhum, gtA1, gtA2, gtA3, gtA3a, gtA4, gtAS, gtB107, gtB108, gtB209, gtB2Rural, gtB2Irrigacao, gtB3, gtB4a, gtB4b
};
enum TDAZuClasseConsumo : int {
    ccComercial, ccConsumoProprio, ccIluminacaoPublica, ccIndustrial, ccPoderPublico, ccResidencial, ccRural, ccServicoPublico
};
// "None" is 0 here, so a zero-initialised value means no connection type, and TpLigacaoToInt still
// returns it as the number 0.
enum TDAZuTpLigacao : int { tlNenhum, tlMonofasico, tlBifasico, tlTrifasico };
enum TDAZuDispositivo : int { cdaFormSeguranca, cdaFSDA, cdaNFe, cdaFormContinuo, cdaBlocos, cdaJogosSoltos };
enum TDAZuTpAssinante : int { assNenhum, assComercialIndustrial, assPodrPublico, assResidencial, assPublico, assSemiPublico, assOutros };
// The layout numbers these reasons from 01, one above the ordinal: miFinalPeriodo is 0 here and 01
// in H005.
enum TDAZuMotInv : int {
    miFinalPeriodo, miMudancaTributacao, miBaixaCadastral, miRegimePagamento, miDeterminacaoFiscos,
    miControleMercadoriaSujeitaST
};
enum TDAZuMovimentoDIFAL : int { mDifalSemOperacaoICMS, mDifalComOperacaoICMS };
enum TDAZuIndicadorDeducao : int { tidCompensacaoISS, tidBeneficioFiscal, tidDecisaoAdministrativa, tidOutros };
// Shares its code list with TDAZuIndicadorDeducao: ordinals 0 to 2 are written as they are and
// tipOutros (3) as "9".
enum TDAZuIndicadorProcesso : int { tipSefin, tipJusticaFederal, tipJusticaEstadual, tipOutros };
enum TDAZuIndicadorObrigacao : int { tioISSProprio, tioISSSubstituto, tioISSUniprofissionais };
// The undefined member is 0 and is written as an empty field, so a value left at zero raises no
// error in FinalidadeDoceToText.
enum TDAZuFinalidadeEmissaoDocumentoEletronico : int { fedcNaoDefinida, fedcNormal, fedcSubstituicao, fedcNormalComAjuste };
enum TDAZuIndicadorDestinatarioAcessante : int {
    iedaContribuinteICMS, iedaContribuinteIsentoInscricaoCadastroICMS, iedaNaoContribuinte
};
// From the second member on, ordinal and code part: 1, 2 and 3 are written "0", "3" and "4".
enum TDAZuFinEmissaoFaturaEletronica : int { ffcNaoDefinida, ffcNormal, ffcSubstituicao, ffcAjuste };
enum TDAZuTipoFaturamentoDocumentoEletronico : int { tfdeFaturamentoNormal, tfdeFaturamentoCentralizado, tfdeCofaturamento };
enum TDAZuIndicadorFormaPagto : int { fpgPrePago, fpgPosPago };

// C176 COD_MOT_RES: 0 (no motive) or the codes 1 to 6 and 9, stored as their number.
using TDAZuMotivoRessarcimento = int;

} // namespace spedfiscal
