// Enumerations of the CT-e fields, services, schemas and versions, with their code converters and
// the descriptions the DACTE prints.
#pragma once

#include "documents/dfe/Conversao.h"

#include <QString>

namespace cte {

enum TpcteTipoCTe : int { tcNormal, tcComplemento, tcAnulacao, tcSubstituto, tcGTVe, tcCTeSimp, tcSubstCTeSimpl };
enum TpcteTipoServico : int {
    tsNormal, tsSubcontratacao, tsRedespacho, tsIntermediario, tsMultimodal, tsTranspPessoas, tsTranspValores,
    tsExcessoBagagem, tsGTV
};
enum TpcteFormaPagamento : int { fpPago, fpAPagar, fpOutros };
enum TpcteTomador : int { tmRemetente, tmExpedidor, tmRecebedor, tmDestinatario, tmOutros };
enum TpcteRetira : int { rtSim, rtNao };
// The simplified CT-e has model 57 too: it is told apart by TIde.tpCTe, not by its model code.
enum TModeloCTe : int { moCTe, moGTVe, moCTeOS, moCTeSimp };
enum TVersaoCTe : int { ve200, ve300, ve400 };
enum TCRT : int { crtNenhum, crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtSimplesNacionalMEI };
enum TpcteModeloNF : int { moNF011AAvulsa, moNFProdutor };
enum TpcteTipoDocumento : int { tdDeclaracao, tdDutoviario, tdCFeSAT, tdNFCe, tdOutros };
enum TpcteTipoDocumentoAnterior : int {
    daCTRC, daCTAC, daACT, daNF7, daNF27, daCAN, daCTMC, daATRE, daDTA, daCAI, daCCPI, daCA, daTIF, daBL, daOutros
};
enum TpcteRspSeg : int { rsRemetente, rsExpedidor, rsRecebedor, rsDestinatario, rsEmitenteCTe, rsTomadorServico };
enum TpcteLotacao : int { ltNao, ltSim };
enum TpcteTipoPropriedade : int { tpProprio, tpTerceiro };
enum TpcteTipoVeiculo : int { tvTracao, tvReboque };
enum TpcteDirecao : int { drNorte, drLeste, drSul, drOeste };
enum TpcteTipoTrafego : int { ttProprio, ttMutuo, ttRodoferroviario, ttRodoviario };
enum TpcteTrafegoMutuo : int { tmOrigem, tmDestino };
enum TpcnindNegociavel : int { inNaoNegociavel, inNegociavel };
enum TpcteTipoDataPeriodo : int { tdSemData, tdNaData, tdAteData, tdApartirData, tdNoPeriodo, tdNaoInformado };
enum TpcteTipoHorarioIntervalo : int {
    thSemHorario, thNoHorario, thAteHorario, thApartirHorario, thNoIntervalo, thNaoInformado
};
enum TpInfManu : int {
    imCEEAV, imAPCDEA, imSAC, imAPDENR, imAPQI, imGSR, imNR, imAPCC, imAAGA, imPI965, imPI966, imPI967, imPI968,
    imPI969, imPI970, imOUTRO
};
enum TpUniMed : int { umKG, umKGG, umLitros, umTI, umUnidades };
enum TtpFretamento : int { tfNenhum, tfEventual, tpContinuo };
enum TtpComp : int { tcCustodia, tcEmbarque, tcTempodeespera, tcMalote, tcAdValorem, tcOutros };
enum TEspecie : int { teNumerario, teCheque, teMoeda, teOutros };
enum TtpNumerario : int { tnNacional, tnEstrangeiro };
enum TtpMotivo : int { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum TtpPrest : int { tpTotal, tpParcial };

// The services of the CT-e component, keyed in the endpoint table by their service names.
enum TLayOutCTe : int {
    LayCTeRecepcao, LayCTeRetRecepcao, LayCTeCancelamento, LayCTeInutilizacao, LayCTeConsulta,
    LayCTeStatusServico, LayCTeCadastro, LayCTeEvento, LayCTeEventoAN, LayCTeDistDFeInt, LayCTeRecepcaoOS,
    LayCTeRecepcaoSinc, LayCTeRecepcaoGTVe, LayCTeURLQRCode, LayURLConsultaCTe, LayCTeRecepcaoSimp
};

// The schemas the messages are validated with; the name without "sch" starts the file name.
enum TSchemaCTe : int {
    schErro, schCTe, schCTeOS, schGTVe, schcancCTe, schInutCTe, schEventoCTe, schCTeSimp, schconsReciCTe,
    schconsSitCTe, schconsStatServCTe, schconsCad, schcteModalAereo, schcteModalAquaviario,
    schcteModalDutoviario, schcteModalFerroviario, schcteModalRodoviario, schcteMultiModal, schevEPECCTe,
    schevCancCTe, schevRegMultimodal, schevCCeCTe, schdistDFeInt, schcteModalRodoviarioOS, schevPrestDesacordo,
    schevGTV, schevCECTe, schevCancCECTe, schevCancPrestDesacordo, schevIECTe, schevCancIECTe
};

// State of the CT-e component while it works.
enum TStatusDAZuCTe : int {
    stCTeIdle, stCTeStatusServico, stCTeRecepcao, stCTeRetRecepcao, stCTeConsulta, stCTeCancelamento,
    stCTeInutilizacao, stCTeRecibo, stCTeCadastro, stCTeEmail, stCTeCCe, stCTeEvento, stCTeDistDFeInt,
    stCTeEnvioWebService
};

// Every pair: ToStr gives the code ("" for a value without one); StrTo compares ignoring letter
// case and without trimming, and gives the first member with ok false for a text not in the table.
QString TipoCTeToStr(TpcteTipoCTe v);
TpcteTipoCTe StrToTipoCTe(bool &ok, const QString &s);
QString TipoServicoToStr(TpcteTipoServico v);
TpcteTipoServico StrToTipoServico(bool &ok, const QString &s);
QString FormaPagamentoCTeToStr(TpcteFormaPagamento v);
TpcteFormaPagamento StrToFormaPagamentoCTe(bool &ok, const QString &s);
QString TomadorToStr(TpcteTomador v);
TpcteTomador StrToTomador(bool &ok, const QString &s);
QString RetiraToStr(TpcteRetira v);
TpcteRetira StrToRetira(bool &ok, const QString &s);
// "57" for moCTe and moCTeSimp alike; "57" always reads back as moCTe.
QString ModeloCTeToStr(TModeloCTe v);
TModeloCTe StrToModeloCTe(bool &ok, const QString &s);
QString VersaoCTeToStr(TVersaoCTe v);
TVersaoCTe StrToVersaoCTe(bool &ok, const QString &s);
// crtNenhum (not informed) is the empty code.
QString CRTCTeToStr(TCRT v);
TCRT StrToCRTCTe(bool &ok, const QString &s);
QString ModeloNFToStr(TpcteModeloNF v);
TpcteModeloNF StrToModeloNF(bool &ok, const QString &s);
QString TipoDocumentoToStr(TpcteTipoDocumento v);
TpcteTipoDocumento StrToTipoDocumento(bool &ok, const QString &s);
QString TipoDocumentoAnteriorToStr(TpcteTipoDocumentoAnterior v);
TpcteTipoDocumentoAnterior StrToTipoDocumentoAnterior(bool &ok, const QString &s);
QString ResponsavelSeguroToStr(TpcteRspSeg v);
TpcteRspSeg StrToResponsavelSeguro(bool &ok, const QString &s);
QString LotacaoToStr(TpcteLotacao v);
TpcteLotacao StrToLotacao(bool &ok, const QString &s);
QString TipoPropriedadeToStr(TpcteTipoPropriedade v);
TpcteTipoPropriedade StrToTipoPropriedade(bool &ok, const QString &s);
QString TipoVeiculoToStr(TpcteTipoVeiculo v);
TpcteTipoVeiculo StrToTipoVeiculo(bool &ok, const QString &s);
QString DirecaoToStr(TpcteDirecao v);
TpcteDirecao StrToDirecao(bool &ok, const QString &s);
QString TipoTrafegoToStr(TpcteTipoTrafego v);
TpcteTipoTrafego StrToTipoTrafego(bool &ok, const QString &s);
QString TrafegoMutuoToStr(TpcteTrafegoMutuo v);
TpcteTrafegoMutuo StrToTrafegoMutuo(bool &ok, const QString &s);
QString IndNegociavelToStr(TpcnindNegociavel v);
TpcnindNegociavel StrToIndNegociavel(bool &ok, const QString &s);
QString TipoDataPeriodoToStr(TpcteTipoDataPeriodo v);
TpcteTipoDataPeriodo StrToTipoDataPeriodo(bool &ok, const QString &s);
QString TipoHorarioIntervaloToStr(TpcteTipoHorarioIntervalo v);
TpcteTipoHorarioIntervalo StrToTipoHorarioIntervalo(bool &ok, const QString &s);
// Two-digit codes of layouts 3.00 and 4.00.
QString InfManuToStr(TpInfManu v);
TpInfManu StrToInfManu(bool &ok, const QString &s);
// One-digit codes of layout 2.00, where imPI965 ... imPI970 have none.
QString InfManuV2ToStr(TpInfManu v);
TpInfManu StrToInfManuV2(bool &ok, const QString &s);
QString UniMedToStr(TpUniMed v);
TpUniMed StrToUniMed(bool &ok, const QString &s);
// tfNenhum is the empty code.
QString TpFretamentoToStr(TtpFretamento v);
TtpFretamento StrToTpFretamento(bool &ok, const QString &s);
QString TpCompToStr(TtpComp v);
TtpComp StrToTpComp(bool &ok, const QString &s);
QString EspecieToStr(TEspecie v);
TEspecie StrToEspecie(bool &ok, const QString &s);
QString TpNumerarioToStr(TtpNumerario v);
TtpNumerario StrToTpNumerario(bool &ok, const QString &s);
QString TpMotivoCTeToStr(TtpMotivo v);
TtpMotivo StrToTpMotivoCTe(bool &ok, const QString &s);
QString TpPrestToStr(TtpPrest v);
TtpPrest StrToTpPrest(bool &ok, const QString &s);

// What the DACTE prints for a value (no reverse functions).
QString TipoCTeToDescricao(TpcteTipoCTe v);
QString TipoServicoToDescricao(TpcteTipoServico v);
QString FormaPagamentoCTeToDescricao(TpcteFormaPagamento v);
QString TomadorToDescricao(TpcteTomador v);
QString ResponsavelSeguroToDescricao(TpcteRspSeg v);
QString TpMotivoCTeToDescricao(TtpMotivo v);

// The model of a referenced paper note in the document list's ini exchange: "01" or "04", read with
// letter case significant; any other text raises "Valor string inválido para TpcteModeloNF: <text>".
QString TpcteModeloNFToStr(TpcteModeloNF v);
TpcteModeloNF StrToTpcteModeloNF(const QString &s);

// Service names of the endpoint table; LayCTeURLQRCode and LayURLConsultaCTe have none, and a name
// not in the table reads as LayCTeRecepcao with ok false.
QString LayOutCTeToServico(TLayOutCTe v);
TLayOutCTe ServicoToLayOutCTe(bool &ok, const QString &s);
TSchemaCTe LayOutCTeToSchema(TLayOutCTe v);
// "evCCeCTe" for schevCCeCTe: the value's name without "sch".
QString SchemaCTeToStr(TSchemaCTe v);

// The tpEvento code of a CT-e event; "-99999" is teNaoMapeado with ok true, any other unknown code
// teNaoMapeado with ok false. The same converter is in the event-code registry under "CTe".
dfe::TpcnTpEvento StrToTpEventoCTe(bool &ok, const QString &s);
// Puts StrToTpEventoCTe into the registry (done once by this unit's start-up as well).
void RegistrarEventosCTe();

// 2, 3 and 4 exactly; any other number gives ve200 with ok false.
TVersaoCTe DblToVersaoCTe(bool &ok, double d);
double VersaoCTeToDbl(TVersaoCTe v); // 0 for a value outside the enumeration
// Version text of the infModal group: "3.00" for ve300, "4.00" for ve400, else "2.00", every mode alike.
QString VersaoModalToStr(TVersaoCTe versao, dfe::TpcteModal modal);
// "CTe", "GTVe", "CTeOS" or "CTeSimp": the model part of the endpoint lookup and the component's name.
QString ModeloCTeToPrefixo(TModeloCTe v);

} // namespace cte
