// Code tables of the MDF-e enumerations and the converters built on them.
#include "documents/mdfe/model/ConversaoMDFe.h"

#include "documents/model/RegistroEventos.h"

#include <array>

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

// One table converter pair: the codes in C(...), then the values in the same order.
#define PAR_MDFE(To, From, Tipo, CODES, ...)                                                      \
    QString To(Tipo v) { return EnumeradoToStr(v, CODES, std::initializer_list<Tipo>{__VA_ARGS__}); } \
    Tipo From(bool &ok, const QString &s)                                                       \
    {                                                                                           \
        return StrToEnumerado(ok, s, CODES, std::initializer_list<Tipo>{__VA_ARGS__});          \
    }

// The parentheses of C(...) keep a whole code list together as one macro argument; a bare braced
// list would be split at its commas, and its tail would land among the enumeration values.
#define C(...) std::initializer_list<QStringView>{__VA_ARGS__}

// Code and value are paired by position alone, so a new entry goes at the same place in both
// lists. The number behind a value is not its code: teTransportadora is 0 in the enumeration but
// is written as "1".
PAR_MDFE(TpEmitenteMDFeToStr, StrToTpEmitenteMDFe, TTpEmitenteMDFe, C(u"1", u"2", u"3"), teTransportadora,
         teTranspCargaPropria, teTranspCTeGlobalizado)

PAR_MDFE(ModalMDFeToStr, StrToModalMDFe, TModalMDFe, C(u"1", u"2", u"3", u"4"), moRodoviario, moAereo,
         moAquaviario, moFerroviario)

PAR_MDFE(TransportadorMDFeToStr, StrToTransportadorMDFe, TTransportadorMDFe, C(u"0", u"1", u"2", u"3"), ttNenhum,
         ttETC, ttTAC, ttCTC)

PAR_MDFE(RspSegMDFeToStr, StrToRspSegMDFe, TRspSegMDFe, C(u"1", u"2"), rsEmitente, rsTomadorServico)

PAR_MDFE(CargaToStr, StrToCarga, TCarga,
         C(u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11"), tcGranelSolido,
         tcGranelLiquido, tcFrigorificada, tcConteinerizada, tcCargaGeral, tcNeogranel, tcPerigosaGranelSolido,
         tcPerigosaGranelLiquido, tcPerigosaCargaFrigorificada, tcPerigosaConteinerizada, tcPerigosaCargaGeral)

PAR_MDFE(IndPagToStr, StrToIndPag, TIndPag, C(u"0", u"1"), ipVista, ipPrazo)

PAR_MDFE(CompToStr, StrToComp, TComp, C(u"01", u"02", u"03", u"99"), tcValePedagio, tcImpostos, tcDespesas,
         tcOutros)

// "0" first: a code that is neither reads as no, never as a high-performance operation; tiNao is
// written as the empty text (its last entry), since the schema knows only "1".
PAR_MDFE(IndAltoDesempToStr, StrToIndAltoDesemp, TIndicador, C(u"0", u"", u"1"), tiNao, tiNao, tiSim)

PAR_MDFE(TpValePedToStr, StrToTpValePed, TtpValePed, C(u"", u"01", u"02", u"03"), tvpNenhum, tvpTAG, tvpCupom,
         tvpCartao)

PAR_MDFE(CategCombVeicToStr, StrToCategCombVeic, TcategCombVeic,
         C(u"", u"02", u"04", u"06", u"07", u"08", u"10", u"11", u"12", u"13", u"14"), tcNenhum, tcVeicCom2Eixos,
         tcVeicCom3Eixos, tcVeicCom4Eixos, tcVeicCom5Eixos, tcVeicCom6Eixos, tcVeicCom7Eixos, tcVeicCom8Eixos,
         tcVeicCom9Eixos, tcVeicCom10Eixos, tcVeicComAcima10Eixos)

PAR_MDFE(TpAntecipToStr, StrToTpAntecip, TtpAntecip, C(u"", u"0", u"1", u"2"), taNenhum, taNaoPermiteAntecipar,
         taPermiteAntecipar, taPermiteAnteciparComConfirmacao)

PAR_MDFE(LayOutMDFeToServico, ServicoToLayOutMDFe, TLayOutMDFe,
         C(u"MDFeRecepcao", u"MDFeRetRecepcao", u"MDFeConsultaProtocolo", u"MDFeStatusServico", u"RecepcaoEvento",
           u"MDFeConsNaoEnc", u"MDFeDistDFeInt", u"MDFeRecepcaoSinc"),
         LayMDFeRecepcao, LayMDFeRetRecepcao, LayMDFeConsulta, LayMDFeStatusServico, LayMDFeEvento,
         LayMDFeConsNaoEnc, LayMDFeDistDFeInt, LayMDFeRecepcaoSinc)

QString RspSegMDFeToDescricao(TRspSegMDFe v)
{
    // Output only: no converter reads these texts back. They follow the same order as the values
    // beside them.
    return EnumeradoToStr(v, C(u"EMITENTE", u"TOMADOR SERVICO"), {rsEmitente, rsTomadorServico});
}

TpcnTpEvento StrToTpEventoMDFe(bool &ok, const QString &s)
{
    // teNaoMapeado stands first because an unknown code yields the first entry; with
    // teCancelamento there, an unrecognised event would read as a cancellation. The rest is
    // matched by position, not by number: "310112" sits between "110116" and "510620" and gives
    // teEncerramentoFisco.
    return StrToEnumerado(ok, s,
                          C(u"-99999", u"110111", u"110112", u"110114", u"110115", u"110116", u"310112", u"510620",
                            u"110117", u"110118"),
                          {teNaoMapeado, teCancelamento, teEncerramento, teInclusaoCondutor, teInclusaoDFe,
                           tePagamentoOperacao, teEncerramentoFisco, teRegistroPassagemBRId, teConfirmaServMDFe,
                           teAlteracaoPagtoServMDFe});
}

void RegistrarEventosMDFe()
{
    // The constant below makes this call during static initialization. The order among units is
    // not fixed, so another unit's static initializer cannot count on the "MDFe" entry being there
    // already.
    docfiscal::RegistrarStrToTpEventoDFe(StrToTpEventoMDFe, u"MDFe"_s);
}

namespace {
// Every program that converts an MDF-e code links this unit, and with it the registration.
[[maybe_unused]] const bool kEventosRegistrados = (RegistrarEventosMDFe(), true);
} // namespace

TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v)
{
    // Without a default branch the compiler can warn when a new layout is left out; a number
    // outside the enumeration falls through to schErro.
    switch (v) {
    case LayMDFeRecepcao:
    // Both reception services share one schema, so the choice between them does not affect which
    // one is used.
    case LayMDFeRecepcaoSinc: return schMDFe;
    case LayMDFeRetRecepcao: return schconsReciMDFe;
    case LayMDFeConsulta: return schconsSitMDFe;
    case LayMDFeStatusServico: return schconsStatServMDFe;
    case LayMDFeEvento: return schEventoMDFe;
    case LayMDFeConsNaoEnc: return schconsMDFeNaoEnc;
    case LayMDFeDistDFeInt: return schdistDFeInt;
    // These two stand for addresses, not for a message to validate, so they leave the switch and
    // end in schErro.
    case LayMDFeURLQRCode:
    case LayURLConsultaMDFe: break;
    }
    return schErro;
}

QString SchemaMDFeToStr(TSchemaMDFe v)
{
    // The declared names, in the enumeration's order; the text drops their "sch".
    static constexpr std::array<const char16_t *, 19> kNomes = {
        u"schErro", u"schMDFe", u"schEventoMDFe", u"schconsReciMDFe", u"schconsSitMDFe", u"schconsStatServMDFe",
        u"schmdfeModalAereo", u"schmdfeModalAquaviario", u"schmdfeModalFerroviario", u"schmdfeModalRodoviario",
        u"schevCancMDFe", u"schevEncMDFe", u"schevIncCondutorMDFe", u"schdistDFeInt", u"schconsMDFeNaoEnc",
        u"schevInclusaoDFeMDFe", u"schevPagtoOperMDFe", u"schevConfirmaServMDFe", u"schevAlteracaoPagtoServMDFe"};
    // The cast to size_t turns a negative number into a huge one, so this single comparison
    // rejects values below and above the table.
    if (size_t(v) >= kNomes.size())
        return {};
    // The value itself is the index, so the names must keep the enumeration's order: schevCancMDFe
    // is 10, entry 10 is "schevCancMDFe", and dropping three characters gives "evCancMDFe".
    return QString::fromUtf16(kNomes[size_t(v)]).mid(3);
}

QString VersaoMDFeToStr(TVersaoMDFe v)
{
    // A number that is no declared version leaves the switch and gives empty text, not a default
    // version.
    switch (v) {
    case ve100: return u"1.00"_s;
    case ve300: return u"3.00"_s;
    }
    return {};
}

TVersaoMDFe DblToVersaoMDFe(bool &ok, double d)
{
    // Exact comparison works because 1 and 3 have exact double representations; 3.1 or NaN matches
    // neither and sets ok to false.
    ok = d == 1.0 || d == 3.0;
    // ve100 is the result both for 1.0 and for a rejected number, so a caller must look at ok to
    // tell them apart.
    return d == 3.0 ? ve300 : ve100;
}

double VersaoMDFeToDbl(TVersaoMDFe v)
{
    switch (v) {
    case ve100: return 1;
    case ve300: return 3;
    }
    // No version maps to 0, and DblToVersaoMDFe refuses it, so an invalid value does not turn into
    // a valid one on the way back.
    return 0;
}

QString VersaoModalMDFeToStr(TVersaoMDFe versao, TModalMDFe modal)
{
    // The modal only decides whether there is a text, not which one: moAereo with ve300 gives
    // "3.00". The check relies on moRodoviario and moFerroviario being the ends of the
    // enumeration; a modal added after the last would get empty text until this bound moves.
    if (modal < moRodoviario || modal > moFerroviario)
        return {};
    return VersaoMDFeToStr(versao);
}

} // namespace mdfe
