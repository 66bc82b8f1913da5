// The CT-e code tables: each is written once and serves both directions of its pair.
#include "documents/cte/model/ConversaoCTe.h"

#include "documents/model/RegistroEventos.h"
#include "platform/base/Error.h"

#include <initializer_list>
#include <iterator>

namespace cte {

using namespace Qt::StringLiterals;

// A table in the enumeration's own order, given as two parenthesised lists: the codes and their
// values. The macro writes the two functions of its pair from it, so a code and its value never
// stand in two places of the source.
#define LISTA(...) {__VA_ARGS__}
// Each use defines two functions that hand the same two lists to dfe::EnumeradoToStr and
// dfe::StrToEnumerado, where code and value are paired by position. The lists come in parentheses
// so that their commas do not split the macro's arguments, and LISTA placed before such a list
// turns it into a braced one. For TpcteRetira the lists (u"0", u"1") and (rtSim, rtNao) make rtNao
// write "1" and "1" read back as rtNao. Both lists need the same length, and a new member goes
// into both at the same position.
#define PAR_CONVERSORES(Tipo, ToStr, StrTo, codigos, valores)                                           \
    QString ToStr(Tipo v)                                                                               \
    {                                                                                                   \
        return dfe::EnumeradoToStr(v, std::initializer_list<QStringView> LISTA codigos,                 \
                                   std::initializer_list<Tipo> LISTA valores);                          \
    }                                                                                                   \
    Tipo StrTo(bool &ok, const QString &s)                                                              \
    {                                                                                                   \
        return dfe::StrToEnumerado(ok, s, std::initializer_list<QStringView> LISTA codigos,             \
                                   std::initializer_list<Tipo> LISTA valores);                          \
    }

// A code is not the number of its enumerator: TpcteTipoServico has no code "5", so
// tsTranspPessoas, whose value is 5, writes "6". TpInfManu stands in two tables because its codes
// differ by layout: imCEEAV is "01" in the first and "1" in the second. Casting a value to a
// number instead of calling its converter would therefore write wrong codes.
PAR_CONVERSORES(TpcteTipoCTe, TipoCTeToStr, StrToTipoCTe, (u"0", u"1", u"2", u"3", u"4", u"5", u"6"),
                (tcNormal, tcComplemento, tcAnulacao, tcSubstituto, tcGTVe, tcCTeSimp, tcSubstCTeSimpl))
PAR_CONVERSORES(TpcteTipoServico, TipoServicoToStr, StrToTipoServico,
                (u"0", u"1", u"2", u"3", u"4", u"6", u"7", u"8", u"9"),
                (tsNormal, tsSubcontratacao, tsRedespacho, tsIntermediario, tsMultimodal, tsTranspPessoas,
                 tsTranspValores, tsExcessoBagagem, tsGTV))
PAR_CONVERSORES(TpcteFormaPagamento, FormaPagamentoCTeToStr, StrToFormaPagamentoCTe, (u"0", u"1", u"2"),
                (fpPago, fpAPagar, fpOutros))
PAR_CONVERSORES(TpcteTomador, TomadorToStr, StrToTomador, (u"0", u"1", u"2", u"3", u"4"),
                (tmRemetente, tmExpedidor, tmRecebedor, tmDestinatario, tmOutros))
PAR_CONVERSORES(TpcteRetira, RetiraToStr, StrToRetira, (u"0", u"1"), (rtSim, rtNao))
PAR_CONVERSORES(TVersaoCTe, VersaoCTeToStr, StrToVersaoCTe, (u"2.00", u"3.00", u"4.00"), (ve200, ve300, ve400))
PAR_CONVERSORES(TCRT, CRTCTeToStr, StrToCRTCTe, (u"", u"1", u"2", u"3", u"4"),
                (crtNenhum, crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtSimplesNacionalMEI))
PAR_CONVERSORES(TpcteModeloNF, ModeloNFToStr, StrToModeloNF, (u"01", u"04"), (moNF011AAvulsa, moNFProdutor))
PAR_CONVERSORES(TpcteTipoDocumento, TipoDocumentoToStr, StrToTipoDocumento, (u"00", u"10", u"59", u"65", u"99"),
                (tdDeclaracao, tdDutoviario, tdCFeSAT, tdNFCe, tdOutros))
PAR_CONVERSORES(TpcteTipoDocumentoAnterior, TipoDocumentoAnteriorToStr, StrToTipoDocumentoAnterior,
                (u"00", u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11", u"12", u"13",
                 u"99"),
                (daCTRC, daCTAC, daACT, daNF7, daNF27, daCAN, daCTMC, daATRE, daDTA, daCAI, daCCPI, daCA, daTIF, daBL,
                 daOutros))
PAR_CONVERSORES(TpcteRspSeg, ResponsavelSeguroToStr, StrToResponsavelSeguro, (u"0", u"1", u"2", u"3", u"4", u"5"),
                (rsRemetente, rsExpedidor, rsRecebedor, rsDestinatario, rsEmitenteCTe, rsTomadorServico))
PAR_CONVERSORES(TpcteLotacao, LotacaoToStr, StrToLotacao, (u"0", u"1"), (ltNao, ltSim))
PAR_CONVERSORES(TpcteTipoPropriedade, TipoPropriedadeToStr, StrToTipoPropriedade, (u"P", u"T"),
                (tpProprio, tpTerceiro))
PAR_CONVERSORES(TpcteTipoVeiculo, TipoVeiculoToStr, StrToTipoVeiculo, (u"0", u"1"), (tvTracao, tvReboque))
PAR_CONVERSORES(TpcteDirecao, DirecaoToStr, StrToDirecao, (u"N", u"L", u"S", u"O"), (drNorte, drLeste, drSul, drOeste))
PAR_CONVERSORES(TpcteTipoTrafego, TipoTrafegoToStr, StrToTipoTrafego, (u"0", u"1", u"2", u"3"),
                (ttProprio, ttMutuo, ttRodoferroviario, ttRodoviario))
PAR_CONVERSORES(TpcteTrafegoMutuo, TrafegoMutuoToStr, StrToTrafegoMutuo, (u"1", u"2"), (tmOrigem, tmDestino))
PAR_CONVERSORES(TpcnindNegociavel, IndNegociavelToStr, StrToIndNegociavel, (u"0", u"1"),
                (inNaoNegociavel, inNegociavel))
PAR_CONVERSORES(TpcteTipoDataPeriodo, TipoDataPeriodoToStr, StrToTipoDataPeriodo,
                (u"0", u"1", u"2", u"3", u"4", u"N"),
                (tdSemData, tdNaData, tdAteData, tdApartirData, tdNoPeriodo, tdNaoInformado))
PAR_CONVERSORES(TpcteTipoHorarioIntervalo, TipoHorarioIntervaloToStr, StrToTipoHorarioIntervalo,
                (u"0", u"1", u"2", u"3", u"4", u"N"),
                (thSemHorario, thNoHorario, thAteHorario, thApartirHorario, thNoIntervalo, thNaoInformado))
PAR_CONVERSORES(TpInfManu, InfManuToStr, StrToInfManu,
                (u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11", u"12", u"13", u"14",
                 u"15", u"99"),
                (imCEEAV, imAPCDEA, imSAC, imAPDENR, imAPQI, imGSR, imNR, imAPCC, imAAGA, imPI965, imPI966, imPI967,
                 imPI968, imPI969, imPI970, imOUTRO))
PAR_CONVERSORES(TpInfManu, InfManuV2ToStr, StrToInfManuV2,
                (u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"99"),
                (imCEEAV, imAPCDEA, imSAC, imAPDENR, imAPQI, imGSR, imNR, imAPCC, imAAGA, imOUTRO))
PAR_CONVERSORES(TpUniMed, UniMedToStr, StrToUniMed, (u"1", u"2", u"3", u"4", u"5"),
                (umKG, umKGG, umLitros, umTI, umUnidades))
PAR_CONVERSORES(TtpFretamento, TpFretamentoToStr, StrToTpFretamento, (u"", u"1", u"2"),
                (tfNenhum, tfEventual, tpContinuo))
PAR_CONVERSORES(TtpComp, TpCompToStr, StrToTpComp, (u"1", u"2", u"3", u"4", u"5", u"6"),
                (tcCustodia, tcEmbarque, tcTempodeespera, tcMalote, tcAdValorem, tcOutros))
PAR_CONVERSORES(TEspecie, EspecieToStr, StrToEspecie, (u"1", u"2", u"3", u"4"),
                (teNumerario, teCheque, teMoeda, teOutros))
PAR_CONVERSORES(TtpNumerario, TpNumerarioToStr, StrToTpNumerario, (u"1", u"2"), (tnNacional, tnEstrangeiro))
PAR_CONVERSORES(TtpMotivo, TpMotivoCTeToStr, StrToTpMotivoCTe, (u"1", u"2", u"3", u"4"),
                (tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro))
PAR_CONVERSORES(TtpPrest, TpPrestToStr, StrToTpPrest, (u"1", u"2"), (tpTotal, tpParcial))
PAR_CONVERSORES(TLayOutCTe, LayOutCTeToServico, ServicoToLayOutCTe,
                (u"CTeRecepcao", u"CTeRetRecepcao", u"CTeCancelamento", u"CTeInutilizacao", u"CTeConsultaProtocolo",
                 u"CTeStatusServico", u"CTeConsultaCadastro", u"RecepcaoEvento", u"RecepcaoEventoAN",
                 u"CTeDistribuicaoDFe", u"CTeRecepcaoOS", u"CTeRecepcaoSinc", u"CTeRecepcaoGTVe", u"CTeRecepcaoSimp"),
                (LayCTeRecepcao, LayCTeRetRecepcao, LayCTeCancelamento, LayCTeInutilizacao, LayCTeConsulta,
                 LayCTeStatusServico, LayCTeCadastro, LayCTeEvento, LayCTeEventoAN, LayCTeDistDFeInt,
                 LayCTeRecepcaoOS, LayCTeRecepcaoSinc, LayCTeRecepcaoGTVe, LayCTeRecepcaoSimp))
#undef PAR_CONVERSORES
#undef LISTA

// Both models 57 write "57", and "57" reads back as the CT-e: the table for reading leaves the
// simplified CT-e out.
QString ModeloCTeToStr(TModeloCTe v)
{
    // The simplified CT-e is answered before the lookup because the table has no entry for it;
    // without this branch it would write the empty code.
    return v == moCTeSimp ? u"57"_s
                          : dfe::EnumeradoToStr(v, {u"57", u"64", u"67"}, std::initializer_list<TModeloCTe>{moCTe, moGTVe, moCTeOS});
}

// Reads back three of the four models. A caller that must tell the two kinds of model 57 apart has
// to look at ide.tpCTe, as modeloDoDocumento does in the web services.
TModeloCTe StrToModeloCTe(bool &ok, const QString &s)
{
    return dfe::StrToEnumerado(ok, s, {u"57", u"64", u"67"}, std::initializer_list<TModeloCTe>{moCTe, moGTVe, moCTeOS});
}

dfe::TpcnTpEvento StrToTpEventoCTe(bool &ok, const QString &s)
{
    using namespace dfe;
    // Fourteen codes stand against fourteen values by position, so an event is added to both lists
    // at the same place. teNaoMapeado has to stay first, because a text that is not in the table
    // gives the first member.
    return StrToEnumerado(ok, s,
                          {u"-99999", u"110110", u"110111", u"110113", u"110160", u"110170", u"110180", u"110181",
                           u"610110", u"310610", u"310611", u"610111", u"110190", u"110191"},
                          std::initializer_list<TpcnTpEvento>{
                              teNaoMapeado, teCCe, teCancelamento, teEPEC, teMultiModal, teGTV, teComprEntrega,
                              teCancComprEntrega, tePrestDesacordo, teMDFeAutorizado2, teMDFeCancelado2,
                              teCancPrestDesacordo, teInsucessoEntregaCTe, teCancInsucessoEntregaCTe});
}

namespace {

// Descriptions indexed by the value; a value outside the table prints nothing.
template <size_t N>
QString descricao(int v, const char16_t *const (&textos)[N])
{
    // The bounds come from the array itself: with three texts the value 2 prints the third, while
    // 3 or -1 gives an empty text. The arrays are static and their texts end in a zero, which is
    // where fromUtf16 stops reading.
    return v >= 0 && size_t(v) < N ? QString::fromUtf16(textos[v]) : QString();
}

} // namespace

QString TipoCTeToDescricao(TpcteTipoCTe v)
{
    // The texts follow the order of the enumeration, and nothing here ties their number to it: a
    // value added to TpcteTipoCTe prints empty until its text is added at the same position.
    static const char16_t *const textos[] = {u"NORMAL",     u"COMPLEMENTO",      u"ANULAÇÃO",
                                             u"SUBSTITUTO", u"GTVe",             u"CTe Simplificado",
                                             u"CTe Simplificado Substituto"};
    return descricao(v, textos);
}

QString TipoServicoToDescricao(TpcteTipoServico v)
{
    // Indexed by the enumerator and not by the code that is written in the XML: tsTranspPessoas is
    // 5 and prints the sixth text, although its code is "6".
    static const char16_t *const textos[] = {
        u"NORMAL",          u"SUBCONTRATAÇÃO",  u"REDESPACHO",      u"REDESP. INTERMEDIÁRIO", u"VINC. A MULTIMODAL",
        u"TRANSP. PESSOAS", u"TRANSP. VALORES", u"EXCESSO BAGAGEM", u"GTV"};
    return descricao(v, textos);
}

QString FormaPagamentoCTeToDescricao(TpcteFormaPagamento v)
{
    static const char16_t *const textos[] = {u"PAGO", u"A PAGAR", u"OUTROS"};
    return descricao(v, textos);
}

QString TomadorToDescricao(TpcteTomador v)
{
    static const char16_t *const textos[] = {u"REMETENTE", u"EXPEDIDOR", u"RECEBEDOR", u"DESTINATARIO", u"OUTROS"};
    return descricao(v, textos);
}

QString ResponsavelSeguroToDescricao(TpcteRspSeg v)
{
    static const char16_t *const textos[] = {u"REMETENTE",    u"EXPEDIDOR", u"RECEBEDOR",
                                             u"DESTINATARIO", u"EMITENTE",  u"TOMADOR SERVICO"};
    return descricao(v, textos);
}

QString TpMotivoCTeToDescricao(TtpMotivo v)
{
    static const char16_t *const textos[] = {u"Não Encontrado", u"Recusa", u"Inexistente", u"Outro"};
    return descricao(v, textos);
}

QString TpcteModeloNFToStr(TpcteModeloNF v)
{
    // A value outside the two gives an empty text, which StrToTpcteModeloNF would refuse with an
    // error when reading it back.
    return v == moNFProdutor ? u"04"_s : v == moNF011AAvulsa ? u"01"_s : QString();
}

TpcteModeloNF StrToTpcteModeloNF(const QString &s)
{
    // The ini exchange writes these codes itself, so letter case matters here.
    if (s == u"01")
        return moNF011AAvulsa;
    if (s == u"04")
        return moNFProdutor;
    // This reader has no ok flag, so a failure cannot go unnoticed the way an unchecked flag can.
    // The text is quoted as received: "1" without its zero ends here as "Valor string inválido
    // para TpcteModeloNF: 1".
    throw base::Error(u"Valor string inválido para TpcteModeloNF: %1"_s.arg(s));
}

// Several services can share one schema: both receptions of the plain CT-e are checked as schCTe,
// and both event services as schEventoCTe, because the message is the same and only the address
// differs.
TSchemaCTe LayOutCTeToSchema(TLayOutCTe v)
{
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // here when a service is added.
    switch (v) {
    case LayCTeRecepcao:
    case LayCTeRecepcaoSinc:
        return schCTe;
    case LayCTeRetRecepcao:
        return schconsReciCTe;
    case LayCTeCancelamento:
        return schcancCTe;
    case LayCTeInutilizacao:
        return schInutCTe;
    case LayCTeConsulta:
        return schconsSitCTe;
    case LayCTeStatusServico:
        return schconsStatServCTe;
    case LayCTeCadastro:
        return schconsCad;
    case LayCTeEvento:
    case LayCTeEventoAN:
        return schEventoCTe;
    case LayCTeDistDFeInt:
        return schdistDFeInt;
    case LayCTeRecepcaoOS:
        return schCTeOS;
    case LayCTeRecepcaoGTVe:
        return schGTVe;
    case LayCTeRecepcaoSimp:
        return schCTeSimp;
    // These two entries have no message schema and end in schErro, as does a number outside the
    // enumeration.
    case LayCTeURLQRCode:
    case LayURLConsultaCTe:
        break;
    }
    return schErro;
}

QString SchemaCTeToStr(TSchemaCTe v)
{
    // The names stand in the order of TSchemaCTe, since descricao takes the value as the index:
    // schevCCeCTe is 21 and picks the twenty-second name.
    static const char16_t *const nomes[] = {
        u"Erro",          u"CTe",           u"CTeOS",           u"GTVe",
        u"cancCTe",       u"InutCTe",       u"EventoCTe",       u"CTeSimp",
        u"consReciCTe",   u"consSitCTe",    u"consStatServCTe", u"consCad",
        u"cteModalAereo", u"cteModalAquaviario", u"cteModalDutoviario", u"cteModalFerroviario",
        u"cteModalRodoviario", u"cteMultiModal", u"evEPECCTe",     u"evCancCTe",
        u"evRegMultimodal", u"evCCeCTe",      u"distDFeInt",      u"cteModalRodoviarioOS",
        u"evPrestDesacordo", u"evGTV",        u"evCECTe",         u"evCancCECTe",
        u"evCancPrestDesacordo", u"evIECTe",  u"evCancIECTe"};
    // Stops the build when a schema is added to the enumeration without its name, provided that
    // schevCancIECTe stays the last member: its value is 30, so 31 names are required. It counts
    // only; two swapped names would still pass.
    static_assert(std::size(nomes) == schevCancIECTe + 1);
    return descricao(v, nomes);
}

void RegistrarEventosCTe()
{
    docfiscal::RegistrarStrToTpEventoDFe(StrToTpEventoCTe, u"CTe"_s);
}

namespace {
// Any program that converts CT-e codes links this unit, so the registry knows the CT-e events there.
[[maybe_unused]] const bool eventosRegistrados = (RegistrarEventosCTe(), true);
} // namespace

TVersaoCTe DblToVersaoCTe(bool &ok, double d)
{
    // Comparing doubles with == works here because 2, 3 and 4 have exact binary forms, and a text
    // such as "4.00" converts to exactly 4. A version 3.1, or the 0 of a document without one,
    // falls through to ve200 with ok false.
    ok = true;
    if (d == 2)
        return ve200;
    if (d == 3)
        return ve300;
    if (d == 4)
        return ve400;
    ok = false;
    return ve200;
}

double VersaoCTeToDbl(TVersaoCTe v)
{
    switch (v) {
    case ve200:
        return 2;
    case ve300:
        return 3;
    case ve400:
        return 4;
    }
    // Reached only by a number cast into the enumeration from outside, since the three members
    // return above.
    return 0;
}

QString VersaoModalToStr(TVersaoCTe versao, dfe::TpcteModal modal)
{
    Q_UNUSED(modal); // every mode of a layout has the same version
    switch (versao) {
    case ve300:
        return u"3.00"_s;
    case ve400:
        return u"4.00"_s;
    // Covers ve200 as well as any value outside the enumeration, so the text is never empty.
    default:
        return u"2.00"_s;
    }
}

// The result is more than a label: TCTeRecepcao also uses it as the name of the root element it
// cuts out of the signed text, and LerEndpoint as the first part of the address lookup. Changing
// one of these texts changes both. Unlike ModeloCTeToStr, it keeps the simplified CT-e apart from
// the plain one.
QString ModeloCTeToPrefixo(TModeloCTe v)
{
    switch (v) {
    case moGTVe:
        return u"GTVe"_s;
    case moCTeOS:
        return u"CTeOS"_s;
    case moCTeSimp:
        return u"CTeSimp"_s;
    default:
        return u"CTe"_s;
    }
}

} // namespace cte
