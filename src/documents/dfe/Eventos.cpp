// Event kinds of every document: their six-digit codes and folder names.
#include "documents/dfe/Conversao.h"

#include <array>

namespace dfe {

using namespace Qt::StringLiterals;

namespace {

struct Evento {
    const char16_t *codigo;
    const char16_t *nome; // empty: the kind has no folder name
};

// One row per TpcnTpEvento value, in the enumeration's order.
constexpr std::array<Evento, 79> kEventos = {{
    {u"-99999", u"NaoMapeado"}, // teNaoMapeado
    {u"110110", u"CCe"}, // teCCe
    {u"110111", u"Cancelamento"}, // teCancelamento
    {u"210200", u"ManifDestConfirmacao"}, // teManifDestConfirmacao
    {u"210210", u"ManifDestCiencia"}, // teManifDestCiencia
    {u"210220", u"ManifDestDesconhecimento"}, // teManifDestDesconhecimento
    {u"210240", u"ManifDestOperNaoRealizada"}, // teManifDestOperNaoRealizada
    {u"110112", u"Encerramento"}, // teEncerramento
    {u"110113", u"EPEC"}, // teEPEC
    {u"110114", u"InclusaoCondutor"}, // teInclusaoCondutor
    {u"110160", u"MultiModal"}, // teMultiModal
    {u"310620", u"RegistroPassagem"}, // teRegistroPassagem
    {u"510620", u"RegistroPassagemBRId"}, // teRegistroPassagemBRId
    {u"110140", u"EPECNFe"}, // teEPECNFe
    {u"610600", u"RegistroCTe"}, // teRegistroCTe
    {u"610501", u"RegistroPassagemNFeCancelado"}, // teRegistroPassagemNFeCancelado
    {u"610550", u"RegistroPassagemNFeRFID"}, // teRegistroPassagemNFeRFID
    {u"610601", u"CTeCancelado"}, // teCTeCancelado
    {u"610611", u"MDFeCancelado"}, // teMDFeCancelado
    {u"990900", u"VistoriaSuframa"}, // teVistoriaSuframa
    {u"111500", u"PedProrrog1"}, // tePedProrrog1
    {u"111501", u"PedProrrog2"}, // tePedProrrog2
    {u"111502", u"CanPedProrrog1"}, // teCanPedProrrog1
    {u"111503", u"CanPedProrrog2"}, // teCanPedProrrog2
    {u"411500", u"EventoFiscoPP1"}, // teEventoFiscoPP1
    {u"411501", u"EventoFiscoPP2"}, // teEventoFiscoPP2
    {u"411502", u"EventoFiscoCPP1"}, // teEventoFiscoCPP1
    {u"411503", u"EventoFiscoCPP2"}, // teEventoFiscoCPP2
    {u"610500", u"RegistroPassagemNFe"}, // teRegistroPassagemNFe
    {u"990910", u"ConfInternalizacao"}, // teConfInternalizacao
    {u"000000", u"CTeAutorizado"}, // teCTeAutorizado
    {u"610610", u"MDFeAutorizado"}, // teMDFeAutorizado
    {u"610110", u"PrestDesacordo"}, // tePrestDesacordo
    {u"110170", u"GTV"}, // teGTV
    {u"310610", u"MDFeAutorizado2"}, // teMDFeAutorizado2
    {u"110115", u"NaoEmbarque"}, // teNaoEmbarque
    {u"310611", u"MDFeCancelado2"}, // teMDFeCancelado2
    {u"610614", u"MDFeAutorizadoComCTe"}, // teMDFeAutorizadoComCTe
    {u"610510", u"RegPasNfeProMDFe"}, // teRegPasNfeProMDFe
    {u"610514", u"RegPasNfeProMDFeCte"}, // teRegPasNfeProMDFeCte
    {u"610554", u"RegPasAutMDFeComCte"}, // teRegPasAutMDFeComCte
    {u"610615", u"CancelamentoMDFeAutComCTe"}, // teCancelamentoMDFeAutComCTe
    {u"790700", u"AverbacaoExportacao"}, // teAverbacaoExportacao
    {u"240130", u"AutCteComplementar"}, // teAutCteComplementar
    {u"240131", u"CancCteComplementar"}, // teCancCteComplementar
    {u"240140", u"CTeSubstituicao"}, // teCTeSubstituicao
    {u"240150", u"CTeAnulacao"}, // teCTeAnulacao
    {u"240160", u"LiberacaoEPEC"}, // teLiberacaoEPEC
    {u"240170", u"LiberacaoPrazoCanc"}, // teLiberacaoPrazoCanc
    {u"440130", u"AutorizadoRedespacho"}, // teAutorizadoRedespacho
    {u"440140", u"AutorizadoRedespIntermed"}, // teautorizadoRedespIntermed
    {u"440150", u"AutorizadoSubcontratacao"}, // teAutorizadoSubcontratacao
    {u"440160", u"AutorizadoServMultimodal"}, // teautorizadoServMultimodal
    {u"110112", u"CancelamentoPorSubstituicao"}, // teCancSubst
    {u"110116", u"AlteracaoPoltrona"}, // teAlteracaoPoltrona
    {u"110180", u""}, // teComprEntrega
    {u"110181", u""}, // teCancComprEntrega
    {u"110115", u""}, // teInclusaoDFe
    {u"240140", u""}, // teAutorizadoSubstituicao
    {u"240150", u""}, // teAutorizadoAjuste
    {u"240170", u""}, // teLiberacaoPrazoCancelado
    {u"110116", u""}, // tePagamentoOperacao
    {u"110117", u"ExcessoBagagem"}, // teExcessoBagagem
    {u"310112", u"EncerramentoFisco"}, // teEncerramentoFisco
    {u"110130", u"ComprEntregaNFe"}, // teComprEntregaNFe
    {u"110131", u"CancComprEntregaNFe"}, // teCancComprEntregaNFe
    {u"110150", u"AtorInteressadoNFe"}, // teAtorInteressadoNFe
    {u"610130", u"ComprEntregaCTe"}, // teComprEntregaCTe
    {u"610131", u"CancComprEntregaCTe"}, // teCancComprEntregaCTe
    {u"110117", u""}, // teConfirmaServMDFe
    {u"110118", u""}, // teAlteracaoPagtoServMDFe
    {u"610111", u"CancPrestDesacordo"}, // teCancPrestDesacordo
    {u"110190", u"InsucessoEntregaCTe"}, // teInsucessoEntregaCTe
    {u"110191", u"CancInsucessoEntregaCTe"}, // teCancInsucessoEntregaCTe
    {u"110192", u""}, // teInsucessoEntregaNFe
    {u"110193", u""}, // teCancInsucessoEntregaNFe
    {u"110750", u"ConcFinanceira"}, // teConcFinanceira
    {u"110751", u"CancConcFinanceira"}, // teCancConcFinanceira
    {u"510630", u"RegistroPassagemMDFe"}, // teRegistroPassagemMDFe
}};

} // namespace

QString TpEventoToStr(TpcnTpEvento v)
{
    return size_t(v) < kEventos.size() ? QString::fromUtf16(kEventos[v].codigo) : QString();
}

QString TipoEventoToStr(TpcnTpEvento v)
{
    return size_t(v) < kEventos.size() ? QString::fromUtf16(kEventos[v].nome) : QString();
}

} // namespace dfe
