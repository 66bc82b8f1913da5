// The coded fields of the EFD ICMS/IPI registers: one enumeration per code table, first member 0.
#pragma once

#include "sped/common/OpenBlocos.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

enum TDAZuIndPerfil { pfPerfilA, pfPerfilB, pfPerfilC, pfPerfilD, pfNenhum };
enum TDAZuIndAtiv { atIndustrial, atOutros };
enum TDAZuVersaoLeiauteSPEDFiscal {
    vlVersao100, vlVersao101, vlVersao102, vlVersao103, vlVersao104, vlVersao105, vlVersao106,
    vlVersao107, vlVersao108, vlVersao109, vlVersao110, vlVersao111, vlVersao112, vlVersao113,
    vlVersao114, vlVersao115, vlVersao116, vlVersao117, vlVersao118
};
enum TDAZuCodFin { raOriginal, raSubstituto };
enum TDAZuTipoItem {
    tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado, tiSubproduto,
    tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos, tiOutrosInsumos, tiOutras
};
enum TDAZuIndOper { tpEntradaAquisicao, tpSaidaPrestacao };
enum TDAZuIndEmit { edEmissaoPropria, edTerceiros };
enum TDAZuIndPgto { tpVista, tpPrazo, tpOutros, tpSemPagamento, tpNenhum };
enum TDAZuIndFrt {
    tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaRemetente,
    tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum
};
enum TDAZuTipoFreteRedespacho { frSemRedespacho, frPorContaEmitente, frPorContaDestinatario, frOutros, frNenhum };
enum TDAZuOrigemProcesso { opSefaz, opJusticaFederal, opJusticaEstadual, opSecexRFB, opOutros, opNenhum };
enum TDAZuIndTipoOperacaoST { toCombustiveisLubrificantes, toLeasingVeiculos, toRecusadeRecebimento };
enum TDAZuDoctoArrecada { daEstadualArrecadacao, daGNRE };
enum TDAZuTipoTransporte { ttRodoviario, ttFerroviario, ttRodoFerroviario, ttAquaviario, ttDutoviario, ttAereo, ttOutros };
enum TDAZuDoctoImporta { diImportacao, diSimplificadaImport };
enum TDAZuTipoTitulo { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
enum TDAZuIndMovFisica { mfSim, mfNao };
enum TDAZuApuracaoIPI { iaMensal, iaDecendial, iaNenhum };
enum TDAZuTipoBaseMedicamento { bmCalcTabeladoSugerido, bmCalMargemAgregado, bmCalListNegativa, bmCalListaPositiva, bmCalListNeutra };
enum TDAZuTipoProduto { tpSimilar, tpGenerico, tpMarca };
enum TDAZuTipoArmaFogo { tafPermitido, tafRestrito };
enum TDAZuIndVeicOper { tovVendaPConcess, tovFaturaDireta, tovVendaDireta, tovVendaDConcess, tovVendaOutros };
enum TDAZuIndRec { trPropria, trTerceiro };
enum TDAZuTipoVeiculo { tvEmbarcacao, tvEmpuradorRebocador };
enum TDAZuTipoNavegacao { tnInterior, tnCabotagem };
enum TDAZuCodSit {
    sdRegular, sdExtempRegular, sdCancelado, sdCanceladoExtemp, sdDoctoDenegado, sdDoctoNumInutilizada,
    sdFiscalCompl, sdExtempCompl, sdRegimeEspecNEsp
};
enum TDAZuTipoTarifa { tipExp, tipEnc, tipCI, tipOutra };
enum TDAZuNaturezaFrete { nfNegociavel, nfNaoNegociavel };
enum TDAZuIndReceita {
    recServicoPrestado, recCobrancaDebitos, recVendaMerc, recServicoPrePago, recOutrasProprias,
    recTerceiroCoFaturamento, recTerceiroOutras
};
enum TDAZuServicoPrestado { spTelefonia, spComunicacaoDados, spTVAssinatura, spAcessoInternet, spMultimidia, spOutros };
enum TDAZuMovimentoST { mstSemOperacaoST, mstComOperacaoST };
enum TDAZuTipoAjuste { ajDebito, ajCredito };
enum TDAZuOrigemDocto { odPorcessoJudicial, odProcessoAdminist, odPerDcomp, odDocumentoFiscal, odOutros };
enum TDAZuIndProp { piInformante, piInformanteNoTerceiro, piTerceiroNoInformante };
enum TDAZuTipoDocto { docDeclaracaoExportacao, docDeclaracaoSimplesExportacao, docDeclaracaoUnicaExportacao };
enum TDAZuExportacao { exDireta, exIndireta };
enum TDAZuIndTipoLeiaute { itlSimplificado, itlCompleto, itlRestritoSaldoEstoque };
enum TDAZuIndEstoque { estPropInformantePoder, estPropInformanteTerceiros, estPropTerceirosInformante };
enum TDAZuConhecEmbarque {
    ceAWB, ceMAWB, ceHAWB, ceCOMAT, ceRExpressas, ceEtiqREspressas, ceHrExpressas, ceAV7, ceBL, ceMBL, ceHBL,
    ceCTR, ceDSIC, ceComatBL, ceRWB, ceHRWB, ceTifDta, ceCP2, ceNaoIATA, ceMNaoIATA, ceHNaoIATA, ceCOutros
};
enum TDAZuMedicao { medAnalogico, medDigital };
enum TDAZuMovimentoBens { mbcSI, mbcIM, mbcIA, mbcCI, mbcMC, mbcBA, mbcAT, mbcPE, mbcOT };
enum TDAZuGrupoTensao {
    gtNenhum, gtA1, gtA2, gtA3, gtA3a, gtA4, gtAS, gtB107, gtB108, gtB209, gtB2Rural, gtB2Irrigacao, gtB3, gtB4a, gtB4b
};
enum TDAZuClasseConsumo {
    ccComercial, ccConsumoProprio, ccIluminacaoPublica, ccIndustrial, ccPoderPublico, ccResidencial, ccRural, ccServicoPublico
};
enum TDAZuTpLigacao { tlNenhum, tlMonofasico, tlBifasico, tlTrifasico };
enum TDAZuDispositivo { cdaFormSeguranca, cdaFSDA, cdaNFe, cdaFormContinuo, cdaBlocos, cdaJogosSoltos };
enum TDAZuTpAssinante { assNenhum, assComercialIndustrial, assPodrPublico, assResidencial, assPublico, assSemiPublico, assOutros };
enum TDAZuMotInv {
    miFinalPeriodo, miMudancaTributacao, miBaixaCadastral, miRegimePagamento, miDeterminacaoFiscos,
    miControleMercadoriaSujeitaST
};
enum TDAZuMovimentoDIFAL { mDifalSemOperacaoICMS, mDifalComOperacaoICMS };
enum TDAZuIndicadorDeducao { tidCompensacaoISS, tidBeneficioFiscal, tidDecisaoAdministrativa, tidOutros };
enum TDAZuIndicadorProcesso { tipSefin, tipJusticaFederal, tipJusticaEstadual, tipOutros };
enum TDAZuIndicadorObrigacao { tioISSProprio, tioISSSubstituto, tioISSUniprofissionais };
enum TDAZuFinalidadeEmissaoDocumentoEletronico { fedcNaoDefinida, fedcNormal, fedcSubstituicao, fedcNormalComAjuste };
enum TDAZuIndicadorDestinatarioAcessante {
    iedaContribuinteICMS, iedaContribuinteIsentoInscricaoCadastroICMS, iedaNaoContribuinte
};
enum TDAZuFinEmissaoFaturaEletronica { ffcNaoDefinida, ffcNormal, ffcSubstituicao, ffcAjuste };
enum TDAZuTipoFaturamentoDocumentoEletronico { tfdeFaturamentoNormal, tfdeFaturamentoCentralizado, tfdeCofaturamento };
enum TDAZuIndicadorFormaPagto { fpgPrePago, fpgPosPago };

// C176 COD_MOT_RES: 0 (no motive) or the codes 1 to 6 and 9, stored as their number.
using TDAZuMotivoRessarcimento = int;

} // namespace spedfiscal
