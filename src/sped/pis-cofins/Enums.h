// The coded fields of the EFD Contribuições registers: one enumeration per code table, first
// member 0, in the order of the layout's tables.
#pragma once

#include "sped/common/OpenBlocos.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Every enumeration has a fixed underlying type: a code read or cast from a number outside its
// table (which the converters then refuse with a message) is a value the type can hold.

enum TDAZuCodVer : int { vlVersao100, vlVersao101, vlVersao200, vlVersao201, vlVersao202, vlVersao310, vlVersao320 };
// Members are unscoped, so their names land in the namespace itself and must differ across all the
// enumerations here; that is why each carries a prefix.
enum TDAZuTipoEscrit : int { tpEscrOriginal, tpEscrRetificadora };
// The "none" member closes the list at ordinal 5. A zero-initialised value therefore means
// indSitAbertura, and a field without a special situation has to be set to indNenhum explicitly.
enum TDAZuIndSitEsp : int { indSitAbertura, indSitCisao, indSitFusao, indSitIncorporacao, indSitEncerramento, indNenhum };
// The two SCP members repeat the general company and the cooperative three places further on:
// indNatPJSocEmpresariaGeral is 0 and its SCP form 3, indNatPJSocCooperativa is 1 and its SCP form
// 4.
enum TDAZuIndNatPJ : int {
    indNatPJSocEmpresariaGeral, indNatPJSocCooperativa, indNatPJEntExclusivaFolhaSal, indNatPJSocEmpresariaGeralSCP,
    indNatPJSocCooperativaSCP, indNatPJSocContaParticante, indNatPJNenhum
};
enum TDAZuIndAtiv : int {
    indAtivIndustrial, indAtivPrestadorServico, indAtivComercio, indAtivoFincanceira, indAtivoImobiliaria, indAtivoOutros
};
enum TDAZuCodIncTrib : int { codEscrOpIncNaoCumulativo, codEscrOpIncCumulativo, codEscrOpIncAmbos };
enum TDAZuIndAproCred : int { indMetodoApropriacaoDireta, indMetodoDeRateioProporcional };
enum TDAZuCodTipoCont : int { codIndTipoConExclAliqBasica, codIndTipoAliqEspecificas };
enum TDAZuIndRegCum : int { codRegimeCaixa, codRegimeCompetEscritConsolidada, codRegimeCompetEscritDetalhada };
enum TDAZuTipoItem : int {
    tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado, tiSubproduto,
    tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos, tiOutrosInsumos, tiOutras
};
// With "has none" at 0, each table's ordinal equals its Roman numeral: codIndTabVII is 7 and
// codIndiTabXII is 12. A member inserted in the middle would break that match.
enum TDAZuIndCodIncidencia : int {
    codIndiTabNaoTem, codIndTabI, codIndTabII, codIndTabIII, codIndTabIV, codIndTabV, codIndTabVI, codIndTabVII,
    codIndTabVIII, codIndTabIX, codIndTabX, codIndTabXI, codIndiTabXII
};
enum TDAZuNaturezaConta : int { ncgAtivo, ncgPassivo, ncgLiquido, ncgResultado, ncgCompensacao, ncgOutras };
enum TDAZuIndCTA : int { indCTASintetica, indCTAnalitica };
enum TDAZuTabCodAjBaseCalcContrib : int {
    tcaVendasCanceladas, tcaDevolucoesVendas, tcaICMSaRecolher, tcaOutrVlrsDecJudicial, tcaOutrVlrsSemDecJudicial
};
enum TDAZuIndicadorApropAjuste : int { iaaRefPisCofins, iaaUnicaPISPasep, iaaRefUnicaCofins };

// The CST of PIS and of COFINS share their 34 codes (table 4.3.3 and 4.3.4).
#define SPED_CST_PIS_COFINS(P)                                                                                         \
    P##ValorAliquotaNormal, P##ValorAliquotaDiferenciada, P##QtdeAliquotaUnidade, P##MonofaticaAliquotaZero,          \
        P##ValorAliquotaPorST, P##AliquotaZero, P##IsentaContribuicao, P##SemIncidenciaContribuicao,                  \
        P##SuspensaoContribuicao, P##OutrasOperacoesSaida, P##OperCredExcRecTribMercInt,                              \
        P##OperCredExcRecNaoTribMercInt, P##OperCredExcRecExportacao, P##OperCredRecTribNaoTribMercInt,               \
        P##OperCredRecTribMercIntEExportacao, P##OperCredRecNaoTribMercIntEExportacao,                                \
        P##OperCredRecTribENaoTribMercIntEExportacao, P##CredPresAquiExcRecTribMercInt,                               \
        P##CredPresAquiExcRecNaoTribMercInt, P##CredPresAquiExcExcRecExportacao, P##CredPresAquiRecTribNaoTribMercInt, \
        P##CredPresAquiRecTribMercIntEExportacao, P##CredPresAquiRecNaoTribMercIntEExportacao,                        \
        P##CredPresAquiRecTribENaoTribMercIntEExportacao, P##OutrasOperacoes_CredPresumido, P##OperAquiSemDirCredito, \
        P##OperAquiComIsensao, P##OperAquiComSuspensao, P##OperAquiAliquotaZero,                                      \
        P##OperAqui_SemIncidenciaContribuicao, P##OperAquiPorST, P##OutrasOperacoesEntrada, P##OutrasOperacoes,       \
        P##Nenhum
// Ordinals run from 0 (stpisValorAliquotaNormal) to 33 (stpisNenhum). They are positions in the
// list, so a code has to be looked up by position, as CodigoTabela does, and not printed from the
// number.
enum TDAZuCstPis : int { SPED_CST_PIS_COFINS(stpis) };
// Comes from the same macro as the PIS list, so equal situations have equal ordinals in both. The
// types stay distinct, and moving a value from one to the other needs a cast.
enum TDAZuCstCofins : int { SPED_CST_PIS_COFINS(stcofins) };
#undef SPED_CST_PIS_COFINS

// A shorter list with positions of its own: the zero rate is 1 here but 5 in TDAZuCstPis and
// TDAZuCstCofins, so a cast between them would change the situation.
enum TDAZuCstPisCofins : int {
    stpiscofinsOperTribuComAliqBasica, stpiscofinsOperTribuAliqZero, stpiscofinsOperIsentaContribuicao,
    stpiscofinsOperSemIncidenciaContribuicao, stpiscofinsOperComSuspensaoContribuicao,
    stpiscofinsOutrasOperacoesSaida, stpiscofinsOutrasDespesas, stpiscofinsNenhum
};
// opNenhum is 3 and not 0; TRegistroProcesso starts at opJusticaFederal, so a process without an
// origin must say so itself.
enum TDAZuOrigemProcesso : int { opJusticaFederal, opSecexRFB, opOutros, opNenhum };
// Not interchangeable with TDAZuCodSit below: cancelled is 1 here and 2 there.
enum TDAZuCodSitF : int { csffRegular, csfCancelado, csfOutros };
enum TDAZuCodSit : int {
    sdfRegular, sdfExtRegular, sdfCancelado, sdfExtCancelado, sdfDenegado, sdfInutilizado, sdfComplementar,
    sdfExtComplementar, sdfEspecial
};
enum TDAZuIndOper : int { itoContratado, itoPrestado };
// TDAZuIndEmit and TDAZuEmitente both put own issue at 0 and third parties at 1, but they are
// separate types and do not convert to each other implicitly.
enum TDAZuIndEmit : int { iedfProprio, iedfTerceiro };
enum TDAZuEmitente : int { edEmissaoPropria, edTerceiros };
enum TDAZuIndTipoOper : int { tpEntradaAquisicao, tpSaidaPrestacao };
// tpSemPagamento (2) states that there is no payment, while tpNenhum (3) is the separate "none"
// entry; the two must not be merged.
enum TDAZuIndPgto : int { tpVista, tpPrazo, tpSemPagamento, tpNenhum };
enum TDAZuLocalExecServico : int { lesExecutPais, lesExecutExterior };
// Here the empty member comes first, so a zero-initialised field has no credit base, and the real
// bases count from 1 (bccAqBensRevenda) to 18 (bccEstoqueAberturaBens).
enum TDAZuNatBcCred : int {
    bccVazio, bccAqBensRevenda, bccAqBensUtiComoInsumo, bccAqServUtiComoInsumo, bccEnergiaEletricaTermica,
    bccAluguelPredios, bccAluguelMaqEquipamentos, bccArmazenagemMercadoria, bccConArrendamentoMercantil,
    bccMaqCredDepreciacao, bccMaqCredAquisicao, bccAmortizacaoDepreciacaoImoveis, bccDevolucaoSujeita,
    bccOutrasOpeComDirCredito, bccAtTransporteSubcontratacao, bccAtImobCustoIncorrido, bccAtImobCustoOrcado,
    bccAtPresServ, bccEstoqueAberturaBens
};
// Unlike TDAZuNatBcCred, the empty member is last: a field left at zero reads as
// opcMercadoInterno, not as empty.
enum TDAZuIndOrigCred : int { opcMercadoInterno, opcImportacao, opcVazio };
enum TDAZuIndEscrituracao : int { IndEscriConsolidado, IndEscriIndividualizado };
enum TDAZuIndFrt : int {
    tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaEmitente,
    tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum
};
enum TDAZuDoctoImporta : int { diImportacao, diSimplificadaImport };
enum TDAZuIndMovFisica : int { mfSim, mfNao };
enum TDAZuApuracaoIPI : int { iaMensal, iaDecendial, iaVazio };
// Seven entry situations (0 to 6) are followed by seven exit situations (7 to 13) in matching
// order, so an exit is its entry plus 7: stipiEntradaIsenta is 2 and stipiSaidaIsenta 9.
// stipiVazio closes the list at 14.
enum TDAZuCstIpi : int {
    stipiEntradaRecuperacaoCredito, stipiEntradaTributradaZero, stipiEntradaIsenta, stipiEntradaNaoTributada,
    stipiEntradaImune, stipiEntradaComSuspensao, stipiOutrasEntradas, stipiSaidaTributada, stipiSaidaTributadaZero,
    stipiSaidaIsenta, stipiSaidaNaoTributada, stipiSaidaImune, stipiSaidaComSuspensao, stipiOutrasSaidas, stipiVazio
};
enum TDAZuNaturezaFrtContratado : int {
    nfcVendaOnusEstVendedor, nfcVendaOnusAdquirente, nfcCompraGeraCred, nfcCompraNaoGeraCred, nfcTransfAcabadosPJ,
    nfcTransfNaoAcabadosPJ, nfcOutras
};
enum TDAZuIndRec : int {
    irPropServPrestados, irPropCobDebitos, irPropServPrePagAnterior, irPropServPrePagAtual,
    irPropServOutrosComunicacao, irCFaturamento, irServAFaturar, irNaoAcumulativa, irTerceiros, irOutras
};
enum TDAZuIndTpOperacaoReceita : int { indRepCustosDespesasEncargos, indRepReceitaAuferida, indRepReceitaNaoAuferida };
enum TDAZuIdentBemImob : int {
    iocEdificacoesBenfeitorias, iocInstalacoes, iocMaquinas, iocEquipamentos, iocVeiculos, iocOutros
};
enum TDAZuIndUtilBemImob : int { ubiProducaoBensDestinadosVenda, ubiPrestacaoServicos, ubiLocacaoTerceiros, ubiOutros };
// The order does not follow the length of the term: inr6Meses is 4, after inr48Meses at 3.
// Ordinals must not be compared to find the longer term.
enum TDAZuIndNrParc : int { inrIntegral, inr12Meses, inr24Meses, inr48Meses, inr6Meses, inrOutra };
// Differs from TDAZuIndRec just by the underscore, yet it is another list: "others" is 5 here and
// 9 there.
enum TDAZuInd_Rec : int { crCliente, crAdministradora, crTituloDeCredito, crDocumentoFiscal, crItemVendido, crOutros };
enum TDAZuIndNatRetFonte : int {
    indRetOrgAutarquiasFundFederais, indRetEntAdmPublicaFederal, indRetPesJuridicasDireitoPri,
    indRecolhimentoSociedadeCoop, indRetFabricanteMaqVeiculos, indOutrasRetencoes
};
enum TDAZuIndOrigemDiversas : int {
    indCredPreMed, indCredAdmRegCumulativoBeb, indContribSTZFM, indSTNaoOCFatoGeradorPres, indOutrasDeducoes
};
enum TDAZuIndNatDeducao : int { indNaoAcumulativa, indAcumulativa };
// Three groups by prefix: ccRTMI at 0 to 8, ccRNTMI at 9 to 16 and ccRE at 17 to 25. They are not
// the same shape, since ccRTMIAtivImobiliaria and ccREPreAgroindustriaPCR have no counterpart in
// the other groups. Adding a fixed step to change group fails: importação goes 6, 15, 24, but
// outros goes 8, 16, 25.
enum TDAZuCodCred : int {
    ccRTMIAliqBasica, ccRTMIAliqDiferenciada, ccRTMIAliqUnidProduto, ccRTMIEstAbertura, ccRTMIAquiEmbalagem,
    ccRTMIPreAgroindustria, ccRTMIImportacao, ccRTMIAtivImobiliaria, ccRTMIOutros, ccRNTMIAliqBasica,
    ccRNTMIAliqDiferenciada, ccRNTMIAliqUnidProduto, ccRNTMIEstAbertura, ccRNTMIAquiEmbalagem,
    ccRNTMIPreAgroindustria, ccRNTMIImportacao, ccRNTMIOutros, ccREAliqBasica, ccREAliqDiferenciada,
    ccREAliqUnidProduto, ccREEstAbertura, ccREAquiEmbalagem, ccREPreAgroindustria, ccREPreAgroindustriaPCR,
    ccREImportacao, ccREOutros
};
enum TDAZuIndCredOri : int { icoOperProprias, icoEvenFusaoCisao };
enum TDAZuIndDescCred : int { idcTotal, idcParcial };
enum TDAZuCodAj : int {
    codAjAcaoJudicial, codAjProAdministrativo, codAjLegTributaria, codAjEspRTI, codAjOutrasSituacaoes, codAjEstorno,
    codAjCPRBAdocaoRegCaixa, codAjCPRBDiferValRecPer, codAjCPRBAdicValDifPerAnt
};
// Zero is the reduction, so an adjustment whose indicator was left at zero lowers the amount.
enum TDAZuIndAJ : int { indAjReducao, indAjAcressimo };
// The cumulative members sit 6 places after their non-cumulative ones (ccNaoAcumAliqBasica 0,
// ccAcumAliqBasica 6), with the two ST members between them at 4 and 5. The cc prefix is shared
// with TDAZuCodCred, so a new name must be free in both lists.
enum TDAZuCodCont : int {
    ccNaoAcumAliqBasica, ccNaoAcumAliqDiferenciada, ccNaoAcumAliqUnidProduto, ccNaoAcumAliqBasicaAtivImobiliaria,
    ccApuradaPorST, ccApuradaPorSTManaus, ccAcumAliqBasica, ccAcumAliqDiferenciada, ccAcumAliqUnidProduto,
    ccAcumAliqBasicaAtivImobiliaria, ccApuradaAtivImobiliaria, ccApuradaSCPNaoCumulativa, ccApuradaSCPCumulativa,
    ccPISPasepSalarios
};
enum TDAZuIndTipCoop : int { itcProdAgropecuaria, itcConsumo, itcCredito, itcEletRural, itcTransCargas, itcMedicos, itcOutras };
enum TDAZuNatCredDesc : int { ncdAliqBasica, ncdAliqDiferenciada, ncdAliqUnidProduto, ncdPresAgroindustria };

// ICMS tax situations: none, then origins 0 to 8 each with situations 00 ... 90, then the
// simplified national regime and the single-phase fuel codes.
#define SPED_CST_ICMS_ORIGEM(P)                                                                                        \
    P##TributadaIntegralmente, P##TributadaComCobracaPorST, P##ComReducao, P##IsentaComCobracaPorST, P##Isenta,       \
        P##NaoTributada, P##Suspensao, P##Diferimento, P##CobradoAnteriormentePorST, P##ComReducaoPorST, P##Outros
// Pastes the origin digit into the names: 3 gives csticms300 to csticms390, eleven members in the
// same situation order as the worded macro above. The argument must be a literal digit, because ##
// joins it without expanding it first.
#define SPED_CST_ICMS_NUMERO(O)                                                                                        \
    csticms##O##00, csticms##O##10, csticms##O##20, csticms##O##30, csticms##O##40, csticms##O##41, csticms##O##50,    \
        csticms##O##51, csticms##O##60, csticms##O##70, csticms##O##90
// The ordinal of an origin's situation is 1 + 11 x origin + position in the group. Origin 2,
// exempt (position 4) is 1 + 22 + 4 = 27, and csticms540 is 1 + 55 + 4 = 60. Both macros must keep
// eleven entries in one order, or later origins shift.
enum TDAZuCstIcms : int {
    // Takes 0, so a zero-initialised field has no ICMS situation; the PIS and COFINS lists have
    // theirs at the end instead.
    sticmsNenhum,
    SPED_CST_ICMS_ORIGEM(sticms),
    SPED_CST_ICMS_ORIGEM(sticmsEstrangeiraImportacaoDireta),
    SPED_CST_ICMS_ORIGEM(sticmsEstrangeiraAdqMercInt),
    // From origin 3 on the members are named by number, with the prefix csticms instead of sticms;
    // the count simply goes on, from 34 for csticms300 to 99 for csticms890.
    SPED_CST_ICMS_NUMERO(3), SPED_CST_ICMS_NUMERO(4), SPED_CST_ICMS_NUMERO(5), SPED_CST_ICMS_NUMERO(6),
    SPED_CST_ICMS_NUMERO(7), SPED_CST_ICMS_NUMERO(8),
    // The simplified regime has no origin in its names: its ten members take 100 to 109.
    sticmsSimplesNacionalTributadaComPermissaoCredito, sticmsSimplesNacionalTributadaSemPermissaoCredito,
    sticmsSimplesNacionalIsencaoPorFaixaReceitaBruta, sticmsSimplesNacionalTributadaComPermissaoCreditoComST,
    sticmsSimplesNacionalTributadaSemPermissaoCreditoComST, sticmsSimplesNacionalIsencaoPorFaixaReceitaBrutaComST,
    sticmsSimplesNacionalImune, sticmsSimplesNacionalNaoTributada, sticmsSimplesNacionalCobradoAnteriormentePorST,
    sticmsSimplesNacionalOutros,
    // The single-phase fuel members close the list at 110 to 113, after the simplified regime, so
    // they lie outside the eleven-per-origin arithmetic.
    sticmsTributacaoMonofasicaPropriaCombustives, sticmsTributacaoMonofasicaPropriacomRetencaoCombustiveis,
    sticmsTributacaoMonofasicaRecolhimentoDiferidoCombustiveis,
    sticmsTributacaoMonofasicaCombustiveisCobradoAnteriormente
};
#undef SPED_CST_ICMS_ORIGEM
#undef SPED_CST_ICMS_NUMERO

} // namespace spedpiscofins
