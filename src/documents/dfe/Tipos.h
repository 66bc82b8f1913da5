// Enumerations shared by the fiscal document models and their XML writers and readers.
#pragma once

namespace dfe {

// Every enumeration has a fixed underlying type: a code read or cast from a number outside its
// table (which the converters then refuse with a message) is a value the type can hold.

// Field types of TGerador::wCampo and TLeitor::rCampo.
enum TpcnTipoCampo : int {
    // The ordinal says nothing about the number of decimals: tcDe2 is 5 and tcDe8 is 11, tcDe10
    // follows at 12, and tcDe1 stands near the end at 22. Use a switch or a table, not arithmetic
    // on the value.
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64,
    tcDe1, tcDatBol
};

enum TpcnFormatoGravacao : int { fgXML, fgTXT };

// When a writer writes the signature block: always, never, only when signed, only when not.
enum TpcnTagAssinatura : int { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

enum TpcnTipoImpressao : int { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };

// Ordinals start at 0 while the tpEmis codes of the documents start at 1: teNormal is 0 for code 1
// and teOffLine is 8 for code 9. A plain cast would write the wrong code. The te prefix is shared
// with TpcnTpEvento, and as both enumerations are unscoped in one namespace, their names must not
// collide.
enum TpcnTipoEmissao : int {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

enum TpcnTipoAmbiente : int { taProducao, taHomologacao };

enum TpcnProcessoEmissao : int {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};

// The ordinals from oeNacional to oeNacionalConteudoImportacaoSuperior70 equal the origin codes 0
// to 8. oeVazio comes last, at 10, so a zero-initialised field means national goods and not an
// empty one.
enum TpcnOrigemMercadoria : int {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo, oeVazio
};

// The empty value comes first here, at ordinal 0, unlike TpcnCSTIcms and TpcnOrigemMercadoria,
// where 0 is a real code.
enum TpcnCSOSNIcms : int {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
    csosn500, csosn900
};

// The order is not that of the codes: cst90 is 13, cstVazio is 17, and cst02 is 21. Comparing
// values with < or looping over a range of codes gives no meaningful result, and an insertion in
// the middle shifts every later ordinal.
enum TpcnCSTIcms : int {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60, cst02, cst15,
    cst53, cst61, cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74
};

// Ordinals are consecutive although the codes have gaps: pis09 is 8 and pis49 is 9. The list runs
// parallel to TpcnCstCofins, so the same code has the same ordinal in both.
enum TpcnCstPis : int {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53,
    pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72,
    pis73, pis74, pis75, pis98, pis99
};

enum TpcnCstCofins : int {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53,
    cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72,
    cof73, cof74, cof75, cof98, cof99
};

enum TpcteTipoRodado : int { trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros };

enum TpcteTipoCarroceria : int { tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider };

enum TpcnRegTrib : int { RTSimplesNacional, RTRegimeNormal };

// "None" is the last value, so zero initialisation selects RTISSMicroempresaMunicipal; a field
// without a regime must be set to RTISSNenhum explicitly.
enum TpcnRegTribISSQN : int {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
    RTISSMEI, RTISSMEEPP, RTISSNenhum
};

// Yes is 0 and no is 1, as in TpcnindIncentivo and TIndicador. Compare with the enumerator: a bare
// if on the value is true for "no".
enum TpcnindRatISSQN : int { irSim, irNao };

enum TpcnindRegra : int { irArredondamento, irTruncamento };

// The ordinals drift from the tPag codes: mpCreditoLoja is 4 for code 05, the next,
// mpValeAlimentacao, is 5 for code 10, and mpOutros is 15 for code 99.
enum TpcnCodigoMP : int {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao,
    mpValeRefeicao, mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario,
    mpPagamentoInstantaneo, mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros
};

enum TpcnUnidTransp : int { utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros };

enum TpcnUnidCarga : int { ucContainer, ucULD, ucPallet, ucOutros };

// The third value has ordinal 2, whereas the indIEDest code for a non-contributor is 9.
enum TpcnindIEDest : int { inContribuinte, inIsento, inNaoContribuinte };

enum TpcnindIncentivo : int { iiSim, iiNao };

enum TpcteProp : int { tpTACAgregado, tpTACIndependente, tpOutros };

enum TUnidMed : int { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };

enum TSituacaoDFe : int { snAutorizado, snDenegado, snCancelado, snEncerrado };

enum TpcteModal : int { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };

enum TTipoNavegacao : int { tnInterior, tnCabotagem };

enum TtpIntegra : int { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

enum TIndicador : int { tiSim, tiNao };

// Adds an unset state at 0, which moves yes to 1 and no to 2; a cast from TIndicador would turn
// its yes into tieNenhum.
enum TIndicadorEx : int { tieNenhum, tieSim, tieNao };

enum TpcnTipoNFe : int { tnEntrada, tnSaida };

enum TpcnTamanhoPapel : int { tpA4, tpA4_2vias, tpA5 };

enum TPosRecibo : int { prCabecalho, prRodape, prEsquerda };

enum TPosReciboLayout : int { prlPadrao, prlBarra };

// Grouped by document: NF-e 0 to 3, CT-e 4 to 7, MDF-e 8 to 10, BP-e 11 to 13, then GTV-e.
enum TSchemaDFe : int {
    schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
    schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
    schprocEventoBPe, schprocGTVe
};

// Event kinds of NF-e, CT-e and MDF-e; the order is the order of the event-code table.
enum TpcnTpEvento : int {
    // teNaoMapeado is 0, so a zero-initialised kind counts as unmapped. A kind added in the middle
    // would shift all later ones against the code table; add it to both at the same position.
    // Names that differ only by a trailing 2, such as teMDFeCancelado and teMDFeCancelado2, are
    // separate entries.
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
    teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC,
    teInclusaoCondutor, teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe,
    teRegistroCTe, teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado,
    teMDFeCancelado, teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1,
    teCanPedProrrog2, teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
    teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado,
    tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque, teMDFeCancelado2,
    teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
    teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC, teLiberacaoPrazoCanc,
    teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega,
    teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste,
    teLiberacaoPrazoCancelado, tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco,
    teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe, teComprEntregaCTe,
    teCancComprEntregaCTe, teConfirmaServMDFe, teAlteracaoPagtoServMDFe, teCancPrestDesacordo,
    teInsucessoEntregaCTe, teCancInsucessoEntregaCTe, teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe, teConcFinanceira, teCancConcFinanceira, teRegistroPassagemMDFe
};

} // namespace dfe
