// NF-e event codes, their detail schemas and their place in the event-code registry.
#include "documents/model/EventosNFe.h"
#include "documents/model/RegistroEventos.h"

using namespace dfe;

namespace docfiscal {

// Translates NF-e event codes into event kinds, and event schemas into their stems, each through a
// pair of parallel lists matched by position. The two tables stand apart: a code may have a kind
// and no schema entry, as 110180 does. StrToTpEvento is also the function handed to the event-code
// registry.
#define CODIGOS(...) std::initializer_list<QStringView>{__VA_ARGS__}

// Code and kind are paired by position, so a new event goes into both lists at the same place; an
// entry added to one alone shifts the pairs after it. For example, "110111" is third among the
// codes and gives teCancelamento, third among the kinds.
TpcnTpEvento StrToTpEvento(bool &ok, const QString &s)
{
    return StrToEnumerado(
        ok, s,
        CODIGOS(u"-99999", u"110110", u"110111", u"110112", u"110140", u"111500", u"111501", u"111502", u"111503",
                u"210200", u"210210", u"210220", u"210240", u"610600", u"610614", u"790700", u"990900", u"990910",
                u"110180", u"610554", u"610510", u"610615", u"610610", u"110130", u"110131", u"110150", u"610130",
                u"610131", u"610601", u"110192", u"110193", u"610514", u"610500", u"110750", u"110751", u"510630"),
        std::initializer_list<TpcnTpEvento>{
            teNaoMapeado, teCCe, teCancelamento, teCancSubst, teEPECNFe, tePedProrrog1, tePedProrrog2,
            teCanPedProrrog1, teCanPedProrrog2, teManifDestConfirmacao, teManifDestCiencia,
            teManifDestDesconhecimento, teManifDestOperNaoRealizada, teRegistroCTe, teMDFeAutorizadoComCTe,
            teAverbacaoExportacao, teVistoriaSuframa, teConfInternalizacao, teComprEntrega, teRegPasAutMDFeComCte,
            teRegPasNfeProMDFe, teCancelamentoMDFeAutComCTe, teMDFeAutorizado, teComprEntregaNFe,
            teCancComprEntregaNFe, teAtorInteressadoNFe, teComprEntregaCTe, teCancComprEntregaCTe, teCTeCancelado,
            teInsucessoEntregaNFe, teCancInsucessoEntregaNFe, teRegPasNfeProMDFeCte, teRegistroPassagemNFe,
            teConcFinanceira, teCancConcFinanceira, teRegistroPassagemMDFe});
}

QString SchemaEventoToStr(TSchemaNFe v)
{
    // The same pairing read the other way: schcancNFe is second in its list and gives "e110111".
    // The stem is an "e" before the event code, so it has to agree with the code StrToTpEvento
    // accepts.
    return EnumeradoToStr(
        v,
        CODIGOS(u"e110110", u"e110111", u"e110112", u"e110140", u"e111500", u"e111501", u"e111502", u"e111503",
                u"e210200", u"e210210", u"e210220", u"e210240", u"e110130", u"e110131", u"e110150", u"e110192",
                u"e110193", u"e110750", u"e110751"),
        std::initializer_list<TSchemaNFe>{
            schEnvCCe, schcancNFe, schCancSubst, schEnvEPEC, schPedProrrog1, schPedProrrog2, schCanPedProrrog1,
            schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
            schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe,
            schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira, schCancConcFinanceira});
}

void RegistrarEventosNFe()
{
    // Hands over the function itself, not a result, so the registry can convert codes that arrive
    // later.
    RegistrarStrToTpEventoDFe(StrToTpEvento, QStringLiteral("NFe"));
}

} // namespace docfiscal
