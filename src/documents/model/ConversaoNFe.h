// Enumerations of the NF-e/NFC-e fields, services, schemas and versions, with their code converters.
#pragma once

#include "documents/dfe/Conversao.h"

#include <QString>

#include <cstdint>

namespace docfiscal {

// Gives the NF-e and NFC-e model its fixed sets of values and the functions that turn them into
// code texts and back. Text read from a document goes through a StrTo function to become a value,
// and the matching ToStr function gives the text to write. Further functions give wording for
// print and link services to schemas and versions to numbers. Most enumerators just count from 0
// in order of declaration, and that number need not be the code in the XML, so use the converters,
// not casts. The enums are unscoped: their values share the namespace, and a repeated name does
// not compile.
enum TpcnIndicadorPagamento : int { ipVista, ipPrazo, ipOutras, ipNenhum };
// The none value is simply the next number here, 4, and not 255 as in the ST enum below. The order
// differs too: 0 is dbiMargemValorAgregado here and dbisPrecoTabelado there, so a cast between the
// two changes the meaning.
enum TpcnDeterminacaoBaseIcms : int { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
// 255 marks the fields that were not informed (the empty code).
enum TpcnDeterminacaoBaseIcmsST : std::uint8_t {
    // The numbers run from 0 to 6 and then jump to 255. A zeroed variable therefore means
    // dbisPrecoTabelado, a real choice, and a field that was not informed has to be set to
    // dbisNenhum explicitly.
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado,
    dbisPauta, dbisValordaOperacao, dbisNenhum = 255
};
// The reasons take 0 to 13 and mdiNenhum stands apart at 255, so a new reason can go after
// mdiSolicitadoFisco without moving any existing number. mdiOutros is 8, in the middle of the
// list, and must not be taken for its end.
enum TpcnMotivoDesoneracaoICMS : std::uint8_t {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco, mdiNenhum = 255
};
enum TpcnCstIpi : int {
    // The order is not that of the digits in the names: ipi00, ipi49, ipi50 and ipi99 are 0 to 3,
    // and ipi01 only follows as 4. Casting the number 1 would give ipi49, so a code has to go
    // through StrToCSTIpi.
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
enum TpcnIndicadorProcesso : int { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ, ipOutros };
enum TpcnCRT : int { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
enum TpcnIndicadorTotal : int { itSomaTotalNFe, itNaoSomaTotalNFe };
// The empty value comes first, so a zeroed field means "not informed". Enums such as
// TpcnIndicadorPagamento, where the none value comes last, need it set by hand.
enum TpcnECFModRef : int { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TpcnISSQNcSitTrib : int {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};
enum TpcnDestinoOperacao : int { doInterna, doInterestadual, doExterior };
enum TpcnConsumidorFinal : int { cfNao, cfConsumidorFinal };
enum TpcnPresencaComprador : int {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros
};
enum TpcnFormaPagamento : int {
    // fpOutro is 17 and three more forms follow it, up to fpFalhaHardware at 20. A loop or range
    // test that ends at fpOutro would leave those three out.
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro,
    fpPagamentoInstantaneoEstatico, fpCreditoEmLojaPorDevolucao, fpFalhaHardware
};
enum TpcnBandeiraCartao : std::uint8_t {
    // The brands take 0 to 27, with bcOutros as the last, and bcNenhum is 255. Counting up to
    // bcNenhum would run through 28 to 254, which name no brand.
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
    bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
    bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros,
    bcNenhum = 255
};
enum TpcnTipoViaTransp : int {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};
enum TpcnTipoIntermedio : int { tiContaPropria, tiContaOrdem, tiEncomenda };
// The prefix ii is shared with TindIntermed and TindImport, so it does not tell which enum a value
// belongs to: iiExigivel, iiSemOperacao and iiNacional are all 0.
enum TpcnindISS : int {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
enum TpcnTipoAutor : int { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
enum TpcnIndOperacao : int { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
// Three states, not a yes or no: ispPISSTNaoCompoe is 1 and ispPISSTCompoe is 2, so both count as
// true in a plain condition. Compare with the named value. TIndSomaCOFINSST follows the same
// order.
enum TIndSomaPISST : int { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum TIndSomaCOFINSST : int { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
// Credit and debit notes (5, 6) came with the 4.00 schema's later notes; without them a received
// credit note would read as a normal one and be written back as such.
enum TpcnFinalidadeNFe : int { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnNotaCredito, fnNotaDebito };
enum TpcnTipoOperacao : int { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TpcnCondicaoVeiculo : int { cvAcabado, cvInacabado, cvSemiAcabado };
enum TpcnTipoArma : int { taUsoPermitido, taUsoRestrito };
// ieNenhum is 2 and ieRelevante is 0, so a field left at zero would state a relevant scale instead
// of nothing.
enum TpcnIndEscala : int { ieRelevante, ieNaoRelevante, ieNenhum };
enum TpcnModalidadeFrete : int {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
// taNaoInformar is 2, so a plain truth test would take "not informed" for a permission. Compare
// with taPermite.
enum TAutorizacao : int { taNaoPermite, taPermite, taNaoInformar };
enum TindIntermed : int { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
// taNenhum belongs to this enum alone, although TpcnTipoAutor, TpcnTipoArma and TAutorizacao use
// the same prefix. Assigning it to one of those does not compile without a cast.
enum TtpAto : int { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS };
enum TindImport : int { iiNacional, iiImportado };
enum TmotRedAdRem : int { motTranspColetivo, motOutros };
enum TtpMotivo : int { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum TtpGuia : int { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };
// Yes comes first and is 0, no is 1, the reverse of a bool. A plain condition on the value would
// be true for iirNao, so compare by name.
enum TpcnindISSRet : int { iirSim, iirNao };

// Settings and printing choices without code texts.
enum TpcnPercentualTributos : int { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TpcnImprimeDescAcrescItem : int { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor : int { iuComercial, iuTributavel, iuComercialETributavel };
enum TpcnInformacoesDePagamento : int { eipNunca, eipAdicionais, eipQuadro };
enum TForcarGeracaoTag : int { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum TStatusDAZuNFe : int {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

// Services, schemas, layout versions and document models.
enum TLayOut : int {
    // A value stands for one service: LayOutToServico gives its text, ServicoToLayOut reads that
    // text back, and LayOutToSchema leads on to the schema.
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
    LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
    LayNFCeEPEC, LayNFeURLQRCode, LayURLConsultaNFe, LayURLConsultaNFCe
};
enum TSchemaNFe : int {
    // The spelling of these names matters beyond the code, letter case included, because
    // SchemaNFeToStr gives the name without its prefix: schconsStatServ becomes "consStatServ".
    // schErro is 0, so a zeroed variable names no real schema.
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
    schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira,
    schCancConcFinanceira
};
// Declared from the oldest to the newest, so values can be compared by order: ve310 < ve400 holds.
// A new version has to keep that order.
enum TpcnVersaoDF : int { ve200, ve300, ve310, ve400 };
enum TpcnVersaoQrCode : int { veqr000, veqr100, veqr200 };
enum TpcnModeloDF : int { moNFe, moNFCe };

// Field converters: code text of a value, and the value of a code text (letter case ignored, the
// last matching entry wins; no match: ok false and the table's first value).
#define DECLARA_CONVERSOR(Tipo, ParaTexto, DeTexto)                                                \
    QString ParaTexto(Tipo v);                                                                     \
    Tipo DeTexto(bool &ok, const QString &s);

// Each line declares a pair, here IndicadorPagamentoToStr and StrToIndicadorPagamento. Test ok
// before using the value read, since the fallback is an ordinary value of the enum and looks like
// a real answer. The macro brings its own semicolons, so the lines end without one.
DECLARA_CONVERSOR(TpcnIndicadorPagamento, IndicadorPagamentoToStr, StrToIndicadorPagamento)
DECLARA_CONVERSOR(TpcnDeterminacaoBaseIcms, DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms)
DECLARA_CONVERSOR(TpcnDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST)
DECLARA_CONVERSOR(TpcnMotivoDesoneracaoICMS, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS)
DECLARA_CONVERSOR(TpcnCstIpi, CSTIpiToStr, StrToCSTIpi)
DECLARA_CONVERSOR(TpcnIndicadorProcesso, IndicadorProcessoToStr, StrToIndicadorProcesso)
DECLARA_CONVERSOR(TpcnCRT, CRTToStr, StrToCRT)
DECLARA_CONVERSOR(TpcnIndicadorTotal, IndicadorTotalToStr, StrToIndicadorTotal)
DECLARA_CONVERSOR(TpcnECFModRef, ECFModRefToStr, StrToECFModRef)
DECLARA_CONVERSOR(TpcnISSQNcSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib)
DECLARA_CONVERSOR(TpcnDestinoOperacao, DestinoOperacaoToStr, StrToDestinoOperacao)
DECLARA_CONVERSOR(TpcnConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal)
DECLARA_CONVERSOR(TpcnPresencaComprador, PresencaCompradorToStr, StrToPresencaComprador)
DECLARA_CONVERSOR(TpcnFormaPagamento, FormaPagamentoToStr, StrToFormaPagamento)
DECLARA_CONVERSOR(TpcnBandeiraCartao, BandeiraCartaoToStr, StrToBandeiraCartao)
DECLARA_CONVERSOR(TpcnTipoViaTransp, TipoViaTranspToStr, StrToTipoViaTransp)
DECLARA_CONVERSOR(TpcnTipoIntermedio, TipoIntermedioToStr, StrToTipoIntermedio)
DECLARA_CONVERSOR(TpcnindISS, IndISSToStr, StrToIndISS)
DECLARA_CONVERSOR(TpcnTipoAutor, TipoAutorToStr, StrToTipoAutor)
DECLARA_CONVERSOR(TpcnIndOperacao, IndOperacaoToStr, StrToIndOperacao)
DECLARA_CONVERSOR(TIndSomaPISST, IndSomaPISSTToStr, StrToIndSomaPISST)
DECLARA_CONVERSOR(TIndSomaCOFINSST, IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST)
DECLARA_CONVERSOR(TpcnFinalidadeNFe, FinalidadeNFeToStr, StrToFinalidadeNFe)
DECLARA_CONVERSOR(TpcnTipoOperacao, TipoOperacaoToStr, StrToTipoOperacao)
DECLARA_CONVERSOR(TpcnCondicaoVeiculo, CondicaoVeiculoToStr, StrToCondicaoVeiculo)
DECLARA_CONVERSOR(TpcnTipoArma, TipoArmaToStr, StrToTipoArma)
DECLARA_CONVERSOR(TpcnIndEscala, IndEscalaToStr, StrToIndEscala)
DECLARA_CONVERSOR(TpcnModalidadeFrete, ModalidadeFreteToStr, StrToModalidadeFrete)
DECLARA_CONVERSOR(TAutorizacao, TpAutorizacaoToStr, StrToTpAutorizacao)
DECLARA_CONVERSOR(TindIntermed, IndIntermedToStr, StrToIndIntermed)
DECLARA_CONVERSOR(TtpAto, TpAtoToStr, StrToTpAto)
DECLARA_CONVERSOR(TindImport, IndImportToStr, StrToIndImport)
DECLARA_CONVERSOR(TmotRedAdRem, MotRedAdRemToStr, StrToMotRedAdRem)
DECLARA_CONVERSOR(TtpMotivo, TpMotivoToStr, StrToTpMotivo)
DECLARA_CONVERSOR(TLayOut, LayOutToServico, ServicoToLayOut)
DECLARA_CONVERSOR(TpcnModeloDF, ModeloDFToStr, StrToModeloDF)

#undef DECLARA_CONVERSOR

// The guide kind compares exactly (letter case counts) and raises base::Error
// "Valor string inválido para TtpGuia: <text>" for a text that is no code.
QString TpGuiaToStr(TtpGuia v);
// There is no ok flag here and no fallback value: the caller has to be ready for the exception
// when the text comes from outside.
TtpGuia StrToTpGuia(const QString &s);

// Texts the printed documents show.
QString DescricaoIndicadorProcesso(TpcnIndicadorProcesso v);
// fpOutro with a description gives that description.
QString DescricaoFormaPagamento(TpcnFormaPagamento v, const QString &xPag = QString());
QString DescricaoBandeiraCartao(TpcnBandeiraCartao v);
// The wording is asked for with a layout version, so pass that of the document being printed.
QString DescricaoModalidadeFrete(TpcnModalidadeFrete v, TpcnVersaoDF versao);
QString DescricaoTipoOperacaoVeiculo(TpcnTipoOperacao v);
QString DescricaoCondicaoVeiculo(TpcnCondicaoVeiculo v);
QString DescricaoTipoArma(TpcnTipoArma v);
// From here on the functions take the field itself, as text or number, because no enum above holds
// these codes.
QString DescricaoCondicaoVIN(const QString &VIN);
QString DescricaoCorDenatran(const QString &cCorDENATRAN);
QString DescricaoCombustivel(const QString &tpComb);
QString DescricaoTipoVeiculo(int tpVeic);
QString DescricaoEspecieVeiculo(int espVeic);
QString DescricaoRestricaoVeiculo(int tpRest);

// Services, schemas and versions.
TSchemaNFe LayOutToSchema(TLayOut v);
// The schema-name stem: the value's name without "sch" ("consStatServ").
QString SchemaNFeToStr(TSchemaNFe v);
QString VersaoDFToStr(TpcnVersaoDF v);
// DblToVersaoDF, the way back, compares with bounds and not for equality, which suits numbers such
// as 3.1 that a double cannot hold exactly.
double VersaoDFToDbl(TpcnVersaoDF v);
// ok false only for a number that compares with no bound (NaN), then ve310.
TpcnVersaoDF DblToVersaoDF(bool &ok, double versao);
QString VersaoQrCodeToStr(TpcnVersaoQrCode v);
double VersaoQrCodeToDbl(TpcnVersaoQrCode v);
// "NFCe" for moNFCe, "NFe" for everything else.
QString ModeloDFToPrefixo(TpcnModeloDF v);

} // namespace docfiscal
