// The NF-e family of web services: status, batch authorisation, receipt polling and query.
#include "documents/nfe/WebServicesNFe.h"

#include "documents/dfe/IntegradorDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Gzip.h"
#include "documents/model/ProcNFe.h"
#include "documents/nfe/NFeConsulta.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/DistribuicaoDFe.h"
#include "documents/nfe/NFeEnvEvento.h"
#include "documents/nfe/NFeEnvioWebService.h"
#include "documents/nfe/NFeConsultaCadastro.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Clock.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/net/SoapClient.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;

namespace {

// Turns the protocol of a query answer into the item type that AplicarProtocoloNaNota takes, so a
// synchronous send and a polled receipt end in the same code. The protocol's XML comes from the
// answer itself, not from its protNFe, and the environment has to be converted between two
// enumerations.
docfiscal::TProtDFeCollectionItem protocoloDe(const TRetConsSitNFe &ret)
{
    docfiscal::TProtDFeCollectionItem p;
    p.Id = ret.protNFe.Id;
    p.tpAmb = ambienteDe(ret.protNFe.tpAmb);
    p.verAplic = ret.protNFe.verAplic;
    p.chDFe = ret.protNFe.chDFe;
    p.dhRecbto = ret.protNFe.dhRecbto;
    p.nProt = ret.protNFe.nProt;
    p.digVal = ret.protNFe.digVal;
    p.cStat = ret.protNFe.cStat;
    p.xMotivo = ret.protNFe.xMotivo;
    p.XMLprotDFe = ret.XMLprotNFe;
    p.cMSg = ret.protNFe.cMsg;
    p.xMsg = ret.protNFe.xMsg;
    return p;
}

// The version written in the note wins; `padrao` is used when that number matches no known layout
// version.
docfiscal::TpcnVersaoDF versaoDaNota(NotaFiscal &nota, docfiscal::TpcnVersaoDF padrao)
{
    bool ok = false;
    const docfiscal::TpcnVersaoDF v = docfiscal::DblToVersaoDF(ok, nota.NFe().infNFe.Versao);
    return ok ? v : padrao;
}

// Model, state and layout version of a batch: those of its first note, else the settings'.
struct DadosDoLote {
    docfiscal::TpcnModeloDF modelo;
    int cUF;
    docfiscal::TpcnVersaoDF versao;
};

// An empty batch is described by the settings alone. Otherwise the first note speaks for the
// batch, and the call throws when that note's environment differs from the configured one, which
// happens while the URL is being defined and so before the message is built. Model 65 gives NFC-e
// and any other number gives NF-e.
DadosDoLote dadosDoLote(TDAZuNFe &c, TNotasFiscais &notas)
{
    TConfiguracoesNFe &conf = c.Configuracoes();
    if (notas.Count() == 0)
        return {conf.Geral().ModeloDF(), conf.WebServices().UFCodigo(), conf.Geral().VersaoDF};
    docfiscal::TNFe &n = notas[0].NFe();
    if (n.Ide.tpAmb != conf.WebServices().Ambiente)
        throw EDAZuNFeException(u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                "(Configuracoes.WebServices.Ambiente)"_s);
    return {n.Ide.modelo == 65 ? docfiscal::moNFCe : docfiscal::moNFe, n.Ide.cUF,
            versaoDaNota(notas[0], conf.Geral().VersaoDF)};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The family

TNFeWebService::TNFeWebService(TDAZuNFe &AOwner)
    : TDFeWebService(AOwner), FPDAZuNFe(AOwner), FPConfiguracoesNFe(AOwner.Configuracoes())
{
    // Gives EncerrarServico a valid header name to put back even when PrepararServico has not run
    // yet.
    FOldHeaderElement = FPHeaderElement;
}

// Derived services call this first and then set their own FPStatus, which would be lost if the
// order were reversed.
void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    FPStatus = docfiscal::stIdle;
}

// Opens the bracket that EncerrarServico closes: the SSL type and the header element are saved
// here and restored there. The header has to be saved before it is emptied for layout 4.00 and
// later, or the old name could not come back for a following call with an earlier layout.
void TNFeWebService::PrepararServico()
{
    TDFeWebService::PrepararServico();
    FOldSSLType = FPDAZuNFe.SSL().SSLType;
    FOldHeaderElement = FPHeaderElement;
    if (FPConfiguracoesNFe.Geral().VersaoDF >= docfiscal::ve400)
        FPHeaderElement.clear();
    FPDAZuNFe.SetStatus(FPStatus);
}

// Resolves the endpoint for a given model, authority and version, where DefinirURL leaves that
// choice to the component. The old values are emptied first, so that nothing of the previous call
// survives when the lookup fills in less. FPLayout must already be set. `v` goes in as the
// requested version and is read back afterwards, so FPVersaoServico carries the version the lookup
// left there.
void TNFeWebService::LerEndpoint(docfiscal::TpcnModeloDF modelo, const QString &uf, double versao)
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    double v = versao;
    FPDAZuNFe.LerServicoDeParams(docfiscal::ModeloDFToPrefixo(modelo), uf, FPConfiguracoesNFe.WebServices().Ambiente,
                                 docfiscal::LayOutToServico(FPLayout), v, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(v);
}

// The version starts at 0 and is taken from the lookup, which works from FPLayout alone; the batch
// services replace this step with DefinirURLDoLote.
void TNFeWebService::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    double versao = 0;
    FPDAZuNFe.LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

// The version is looked up here only when no earlier step has set it; after DefinirURL or
// LerEndpoint the text already stands in FPVersaoServico.
QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (FPVersaoServico.isEmpty())
        FPVersaoServico = FPDAZuNFe.LerVersaoDeParams(FPLayout);
    return u"<versaoDados>"_s + FPVersaoServico + u"</versaoDados>"_s;
}

// The component name follows the configured model's prefix in capitals, and is set after the base
// class has filled in its own parameters. Without an integrator there is nothing to name.
void TNFeWebService::DefinirParamsIntegrador()
{
    TDFeWebService::DefinirParamsIntegrador();
    if (dfe::IntegradorDFe *integrador = FPDFeOwner.Integrador)
        integrador->NomeComponente = docfiscal::ModeloDFToPrefixo(FPConfiguracoesNFe.Geral().ModeloDF()).toUpper();
}

// The integrator is bypassed for the NF-e model: the owner's pointer is null while the base class
// transmits. With another model, or with no integrator linked, the base class runs with the owner
// unchanged.
void TNFeWebService::TransmitirEnvelope()
{
    dfe::IntegradorDFe *integrador = FPDFeOwner.Integrador;
    if (!integrador || FPConfiguracoesNFe.Geral().ModeloDF() != docfiscal::moNFe) {
        TDFeWebService::TransmitirEnvelope();
        return;
    }
    // Unlinked for this call only, and linked again whatever the call does.
    struct Religa {
        // The destructor does the relinking, so it also happens when TransmitirEnvelope throws.
        // The reference must be to the owner itself, since its own pointer is what gets restored.
        dfe::TDAZuDFe &dono;
        dfe::IntegradorDFe *integrador;
        ~Religa() { dono.Integrador = integrador; }
    } religa{FPDFeOwner, integrador};
    FPDFeOwner.Integrador = nullptr;
    TDFeWebService::TransmitirEnvelope();
}

// Puts back what PrepararServico saved. The header matters here because PrepararLote may have
// emptied or replaced it for this batch alone. The status goes to idle only when EncerraStatus
// allows it, so a service can keep its status on display across several calls.
void TNFeWebService::EncerrarServico()
{
    FPDAZuNFe.SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
    if (EncerraStatus())
        FPDAZuNFe.SetStatus(docfiscal::stIdle);
}

// An access key starts with state (2 digits), year and month (4) and CNPJ (14), so the model
// stands at offset 20: digits 21 and 22. "55" gives NF-e and "65" gives NFC-e. A shorter text or
// another code falls back to the configured model.
docfiscal::TpcnModeloDF TNFeWebService::ModeloDFDaChave(const QString &chave) const
{
    const QString c = chave.trimmed();
    if (c.size() >= 22) {
        const QString mod = c.mid(20, 2);
        if (mod == u"55"_s)
            return docfiscal::moNFe;
        if (mod == u"65"_s)
            return docfiscal::moNFCe;
    }
    return FPConfiguracoesNFe.Geral().ModeloDF();
}

// Sets the batch's layout version, which the later steps (URL, service, message, answer) take as
// given, so this has to run before them.
void TNFeWebService::PrepararLote(TNotasFiscais &notas, docfiscal::TpcnVersaoDF &versaoDF)
{
    const docfiscal::TpcnVersaoDF configurada = FPConfiguracoesNFe.Geral().VersaoDF;
    versaoDF = notas.Count() > 0 ? versaoDaNota(notas[0], configurada) : configurada;
    // The qualified name is needed: the derived PrepararServico methods call PrepararLote, and
    // dispatching back to them would recurse without end. This call also saves the header element
    // before the lines below change it.
    TNFeWebService::PrepararServico();
    // The batch's own layout decides whether the header goes, not the configured one.
    if (versaoDF < docfiscal::ve400 && FPHeaderElement.isEmpty())
        FPHeaderElement = u"nfeCabecMsg"_s;
    else if (versaoDF >= docfiscal::ve400)
        FPHeaderElement.clear();
}

// FPLayout must be chosen before LerEndpoint, which looks the address up by it.
// DefinirServicoDoLote later compares the same field to tell reception from authorisation. The
// model and state come from the batch, and in SVC contingency the state gives way to the
// contingency authority.
void TNFeWebService::DefinirURLDoLote(TNotasFiscais &notas, docfiscal::TpcnVersaoDF versaoDF,
                                      docfiscal::TLayOut autorizacao, docfiscal::TLayOut recepcao)
{
    const DadosDoLote lote = dadosDoLote(FPDAZuNFe, notas);
    FPLayout = TDAZuNFe::EhAutorizacao(versaoDF, lote.modelo, lote.cUF) ? autorizacao : recepcao;
    LerEndpoint(lote.modelo, autorizador(FPConfiguracoesNFe, lote.cUF), docfiscal::VersaoDFToDbl(versaoDF));
}

// Three cases. The older reception service uses one text for both service and action.
// Authorisation before 4.00 does the same under its own name. From 4.00 on, what the endpoint
// lookup found is kept and just the gaps are filled, the action being the service plus an
// operation: for a send, "NFeAutorizacao4" and then "/nfeAutorizacaoLote". FPLayout must already
// hold the choice made by DefinirURLDoLote.
void TNFeWebService::DefinirServicoDoLote(docfiscal::TpcnVersaoDF versaoDF, docfiscal::TLayOut recepcao,
                                          const NomesDoServico &nomes)
{
    if (FPLayout == recepcao) {
        FPServico = EnderecoWsdl() + nomes.recepcao;
        FPSoapAction = FPServico;
    } else if (versaoDF < docfiscal::ve400) {
        FPServico = EnderecoWsdl() + nomes.autorizacao;
        FPSoapAction = FPServico;
    } else {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + nomes.autorizacao4;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + nomes.operacao4;
    }
}

// ---------------------------------------------------------------------------------------------
// Status

TNFeStatusServico::TNFeStatusServico(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TNFeStatusServico::Clear();
}

// Environment and state start from the settings and are overwritten by the answer in
// TratarResposta, so before a call they show what will be asked and afterwards what the authority
// said.
void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeStatusServico;
    FPLayout = docfiscal::LayNfeStatusServico;
    FPArqEnv = u"ped-sta"_s;
    FPArqResp = u"sta"_s;
    TMed = 0;
    dhRetorno = {};
    xObs.clear();
    tpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
}

// From 4.00 on, the looked-up service and action are kept and only empty ones are filled. For
// earlier layouts both are overwritten. State 29 has its own case, with the unnumbered service
// name and a separate operation, and it applies only to model NF-e, layout 3.10 and normal
// emission together; change one of the four and the "2" service is used.
void TNFeStatusServico::DefinirServicoEAction()
{
    const TConfiguracoesNFe &conf = FPConfiguracoesNFe;
    if (conf.Geral().VersaoDF >= docfiscal::ve400) {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + u"NFeStatusServico4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeStatusServicoNF"_s;
    } else if (conf.WebServices().UFCodigo() == 29 && conf.Geral().ModeloDF() == docfiscal::moNFe &&
               conf.Geral().VersaoDF == docfiscal::ve310 && conf.Geral().FormaEmissao == dfe::teNormal) {
        FPServico = EnderecoWsdl() + u"NfeStatusServico"_s;
        FPSoapAction = FPServico + u"/NfeStatusServicoNF"_s;
    } else {
        FPServico = EnderecoWsdl() + u"NfeStatusServico2"_s;
        FPSoapAction = FPServico;
    }
}

// Environment and state are read from the settings and not from the members, because the members
// hold the previous answer once TratarResposta has run.
void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(FPVersaoServico, u"xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u'"', {}, true);
    cons.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cons.cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    FPDadosMsg = cons.GerarXML();
}

namespace {

// SVRS answered an hour ahead for states outside daylight saving when the rest of the country
// observed it; Brazil has kept no daylight-saving period since 2019, so none applies from then on.
bool emHorarioDeVerao(const QDate &data, int cUF)
{
    // The state codes that observed daylight saving; for any other state, or from 2019 on, the
    // answer is false before a date is worked out.
    static const QList<int> estados{51, 50, 52, 31, 32, 33, 35, 41, 42, 43, 53};
    if (!estados.contains(cUF) || data.year() >= 2019)
        return false;
    // From the third Sunday of October (first Sunday of November from 2018) to the third Sunday of February.
    auto domingo = [](int ano, int mes, int n) {
        // Finds the first Sunday on or after the 1st and then adds whole weeks. For the third
        // Sunday of October 2017: the 1st is itself a Sunday, plus 14 days gives the 15th. For the
        // first Sunday of November 2018: the 1st is a Thursday, so the result is the 4th.
        QDate d(ano, mes, 1);
        while (d.dayOfWeek() != Qt::Sunday)
            d = d.addDays(1);
        return d.addDays(7 * (n - 1));
    };
    const QDate inicio = data.year() >= 2018 ? domingo(data.year(), 11, 1) : domingo(data.year(), 10, 3);
    const QDate fim = domingo(data.year(), 2, 3);
    // The period crosses the new year, so within one calendar year it is two stretches joined by
    // "or": for 2018, up to 17 February and again from 4 November. The closing Sunday itself is
    // already outside. An "and" here would never be true.
    return data >= inicio || data < fim;
}

} // namespace

// The result element is named differently by service version, hence the list. The members are
// filled whether or not the status means success, so the log and the caller can read a refusal
// too.
bool TNFeStatusServico::TratarResposta()
{
    ExtrairResposta({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
    TRetConsStatServ ret;
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    tpAmb = ambienteDe(ret.tpAmb);
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    // The hour is taken off only for an SVRS address, a valid date and a state outside daylight
    // saving. The division drops seconds, so the gap has to reach 51 full minutes: an answer
    // stamped 15:00 with the clock at 14:00 gives 60 and becomes 14:00, while a gap of 50 minutes
    // 59 seconds leaves the time as received.
    const QDateTime agora = base::Clock::now();
    if (FPURL.contains(u"svrs"_s, Qt::CaseInsensitive) && ret.dhRecbto.isValid() &&
        qAbs(ret.dhRecbto.secsTo(agora)) / 60 > 50 && !emHorarioDeVerao(ret.dhRecbto.date(), ret.cUF))
        dhRecbto = ret.dhRecbto.addSecs(-3600);
    TMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
    FPMsg = xMotivo + u'\n' + xObs;
    // When the setting allows it, the average time from the answer becomes the waiting time for
    // receipt queries, scaled by 1000: a TMed of 2 stores 2000. This changes the shared
    // configuration and so reaches beyond this service.
    if (FPConfiguracoesNFe.WebServices().AjustaAguardaConsultaRet)
        FPConfiguracoesNFe.WebServices().AguardarConsultaRet = unsigned(TMed) * 1000;
    return cStat == 107;
}

QString TNFeStatusServico::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nAmbiente: "_s + ambienteCodigo(tpAmb) + u"\nVersão Aplicativo: "_s +
           verAplic + u"\nStatus Código: "_s + QString::number(cStat) + u"\nStatus Descrição: "_s + xMotivo +
           u"\nUF: "_s + dfe::CodigoUFToUF(cUF) + u"\nRecebimento: "_s + dataHoraLog(dhRecbto) +
           u"\nTempo Médio: "_s + QString::number(TMed) + u"\nRetorno: "_s + dataHoraLog(dhRetorno) +
           u"\nObservação: "_s + xObs;
}

// The text is fixed; the exception's own message is not part of it.
QString TNFeStatusServico::MensagemDoErro(const std::exception &)
{
    return u"WebService Consulta Status serviço:\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// Batch sending

TNFeRecepcao::TNFeRecepcao(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeRecepcao::Clear();
}

// Sincrono, Zipado and the batch number are not reset in this body, so a caller sets them after
// Clear, as TWebServices::Envia does. The receipt and protocol fields must be emptied, since Envia
// decides from the receipt whether to poll.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeRecepcao;
    FPLayout = docfiscal::LayNfeRecepcao;
    FPArqEnv = u"env-lot"_s;
    FPArqResp = u"rec"_s;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    TMed = 0;
    FRecibo.clear();
    Protocolo.clear();
    cStatLote = 0;
    cStatProtocolo = 0;
    ChaveNFe.clear();
    ProtocoloRetornado.clear();
    XMLProtocolo.clear();
}

// For NFC-e the synchronous flag is forced on whatever the caller asked, and one note is the
// limit; otherwise the limit is 50 notes. The counts are tested before PrepararLote touches the
// SSL state, the header or the status. FVersaoDF, filled here, steers the URL, service, message
// and answer steps.
void TNFeRecepcao::PrepararServico()
{
    if (FPConfiguracoesNFe.Geral().ModeloDF() == docfiscal::moNFCe) {
        Sincrono = true;
        if (FNotasFiscais.Count() > 1)
            LevantarErro(u"ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: "_s +
                         QString::number(FNotasFiscais.Count()));
    } else if (FNotasFiscais.Count() > 50) {
        LevantarErro(u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "_s +
                     QString::number(FNotasFiscais.Count()));
    }
    PrepararLote(FNotasFiscais, FVersaoDF);
}

// Must follow PrepararServico, which fills FVersaoDF. It leaves in FPLayout whether this is an
// authorisation or a reception, which the service name and the indSinc element depend on.
void TNFeRecepcao::DefinirURL()
{
    DefinirURLDoLote(FNotasFiscais, FVersaoDF, docfiscal::LayNfeAutorizacao, docfiscal::LayNfeRecepcao);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    DefinirServicoDoLote(FVersaoDF, docfiscal::LayNfeRecepcao, {u"NfeRecepcao2"_s, u"NfeAutorizacao"_s,
                                                                 u"NFeAutorizacao4"_s, u"/nfeAutorizacaoLote"_s});
    // The suffix for a zipped batch is appended to the finished action: "/nfeAutorizacaoLote"
    // becomes "/nfeAutorizacaoLoteZIP" from 4.00 on, and "NfeAutorizacao" becomes
    // "NfeAutorizacaoLoteZip" before. It does not pile up over repeated sends, because DefinirURL
    // empties the action beforehand. The body element is set in both branches, so a plain send
    // after a zipped one gets its own name back.
    if (Zipado) {
        FPSoapAction += FVersaoDF >= docfiscal::ve400 ? u"ZIP"_s : u"LoteZip"_s;
        FPBodyElement = u"nfeDadosMsgZip"_s;
    } else {
        FPBodyElement = u"nfeDadosMsg"_s;
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    const bool modeloNFCe = FPConfiguracoesNFe.Geral().ModeloDF() == docfiscal::moNFCe;
    QString indSinc;
    // The element is left out only when all three conditions fail: a reception layout, a model
    // other than NFC-e and a version below 3.10.
    if (FPLayout == docfiscal::LayNfeAutorizacao || modeloNFCe || FVersaoDF >= docfiscal::ve310)
        indSinc = u"<indSinc>"_s + (Sincrono ? u"1"_s : u"0"_s) + u"</indSinc>"_s;
    QString notas;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal &nota = FNotasFiscais[i];
        // A note without signed XML is signed now, so sending can change the loaded notes. Notes
        // already signed are sent as they are, since altering their text would break the
        // signature.
        if (nota.XMLAssinado().isEmpty())
            nota.Assinar();
        const QString xml = nota.XMLAssinado();
        // Only the NFe element goes into the batch, without a declaration or an enclosing element,
        // which could not stand inside enviNFe. The 6 added to the end position is the length of
        // "</NFe>". A text lacking either tag adds nothing.
        const qsizetype inicio = xml.indexOf(u"<NFe"_s);
        const qsizetype fim = xml.indexOf(u"</NFe>"_s, inicio);
        if (inicio < 0 || fim < 0)
            continue;
        notas += xml.mid(inicio, fim + 6 - inicio);
    }
    FPDadosMsg = u"<enviNFe xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u"\" versao=\""_s + FPVersaoServico +
                 u"\"><idLote>"_s + Lote() + u"</idLote>"_s + indSinc + notas + u"</enviNFe>"_s;
    if (Zipado) {
        // This system's code page is UTF-8, the encoding the declaration names.
        const QByteArray texto = (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + FPDadosMsg).toUtf8();
        // Base64 is plain ASCII, so reading the bytes as Latin-1 loses nothing. From here on
        // FPDadosMsg holds the packed text and no longer XML.
        FPDadosMsg = QString::fromLatin1(comprimirGzip(texto).toBase64());
    }
    // 512000 is 500 times 1024. The size is taken after zipping, so a zipped batch is measured by
    // its Base64 text and may hold more notes' text than a plain one.
    if (FPDadosMsg.size() > 512000)
        LevantarErro(u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "_s +
                     QString::number(FPDadosMsg.size() / 1024) + u" Kbytes"_s);
    // A receipt from an earlier send must not outlive the new request, or it could be polled as if
    // it belonged to this batch.
    FRecibo.clear();
}

// Splits into two readings. NF-e below 3.10 is read as asynchronous even when Sincrono is set;
// from 3.10 on, and for NFC-e, the flag decides. The asynchronous answer carries a receipt and no
// protocol, so success here is status 103 and Envia goes on to poll.
bool TNFeRecepcao::TratarResposta()
{
    ExtrairResposta({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
                     "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
    const bool assincrono =
        (FPConfiguracoesNFe.Geral().ModeloDF() == docfiscal::moNFe && FVersaoDF < docfiscal::ve310) || !Sincrono;
    if (!assincrono)
        return lerSincrono();
    docfiscal::TretEnvDFe ret;
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ambienteDe(ret.tpAmb);
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    cStatLote = ret.cStat;
    xMotivo = ret.xMotivo;
    dhRecbto = ret.infRec.dhRecbto;
    TMed = ret.infRec.tMed;
    cUF = ret.cUF;
    FPMsg = xMotivo;
    FRecibo = ret.infRec.nRec;
    return cStat == 103;
}

// Reads protocol and batch status from one answer. The root element is renamed to that of a
// protocol query so that TRetConsSitNFe can read it; the replacement covers opening and closing
// tags in any letter case. It works on a copy, because the receipt may have to be read from the
// untouched FPRetWS below.
bool TNFeRecepcao::lerSincrono()
{
    static const QRegularExpression envi(u"retEnviNFe"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reci(u"retConsReciNFe"_s, QRegularExpression::CaseInsensitiveOption);
    QString texto = FPRetWS;
    if (texto.contains(envi))
        texto.replace(envi, u"retConsSitNFe"_s);
    else
        texto.replace(reci, u"retConsSitNFe"_s);
    TRetConsSitNFe ret(FPVersaoServico);
    ret.XmlRetorno = texto;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    dhRecbto = ret.dhRecbto;
    FRecibo = ret.nRec;
    if (ret.cStat == 103 && FRecibo.trimmed().isEmpty()) {
        // The receipt of a batch received rather than processed sits in infRec.
        docfiscal::TretEnvDFe recebido;
        recebido.XmlRetorno = FPRetWS;
        recebido.LerXml();
        FRecibo = recebido.infRec.nRec;
        TMed = recebido.infRec.tMed;
    }
    // The batch's status and the note's are kept apart. With batch 104 and protocol 100, cStatLote
    // is 104, cStatProtocolo is 100 and cStat is 100: the protocol's values win where there are
    // any, and without a protocol the batch's status and reason are shown.
    cUF = ret.cUF;
    cStatLote = ret.cStat;
    cStatProtocolo = ret.protNFe.cStat;
    ChaveNFe = ret.protNFe.chDFe;
    ProtocoloRetornado = ret.protNFe.nProt;
    XMLProtocolo = ret.XMLprotNFe;
    cStat = ret.protNFe.cStat > 0 ? ret.protNFe.cStat : ret.cStat;
    xMotivo = !ret.protNFe.xMotivo.isEmpty() ? ret.protNFe.xMotivo : ret.xMotivo;
    FPMsg = xMotivo;
    // The name of the answer's file is settled here, because only the answer shows whether there
    // is a receipt to file it under.
    if (!Recibo().isEmpty()) {
        FPArqResp = u"pro-rec"_s;
        SetPrefixoResposta(Recibo());
    } else {
        FPArqResp = u"pro-lot"_s;
    }
    // An authority may answer a synchronous request as received (103): the receipt is then polled
    // as for an asynchronous send, instead of the note being reported as failed.
    if (ret.cStat == 103 && !Recibo().isEmpty())
        return true;
    // Both levels have to agree: the batch processed (104) and the note's own status among the
    // processed ones. On false, Envia raises Msg, which by now holds the protocol's reason.
    // Protocolo is filled only past this point, while ProtocoloRetornado keeps the number in
    // either case.
    if (ret.cStat != 104 || !TDAZuNFe::CstatProcessado(ret.protNFe.cStat))
        return false;
    Protocolo = ret.protNFe.nProt;
    // A key that matches no loaded note changes nothing and still counts as success. Environment
    // and application version are replaced by those of the answer's head. The authorised document
    // can be built without a further test, since the status was checked above.
    if (NotaFiscal *nota = notaDaChave(FNotasFiscais, ChaveNFe)) {
        docfiscal::TProtDFeCollectionItem prot = protocoloDe(ret);
        prot.tpAmb = ret.tpAmb;
        prot.verAplic = ret.verAplic;
        AplicarProtocoloNaNota(FPDAZuNFe, *nota, prot, FPVersaoServico, true);
    }
    return true;
}

// The last lines differ by mode: a synchronous send shows the note's key, an asynchronous one the
// receipt and the average time needed for polling.
QString TNFeRecepcao::MensagemDoLog()
{
    const QString comum = u"Versão Layout: "_s + versao + u"\nAmbiente: "_s + ambienteCodigo(TpAmb) +
                          u"\nVersão Aplicativo: "_s + verAplic + u"\nStatus Código: "_s + QString::number(cStat) +
                          u"\nStatus Descrição: "_s + xMotivo + u"\nUF: "_s + dfe::CodigoUFToUF(cUF);
    if (Sincrono)
        return comum + u"\ndhRecbto: "_s + dataHoraLog(dhRecbto) + u"\nchNFe: "_s + ChaveNFe;
    return comum + u"\nRecibo: "_s + FRecibo + u"\nRecebimento: "_s + dataHoraLog(dhRecbto) + u"\nTempo Médio: "_s +
           QString::number(TMed);
}

QString TNFeRecepcao::PrefixoArquivo()
{
    // The request is saved before the answer arrives, under the batch; a synchronous answer
    // goes under the receipt ("pro-rec") or, without one, the batch ("pro-lot"): lerSincrono.
    return Lote();
}

// ---------------------------------------------------------------------------------------------
// Receipt query and polling

TNFeConsultaReciboBase::TNFeConsultaReciboBase(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais),
      FNFeRetorno(std::make_unique<docfiscal::TRetConsReciDFe>(u"NFe"_s))
{
}

// Shared by the Clear of both receipt services. The answer object is replaced by a fresh one,
// which drops its protocols, so whatever still needs the old answer has to run before this. The
// receipt number is not touched here.
void TNFeConsultaReciboBase::LimparCampos()
{
    FPLayout = docfiscal::LayNfeRetRecepcao;
    FPArqEnv = u"ped-rec"_s;
    FPArqResp = u"pro-rec"_s;
    cMsg = 0;
    xMsg.clear();
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    FNFeRetorno = std::make_unique<docfiscal::TRetConsReciDFe>(u"NFe"_s);
}

void TNFeConsultaReciboBase::PrepararServico()
{
    PrepararLote(FNotasFiscais, FVersaoDF);
}

// The same choice as for sending, with the query layouts: the batch must be asked about at the
// service family that received it.
void TNFeConsultaReciboBase::DefinirURL()
{
    DefinirURLDoLote(FNotasFiscais, FVersaoDF, docfiscal::LayNfeRetAutorizacao, docfiscal::LayNfeRetRecepcao);
}

void TNFeConsultaReciboBase::DefinirServicoEAction()
{
    DefinirServicoDoLote(FVersaoDF, docfiscal::LayNfeRetRecepcao,
                         {u"NfeRetRecepcao2"_s, u"NfeRetAutorizacao"_s, u"NFeRetAutorizacao4"_s,
                          u"/nfeRetAutorizacaoLote"_s});
}

// The receipt must have been set beforehand, as Envia does with the one the send returned.
void TNFeConsultaReciboBase::DefinirDadosMsg()
{
    TConsReciDFe cons(FPVersaoServico, u"xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u'"', u"NFe"_s);
    cons.tpAmb = TpAmb;
    cons.nRec = Recibo();
    cons.GerarXML();
    FPDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

// Reads the answer into the shared object and returns the status without judging it, because the
// two derived services take different codes as their result: 105 for polling and 104 for the
// single query.
int TNFeConsultaReciboBase::LerRetorno()
{
    ExtrairResposta({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
    FNFeRetorno->Leitor.Arquivo = FPRetWS;
    FNFeRetorno->LerXML();
    versao = FNFeRetorno->versao;
    TpAmb = FNFeRetorno->tpAmb;
    verAplic = FNFeRetorno->verAplic;
    cStat = FNFeRetorno->cStat;
    cUF = FNFeRetorno->cUF;
    xMotivo = FNFeRetorno->xMotivo;
    cMsg = FNFeRetorno->cMsg;
    xMsg = FNFeRetorno->xMsg;
    FPMsg = xMotivo;
    return cStat;
}

TNFeRetRecepcao::TNFeRetRecepcao(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeConsultaReciboBase(AOwner, ANotasFiscais)
{
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeRetRecepcao;
    // A new answer replaces the old one: the notes it spoke of forget its protocols.
    for (int i = 0; FNFeRetorno && i < FNFeRetorno->ProtDFe.Count(); ++i) {
        for (int j = 0; j < FNotasFiscais.Count(); ++j) {
            NotaFiscal &nota = FNotasFiscais[j];
            // Both sides are compared as bare digits, and only notes named in the previous answer
            // are reset; the others keep their protocol data.
            if (nota.NumID() != dfe::ChaveAcessoSemFormatacao(FNFeRetorno->ProtDFe[i].chDFe))
                continue;
            docfiscal::TProcNFe &p = nota.NFe().procNFe;
            p.verAplic.clear();
            p.chNFe.clear();
            p.dhRecbto = {};
            p.nProt.clear();
            p.digVal.clear();
            p.cStat = 0;
            p.xMotivo.clear();
            p.cMsg = 0;
            p.xMsg.clear();
        }
    }
    // Has to come last: it replaces the answer object that the loop above reads.
    LimparCampos();
}

// The component's status returns to idle on both ways out, and an exception is passed on.
// Protocols are applied only for a processed batch (104); any other final status gives false and
// leaves the notes unchanged.
bool TNFeRetRecepcao::Executar()
{
    FPDAZuNFe.SetStatus(docfiscal::stNFeRetRecepcao);
    try {
        // Whether the batch was still in processing at the end shows in cStat, read below.
        ExecutarAteProcessar();
    } catch (...) {
        FPDAZuNFe.SetStatus(docfiscal::stIdle);
        throw;
    }
    FPDAZuNFe.SetStatus(docfiscal::stIdle);
    return cStat == 104 ? ProcessarProtocolos() : false;
}

// True means the batch is still in processing (105), so unlike in the other services it is a
// reason to ask again and not a success.
bool TNFeRetRecepcao::TratarResposta()
{
    // Character entities and the encoding are dealt with by the XML reader.
    return LerRetorno() == 105;
}

// First gives each protocol to its note, then judges all the loaded notes. One confirmed note is
// enough for true, so after a true result Msg may still list notes that were not confirmed.
bool TNFeRetRecepcao::ProcessarProtocolos()
{
    docfiscal::TProtDFeCollection &protocolos = FNFeRetorno->ProtDFe;
    if (protocolos.Count() > 0) {
        FPMsg = protocolos[0].xMotivo;
        xMotivo = protocolos[0].xMotivo;
    }
    for (int i = 0; i < protocolos.Count(); ++i) {
        const docfiscal::TProtDFeCollectionItem &prot = protocolos[i];
        // A protocol without a matching note is passed over. The status and reason are stored for
        // a rejection too, but the authorised document is built only when the status counts as
        // processed.
        if (NotaFiscal *nota = notaDaChave(FNotasFiscais, prot.chDFe))
            AplicarProtocoloNaNota(FPDAZuNFe, *nota, prot, FPVersaoServico, TDAZuNFe::CstatProcessado(prot.cStat));
    }
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    for (int j = 0; j < FNotasFiscais.Count(); ++j) {
        NotaFiscal &nota = FNotasFiscais[j];
        if (nota.Confirmada()) {
            algumaConfirmada = true;
            continue;
        }
        // One line per note, such as "12->204-reason" for number 12 with status 204. The list then
        // replaces the first protocol's reason in FPMsg.
        naoConfirmadas += QString::number(nota.NFe().Ide.nNF) + u"->"_s + QString::number(nota.cStat()) + u'-' +
                          nota.Msg() + u'\n';
    }
    if (!naoConfirmadas.isEmpty())
        FPMsg = u"Nota(s) não confirmadas:\n"_s + naoConfirmadas;
    // The first protocol stands for the batch in the public fields. This overwrites the batch's
    // 104 in cStat, which Executar has already tested by now; after the call cStat shows the
    // note's status.
    if (protocolos.Count() > 0) {
        ChaveNFe = protocolos[0].chDFe;
        Protocolo = protocolos[0].nProt;
        cStat = protocolos[0].cStat;
    }
    return algumaConfirmada;
}

QString TNFeRetRecepcao::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nAmbiente: "_s + ambienteCodigo(TpAmb) + u"\nVersão Aplicativo: "_s +
           verAplic + u"\nRecibo: "_s + Recibo() + u"\nStatus Código: "_s + QString::number(cStat) +
           u"\nStatus Descrição: "_s + xMotivo + u"\nUF: "_s + dfe::CodigoUFToUF(cUF) + u"\ncMsg: "_s +
           QString::number(cMsg) + u"\nxMsg: "_s + xMsg;
}

TNFeRecibo::TNFeRecibo(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais) : TNFeConsultaReciboBase(AOwner, ANotasFiscais)
{
    TNFeRecibo::Clear();
}

// Unlike TNFeRetRecepcao::Clear, this leaves the notes' protocol data alone, as this service does
// not write any.
void TNFeRecibo::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeRecibo;
    LimparCampos();
}

// A single query: 104 is success, and a batch still in processing gives false. The protocols stay
// in FNFeRetorno and are not applied to the notes.
bool TNFeRecibo::TratarResposta()
{
    return LerRetorno() == 104;
}

QString TNFeRecibo::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nAmbiente: "_s + ambienteCodigo(TpAmb) + u"\nVersão Aplicativo: "_s +
           verAplic + u"\nRecibo: "_s + Recibo() + u"\nStatus Código: "_s + QString::number(cStat) +
           u"\nStatus Descrição: "_s + xMotivo + u"\nUF: "_s + dfe::CodigoUFToUF(cUF);
}

// ---------------------------------------------------------------------------------------------
// Protocols into notes

void AplicarProtocoloNaNota(TDAZuNFe &componente, NotaFiscal &nota, const docfiscal::TProtDFeCollectionItem &prot,
                            const QString &versaoServico, bool construirProc)
{
    TConfiguracoesNFe &conf = componente.Configuracoes();
    // The digest is compared before anything is written, so a mismatch leaves the note as it was.
    // A protocol without a digest skips the comparison.
    if (conf.Geral().ValidarDigest && !prot.digVal.isEmpty() && nota.NFe().signature.DigestValue != prot.digVal)
        throw EDAZuNFeException(u"DigestValue do documento "_s + nota.NumID() + u" não confere."_s);
    docfiscal::TProcNFe &p = nota.NFe().procNFe;
    p.cStat = prot.cStat;
    p.tpAmb = prot.tpAmb;
    p.verAplic = prot.verAplic;
    p.chNFe = prot.chDFe;
    p.dhRecbto = prot.dhRecbto;
    p.nProt = prot.nProt;
    p.digVal = prot.digVal;
    p.xMotivo = prot.xMotivo;
    p.cMsg = prot.cMSg;
    p.xMsg = prot.xMsg;
    p.XML_prot = prot.XMLprotDFe;
    // A caller with a status that is not processed stops here: the note then carries the answer's
    // status and reason but no authorised XML and no new file.
    if (!construirProc)
        return;
    // Signed note and protocol are joined in a separate object, so the note's own procNFe keeps
    // just the protocol data. The declaration has to be cut off because the note becomes an
    // element inside the new document.
    docfiscal::TProcNFe proc;
    proc.XML_NFe = semDeclaracao(nota.XMLAssinado());
    proc.XML_prot = prot.XMLprotDFe;
    proc.Versao = versaoServico;
    proc.Gerador.Opcoes.IdentarXML = conf.Geral().IdentarXML;
    if (proc.GerarXML())
        nota.SetXMLAutorizado(proc.Gerador.ArquivoFormatoXML);

    // With saving limited to processed notes, the test relies on the status stored above, so it
    // cannot be moved before that copy.
    if (!conf.Arquivos().Salvar || (conf.Arquivos().SalvarApenasNFeProcessadas && !nota.Processada()))
        return;
    // The file the note is known by is rewritten in place if it still exists. If the full name
    // worked out now differs, or no name was known, the note is also written under the new name.
    const QString lembrado = nota.NomeArq();
    if (!lembrado.isEmpty() && QFileInfo::exists(lembrado))
        componente.Gravar(lembrado, nota.XMLOriginal(), {}, true);
    if (nota.CalcularNomeArquivoCompleto() != lembrado)
        nota.GravarXML();
}

// ---------------------------------------------------------------------------------------------
// The container

TWebServices::TWebServices(TDAZuNFe &AOwner)
    : FOwner(AOwner), FStatusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      FEnviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner.NotasFiscais())),
      FRetorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner.NotasFiscais())),
      FRecibo(std::make_unique<TNFeRecibo>(AOwner, AOwner.NotasFiscais())),
      FConsulta(std::make_unique<TNFeConsulta>(AOwner, AOwner.NotasFiscais())),
      FInutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      FConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      FEnvEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner.EventoNFe())),
      FAdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(AOwner)),
      FDistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      FEnvioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

// Defined here because destroying the unique_ptr members needs the complete service types, whose
// headers are included above.
TWebServices::~TWebServices() = default;

// The CNPJ is stored without punctuation. There is no result value: a refusal reaches the caller
// through GerarException, with the service's message.
void TWebServices::Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    TNFeInutilizacao &inut = *FInutilizacao;
    inut.CNPJ = fiscalutil::documentoSemPontuacao(CNPJ);
    inut.Modelo = Modelo;
    inut.Serie = Serie;
    inut.Ano = Ano;
    inut.NumeroInicial = NumeroInicial;
    inut.NumeroFinal = NumeroFinal;
    inut.SetJustificativa(AJustificativa);
    if (!inut.Executar())
        FOwner.GerarException(inut.Msg());
}

// The number is passed on as text, so both forms follow the same path.
bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado)
{
    return Envia(QString::number(ALote), ASincrono, AZipado);
}

// Sends the batch and, when a receipt has to be followed up, polls it. Both services are cleared
// before the options are set, and clearing FRetorno also wipes the protocol data its last answer
// left in the notes. Sincrono must be read again after sending, since PrepararServico may have
// turned it on. A synchronous send ends here unless it was answered 103 with a receipt.
bool TWebServices::Envia(const QString &ALote, bool ASincrono, bool AZipado)
{
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->SetLote(ALote);
    FEnviar->Sincrono = ASincrono;
    FEnviar->Zipado = AZipado;
    if (!FEnviar->Executar()) {
        // The authority's answer (denial, duplicate) stays readable on Enviar for the caller.
        FOwner.GerarException(FEnviar->Msg());
        return false;
    }
    // An NFC-e is always synchronous, whatever was asked.
    if (FEnviar->Sincrono && (FEnviar->Recibo().isEmpty() || FEnviar->cStat != 103))
        return true;
    // Reached by asynchronous sends and by synchronous ones that were merely received. The final
    // result is then that of the polling: true when at least one loaded note was confirmed.
    FRetorno->SetRecibo(FEnviar->Recibo());
    if (!FRetorno->Executar()) {
        FOwner.GerarException(FRetorno->Msg());
        return false;
    }
    return true;
}

} // namespace nfe
