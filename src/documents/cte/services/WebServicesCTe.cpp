// The CT-e family of web services.
#include "documents/cte/services/WebServicesCTe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Gzip.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/ConsCad.h"
#include "documents/model/DistDFeInt.h"
#include "documents/model/MensagensStatus.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/net/SoapClient.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Calls the CT-e web services and applies their answers to the loaded documents. Each service
// class fills in the steps of a TDFeWebService call: the address, the service and action names,
// the message, the reading of the answer and the log text. DefinirURL has to come before
// DefinirDadosMsg, because it sets the FPVersaoServico that the messages declare. The services
// share one TDAZuCTe with its settings, documents and status, and TAplicaProtocoloCTe writes
// received protocols into those documents. TWebServices holds one object per service and chains a
// send with the query of its receipt.
const QString kCRLF = u"\r\n"_s;
const QString kDeclaracao = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
// 500 KiB: the largest message the reception takes.
constexpr qsizetype kTamanhoMaximoRecepcao = 500 * 1024;
// Applies to a batch only; the other sends take one document. The error text in
// TCTeRecepcao::DefinirDadosMsg spells the 50 out, so both change together.
constexpr int kMaximoLote = 50;

QString versaoTexto(double versao)
{
    // Two decimals with a point, whatever the locale: 4 gives "4.00". Messages carry this text as
    // their version attribute and the schema file name of the voiding is built from it.
    return QString::number(versao, 'f', 2);
}

QString dataHoraLog(const QDateTime &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}

QString ambienteCodigo(TpcnTipoAmbiente tpAmb)
{
    // Any value other than taProducao is written as "2", so an unset or odd value never reads as
    // production.
    return tpAmb == taProducao ? u"1"_s : u"2"_s;
}

TpcnTipoAmbiente ambienteDe(TDAZuTipoAmbiente a)
{
    // Two enumerations for the environment meet here: the answers read by some docfiscal classes
    // use TDAZuTipoAmbiente, the fields of these services use TpcnTipoAmbiente. Anything that is
    // not production becomes taHomologacao.
    return a == TDAZuTipoAmbiente::taProducao ? taProducao : taHomologacao;
}

QString namespaceCTe()
{
    return u"http://www.portalfiscal.inf.br/cte"_s;
}

QString atributoNamespace()
{
    return u"xmlns=\""_s + namespaceCTe() + u'"';
}

TModeloCTe modeloDoDocumento(const TCTe &c)
{
    // tpCTe is looked at before the model number, because a simplified CT-e bears model 57 too and
    // would otherwise come out of the default branch as moCTe.
    if (c.ide.tpCTe == tcCTeSimp || c.ide.tpCTe == tcSubstCTeSimpl)
        return moCTeSimp;
    switch (c.ide.modelo) {
    case 64:
        return moGTVe;
    case 67:
        return moCTeOS;
    default:
        return moCTe;
    }
}

// The prefix of the endpoint section of a key's model digits; empty for another model.
QString prefixoDaChave(const QString &chave)
{
    // In an access key the state takes 2 digits, year and month 4 and the CNPJ 14, so the model
    // stands after 20 digits. A shorter text gives an empty model and so no prefix; the callers
    // choose their own fallback. The simplified CT-e cannot be told from a key, because its digits
    // are 57 as well.
    const QString modelo = chave.mid(20, 2);
    if (modelo == u"57"_s)
        return u"CTe"_s;
    if (modelo == u"64"_s)
        return u"GTVe"_s;
    if (modelo == u"67"_s)
        return u"CTeOS"_s;
    return {};
}

// The root element of a signed document of that kind, as sent.
QString elementoDoDocumento(const QString &assinado, const QString &raiz)
{
    // "<CTe" also starts "<CTeOS" and "<CTeSimp": the root is found with what follows its name.
    static const QRegularExpression abre(u"<(CTe|CTeOS|GTVe|CTeSimp)[\\s>]"_s);
    QRegularExpressionMatchIterator it = abre.globalMatch(assinado);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The expression accepts all four root names, so a match of another kind is passed over
        // until the wanted one appears.
        if (m.captured(1) != raiz)
            continue;
        const QString fecha = u"</"_s + raiz + u'>';
        // The closing tag is searched from the opening one onwards. With the opening at 10 and a
        // closing tag of 6 characters found at 100, the length is 100 + 6 - 10 = 96, which ends
        // just after the closing tag. Without a closing tag the result is empty rather than a cut
        // document.
        const qsizetype fim = assinado.indexOf(fecha, m.capturedStart());
        if (fim < 0)
            return {};
        return assinado.mid(m.capturedStart(), fim + fecha.size() - m.capturedStart());
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The family

TCTeWebService::TCTeWebService(TDAZuCTe &AOwner)
    : TDFeWebService(AOwner), FPDAZuCTe(AOwner), FPConfiguracoesCTe(AOwner.Configuracoes())
{
    // Starting values only: DefinirCabecalho and several DefinirURL methods change the header
    // element for each call, and the distribution and the taxpayer query use another body element.
    FPHeaderElement = u"cteCabecMsg"_s;
    FPBodyElement = u"cteDadosMsg"_s;
}

TCTeWebService::TCTeWebService(TDAZuCTe &AOwner, TStatusDAZuCTe status, TLayOutCTe layout, const QString &arqEnv,
                               const QString &arqResp)
    : TCTeWebService(AOwner)
{
    // The concrete services differ here only in these four values; everything else they need comes
    // from the methods they override.
    FPStatus = status;
    FPLayout = layout;
    FPArqEnv = arqEnv;
    FPArqResp = arqResp;
}

void TCTeWebService::Clear()
{
    TDFeWebService::Clear();
}

void TCTeWebService::PrepararServico()
{
    // The status changes only after the base has prepared the call, so an exception there leaves
    // the component's status as it was. EncerrarServico takes it back to stCTeIdle.
    TDFeWebService::PrepararServico();
    FPDAZuCTe.SetStatus(FPStatus);
}

void TCTeWebService::DefinirURL()
{
    // Both results are emptied before the lookup, so that a failed one cannot leave the address or
    // version of an earlier call in use.
    FPVersaoServico.clear();
    FPURL.clear();
    double versao = 0;
    FPDAZuCTe.LerServicoDeParams(FPLayout, versao, FPURL);
    FPVersaoServico = versaoTexto(versao);
}

void TCTeWebService::DefinirCabecalho()
{
    // Decided again for each call, because the configured version can change between two calls on
    // the same object. An empty name stands for a layout without that header.
    FPHeaderElement = De400() ? QString() : u"cteCabecMsg"_s;
}

QString TCTeWebService::Local(int cUF) const
{
    // The two contingency forms replace the state altogether: whatever cUF says, the address then
    // comes from the SVC-RS or SVC-SP section.
    switch (FPConfiguracoesCTe.Geral().FormaEmissao) {
    case teSVCRS:
        return u"SVC-RS"_s;
    case teSVCSP:
        return u"SVC-SP"_s;
    default:
        return CodigoUFToUF(cUF);
    }
}

void TCTeWebService::LerEndpoint(const QString &prefixo, const QString &local, double versao, TpcnTipoAmbiente ambiente)
{
    FPVersaoServico.clear();
    FPURL.clear();
    // The lookup gets a copy it can write to, and FPVersaoServico is formatted from that copy
    // after the call. A version the lookup puts there is thus the one the message declares.
    double v = versao;
    FPDAZuCTe.LerServicoDeParams(prefixo, local, ambiente, LayOutCTeToServico(FPLayout), v, FPURL);
    FPVersaoServico = versaoTexto(v);
}

TVersaoCTe TCTeWebService::VersaoDoLote(TConhecimentos &lista) const
{
    // The first document speaks for the whole batch; with none loaded the configured version is
    // used. A document whose version is not 2, 3 or 4 is treated as ve200.
    if (lista.Count() == 0)
        return FPConfiguracoesCTe.Geral().VersaoDF;
    bool ok = false;
    const TVersaoCTe v = DblToVersaoCTe(ok, lista[0].CTe().infCTe.versao);
    return ok ? v : ve200;
}

void TCTeWebService::LerEndpointDoLote(TConhecimentos &lista, TVersaoCTe versao)
{
    QString prefixo = FPDAZuCTe.GetNomeModeloDFe();
    int uf = FPConfiguracoesCTe.WebServices().UFCodigo();
    // The settings supply model and state only while no document is loaded. Otherwise the first
    // document decides both, so a batch should hold documents of one kind and one state.
    if (lista.Count() > 0) {
        const TCTe &c = lista[0].CTe();
        prefixo = ModeloCTeToPrefixo(modeloDoDocumento(c));
        uf = c.ide.cUF;
        // Checked before an address is looked up, so a document made for one environment is not
        // sent to the other. The message says tpAmb, since that is the field to correct in the
        // XML.
        if (c.ide.tpAmb != FPConfiguracoesCTe.WebServices().Ambiente)
            throw EDAZuCTeException(u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                    "(Configuracoes.WebServices.Ambiente)"_s);
    }
    LerEndpoint(prefixo, Local(uf), VersaoCTeToDbl(versao), FPConfiguracoesCTe.WebServices().Ambiente);
}

QString TCTeWebService::GerarVersaoDadosSoap()
{
    // Normally DefinirURL has set the version already; the table is asked again only when the
    // header is built without it.
    if (FPVersaoServico.isEmpty())
        FPVersaoServico = FPDAZuCTe.LerVersaoDeParams(FPLayout);
    return u"<versaoDados>"_s + FPVersaoServico + u"</versaoDados>"_s;
}

void TCTeWebService::EncerrarServico()
{
    FPDAZuCTe.SetStatus(stCTeIdle);
}

void TCTeWebService::DefinirServico(const QString &nome, const QString &sufixo)
{
    // Nothing is put between the parts, so each sufixo starts with its own slash:
    // "CTeStatusServicoV4" with "/cteStatusServicoCT" gives an action ending in
    // "CTeStatusServicoV4/cteStatusServicoCT".
    FPServico = EnderecoWsdl() + nome;
    FPSoapAction = FPServico + sufixo;
}

// ---------------------------------------------------------------------------------------------
// Status

TCTeStatusServico::TCTeStatusServico(TDAZuCTe &AOwner)
    : TCTeWebService(AOwner, stCTeStatusServico, LayCTeStatusServico, u"ped-sta"_s, u"sta"_s)
{
    // Named with its class because a virtual call inside a constructor cannot reach a more derived
    // override anyway; the qualified name makes that plain. The other services do the same.
    TCTeStatusServico::Clear();
}

void TCTeStatusServico::Clear()
{
    TCTeWebService::Clear();
    // Until an answer arrives the result fields hold the configured environment and state, so a
    // log written early still shows sensible values.
    tpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    TMed = 0;
    dhRetorno = {};
    xObs.clear();
}

void TCTeStatusServico::DefinirURL()
{
    TCTeWebService::DefinirURL();
    DefinirCabecalho();
}

void TCTeStatusServico::DefinirServicoEAction()
{
    DefinirServico(De400() ? u"CTeStatusServicoV4"_s : u"CteStatusServico"_s, u"/cteStatusServicoCT"_s);
}

void TCTeStatusServico::DefinirDadosMsg()
{
    // The root's spelling depends on the layout: "Cte" below 4.00 and "CTe" from then on. The
    // wrong letter case would make another element name, since XML tells upper from lower case.
    docfiscal::TConsStatServ pedido(FPVersaoServico, atributoNamespace(), De400() ? u"CTe"_s : u"Cte"_s, De400());
    pedido.tpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    pedido.cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    FPDadosMsg = pedido.GerarXML();
}

bool TCTeStatusServico::TratarResposta()
{
    ExtrairResposta({"cteStatusServicoCTResult"});
    docfiscal::TRetConsStatServ ret(u"CTe"_s);
    // The older spelling is renamed so that one reader serves both layouts. The replacement works
    // on a copy, which leaves FPRetWS as it was received.
    ret.XmlRetorno = QString(FPRetWS).replace(u"retConsStatServCte"_s, u"retConsStatServCTe"_s);
    ret.LerXml();
    versao = ret.versao;
    tpAmb = ambienteDe(ret.tpAmb);
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    TMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
    FPMsg = xMotivo + kCRLF + xObs;
    // The time is multiplied by 1000 for the wait before the receipt query: 2 becomes 2000. A
    // negative value is raised to 0 first, because -1 cast to unsigned would turn into a huge
    // wait.
    if (FPConfiguracoesCTe.WebServices().AjustaAguardaConsultaRet)
        FPConfiguracoesCTe.WebServices().AguardarConsultaRet = unsigned(qMax(0, TMed)) * 1000;
    // Any other status counts as failure, yet the fields above are filled by then, so the log and
    // Msg still tell what was answered.
    return cStat == 107 || cStat == 113;
}

QString TCTeStatusServico::MensagemDoLog()
{
    // The tenth text goes in through a second arg call, which fills the %10 marker that the first
    // call leaves in place.
    return u"Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
           "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
           "Observação: %10\r\n"_s
               .arg(versao, ambienteCodigo(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoUFToUF(cUF),
                    dataHoraLog(dhRecbto), QString::number(TMed), dataHoraLog(dhRetorno))
               .arg(xObs);
}

QString TCTeStatusServico::MensagemDoErro(const std::exception &)
{
    // The exception is not quoted: the user gets one fixed text whatever the cause was.
    return u"WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// Applying protocols

Conhecimento *TAplicaProtocoloCTe::Documento(const QString &chave) const
{
    // Only digits are compared, so a key written with a prefix or separators still finds its
    // document. An empty key returns at once, as it would otherwise match a document that has no
    // key yet. The pointer leads into the component's own list: the caller does not own it and
    // must not keep it across changes to that list.
    const QString procurada = SomenteNumeros(chave);
    if (procurada.isEmpty())
        return nullptr;
    TConhecimentos &lista = m_owner.Conhecimentos();
    for (int i = 0; i < lista.Count(); ++i)
        if (lista[i].NumID() == procurada)
            return &lista[i];
    return nullptr;
}

void TAplicaProtocoloCTe::ConferirDigest(Conhecimento &c, const QString &digVal) const
{
    // With the setting off, or when the protocol brings no digest, there is nothing to compare and
    // the protocol is accepted as it is.
    if (!m_owner.Configuracoes().Geral().ValidarDigest || digVal.trimmed().isEmpty())
        return;
    // The document's own digest: its signature comes before any protocol's in its text.
    const QString digest = TextoEntre(c.XMLOriginal(), u"<DigestValue>"_s, u"</DigestValue>"_s).trimmed();
    if (digest.toUpper() != digVal.trimmed().toUpper())
        throw EDAZuCTeException(u"DigestValue do documento "_s + c.NumID() + u" não confere."_s);
}

void TAplicaProtocoloCTe::Salvar(Conhecimento &c) const
{
    TConfiguracoesCTe &conf = m_owner.Configuracoes();
    // Nothing is written when saving is off, or when only processed documents are wanted and this
    // one is not processed.
    if (!conf.Arquivos().Salvar || (conf.Arquivos().SalvarApenasCTeProcessados && !c.Processado()))
        return;
    QString gravado;
    // A document that came from an existing file gets that file refreshed first. When the
    // calculated name differs from it, a second file is written there, so both places hold the
    // same text.
    if (!c.NomeArq().isEmpty() && QFileInfo::exists(c.NomeArq())) {
        m_owner.Gravar(c.NomeArq(), c.XMLOriginal(), {}, true);
        gravado = c.NomeArq();
    }
    if (gravado.isEmpty() || c.CalcularNomeArquivoCompleto() != gravado)
        c.GravarXML();
}

void TAplicaProtocoloCTe::GerarProcessado(Conhecimento &c, const QString &xmlProtocolo, const QString &versao) const
{
    TProcCTe proc;
    // An empty version becomes 4.00, so the wrapper does not go out with an empty version
    // attribute.
    proc.Versao = versao.isEmpty() ? u"4.00"_s : versao;
    // The signed document alone, also when its text is already an authorised form.
    proc.XML_CTe = elementoDoDocumento(c.XMLOriginal(), ElementoRaizCTe(c.CTe()));
    proc.XML_prot = xmlProtocolo;
    // When the wrapper cannot be built, the document keeps its former text and no file is written;
    // the protocol's fields set by the caller stay.
    if (!proc.GerarXML())
        return;
    // The text is replaced before Salvar, because Salvar writes XMLOriginal to the existing file.
    c.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
    Salvar(c);
}

namespace {

// The protocol's fields on the document.
void aplicarCampos(TProcCTe &p, TpcnTipoAmbiente tpAmb, const QString &verAplic, const QString &chave,
                   const QDateTime &dhRecbto, const QString &nProt, const QString &digVal, int cStat,
                   const QString &xMotivo)
{
    // Shared by the send, the receipt and the key query, so the three leave the same set of
    // fields. Only procCTe changes here; the XML text is rebuilt separately.
    p.tpAmb = tpAmb;
    p.verAplic = verAplic;
    p.chCTe = SomenteNumeros(chave);
    p.dhRecbto = dhRecbto;
    p.nProt = nProt;
    p.digVal = digVal;
    p.cStat = cStat;
    p.xMotivo = xMotivo;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Send

TCTeRecepcao::TCTeRecepcao(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos)
    : TCTeWebService(AOwner, stCTeRecepcao, LayCTeRecepcao, u"env-lot"_s, u"rec"_s), FConhecimentos(AConhecimentos)
{
    TCTeRecepcao::Clear();
}

void TCTeRecepcao::Clear()
{
    TCTeWebService::Clear();
    // These four are set again because a send changes them: DefinirURL picks another layout for
    // each model, and PrefixoArquivo another FPArqResp.
    FPStatus = stCTeRecepcao;
    FPLayout = LayCTeRecepcao;
    FPArqEnv = u"env-lot"_s;
    FPArqResp = u"rec"_s;
    TMed = 0;
    FRecibo.clear();
    Protocolo.clear();
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    // Both answers are created empty instead of being left null, because MensagemDoLog reads one
    // of them without testing it.
    FRetornoLote = std::make_unique<docfiscal::TretEnvDFe>();
    FRetornoSincrono = std::make_unique<TRetConsSitCTe>(FPVersaoServico.isEmpty() ? u"4.00"_s : FPVersaoServico);
}

TModeloCTe TCTeRecepcao::Modelo() const
{
    // The document's own kind decides the path: settings of another model must not send a CT-e
    // OS as a CT-e (an empty message) nor sign the wrong element.
    return FConhecimentos.Count() > 0 ? modeloDoDocumento(FConhecimentos[0].CTe())
                                      : FPConfiguracoesCTe.Geral().ModeloDF();
}

void TCTeRecepcao::PrepararServico()
{
    // From 4.00 on the send is synchronous whatever the caller asked for. This overrides the
    // ASincrono given to TWebServices::Envia, which reads Sincrono again after the call.
    if (De400())
        Sincrono = true;
    // Set ahead of the base's preparation because DefinirURL needs it for the address lookup.
    FVersaoDF = VersaoDoLote(FConhecimentos);
    TCTeWebService::PrepararServico();
}

void TCTeRecepcao::DefinirURL()
{
    const bool de400 = De400();
    // The layout has to be chosen before LerEndpointDoLote, which looks the address up under that
    // layout's service name.
    switch (Modelo()) {
    case moCTeOS:
        FPLayout = LayCTeRecepcaoOS;
        FPHeaderElement = de400 ? QString() : u"cteCabecMsg"_s;
        break;
    case moGTVe:
        FPLayout = LayCTeRecepcaoGTVe;
        FPHeaderElement.clear();
        break;
    case moCTeSimp:
        FPLayout = LayCTeRecepcaoSimp;
        FPHeaderElement.clear();
        break;
    default:
        // Only the plain CT-e has two receptions. Layout 3.00 without Sincrono takes
        // LayCTeRecepcao with a header; with Sincrono it takes LayCTeRecepcaoSinc without one.
        // Under 4.00 PrepararServico has already forced the second.
        FPLayout = Sincrono ? LayCTeRecepcaoSinc : LayCTeRecepcao;
        FPHeaderElement = (Sincrono || de400) ? QString() : u"cteCabecMsg"_s;
        break;
    }
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    LerEndpointDoLote(FConhecimentos, FVersaoDF);
    if (FConhecimentos.Count() > 0)
        cUF = FConhecimentos[0].CTe().ide.cUF;
}

void TCTeRecepcao::DefinirServicoEAction()
{
    const bool de400 = De400();
    // Branches on the same Modelo() and Sincrono as DefinirURL. The two must agree, or the address
    // of one service would be called with the action of another.
    switch (Modelo()) {
    case moCTeOS:
        // For the CT-e OS the action changes along with the service name: the two words swap
        // places between "/cteOSRecepcao" and the "/cteRecepcaoOS" of 4.00.
        DefinirServico(de400 ? u"CTeRecepcaoOSV4"_s : u"CteRecepcaoOS"_s,
                       de400 ? u"/cteRecepcaoOS"_s : u"/cteOSRecepcao"_s);
        break;
    case moGTVe:
        DefinirServico(de400 ? u"CTeRecepcaoGTVeV4"_s : u"CTeRecepcaoGTVe"_s, u"/cteRecepcaoGTVe"_s);
        break;
    case moCTeSimp:
        DefinirServico(u"CTeRecepcaoSimpV4"_s, u"/cteRecepcaoSimp"_s);
        break;
    default:
        // The batch service has a single name without a 4.00 form, because that layout does not
        // get here with Sincrono false.
        if (!Sincrono)
            DefinirServico(u"CteRecepcao"_s, u"/cteRecepcaoLote"_s);
        else
            DefinirServico(de400 ? u"CTeRecepcaoSincV4"_s : u"CteRecepcaoSinc"_s,
                           de400 ? u"/cteRecepcao"_s : u"/cteRecepcaoSinc"_s);
        break;
    }
}

void TCTeRecepcao::DefinirDadosMsg()
{
    const TModeloCTe modelo = Modelo();
    const int quantos = FConhecimentos.Count();
    if (EmLote()) {
        // Counted before the message is put together, so an oversized batch is refused without
        // building it.
        if (quantos > kMaximoLote)
            LevantarErro(u"ERRO: Conjunto de CT-e transmitidos (máximo de 50 CT-e) excedido. Quantidade atual: "_s +
                         QString::number(quantos));
        QString documentos;
        // Only the CTe element of each signed text goes in. An XML declaration or a wrapper around
        // it would make the batch invalid if it ended up inside enviCTe.
        for (int i = 0; i < quantos; ++i)
            documentos += elementoDoDocumento(FConhecimentos[i].XMLAssinado(), u"CTe"_s);
        // The batch number is text given by the caller, so characters that mean something in XML
        // are escaped. The documents are not escaped: they are XML already, and changing them
        // would break their signatures.
        FPDadosMsg = u"<enviCTe "_s + atributoNamespace() + u" versao=\""_s + FPVersaoServico + u"\"><idLote>"_s +
                     FLote.toHtmlEscaped() + u"</idLote>"_s + documentos + u"</enviCTe>"_s;
    } else {
        // Indexed by TModeloCTe, so the texts have to stay in the order moCTe, moGTVe, moCTeOS,
        // moCTeSimp.
        static const QString kExcedido[] = {
            u"ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: "_s,
            u"ERRO: Conjunto de GTV-e transmitidos (máximo de 1 GTV-e) excedido. Quantidade atual: "_s,
            u"ERRO: Conjunto de CT-e OS transmitidos (máximo de 1 CT-e OS) excedido. Quantidade atual: "_s,
            u"ERRO: Conjunto de CT-e Simplificado transmitidos (máximo de 1 CT-e Simplificado) excedido. "
            "Quantidade atual: "_s,
        };
        if (quantos > 1)
            LevantarErro(kExcedido[modelo] + QString::number(quantos));
        const QString elemento =
            quantos == 1 ? elementoDoDocumento(FConhecimentos[0].XMLAssinado(), ModeloCTeToPrefixo(modelo)) : QString();
        // Below 4.00 the CT-e OS and the simplified CT-e go as they are; every other one zipped.
        const bool compacta = De400() || modelo == moCTe || modelo == moGTVe;
        // Keeps the readable document, since FPDadosMsg may hold only its compressed form from the
        // next line on.
        MsgUnZip = elemento;
        // The UTF-8 bytes are compressed and then written as base64, which turns every 3 bytes
        // into 4 characters. The size limit below therefore measures the encoded text and not the
        // document.
        FPDadosMsg = compacta ? QString::fromLatin1(comprimirGzip(elemento.toUtf8()).toBase64()) : elemento;
    }
    // The limit is 512000: a message of exactly that size passes and one more character is
    // refused. The size shown is cut to whole units, so 614400 reads as 600 Kbytes.
    if (FPDadosMsg.size() > kTamanhoMaximoRecepcao)
        LevantarErro(u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "_s +
                     QString::number(FPDadosMsg.size() / 1024) + u" Kbytes"_s);
    // The receipt of an earlier send is dropped, so that an answer without one cannot make Envia
    // query the old batch.
    FRecibo.clear();
}

bool TCTeRecepcao::TratarResposta()
{
    // The services and layouts name the result element differently, and one list covers them all.
    ExtrairResposta({"cteRecepcaoLoteResult", "cteRecepcaoOSResult", "cteOSRecepcaoResult", "cteRecepcaoOSCTResult",
                     "cteRecepcaoSincResult", "CTeRecepcaoGTVeResult",
                     // The published WSDL writes the GTV-e's answer element in lower case.
                     "cteRecepcaoGTVeResult", "cteRecepcaoSimpResult", "cteRecepcaoResult"});
    FPRetWS = FPRetWS.trimmed();
    // A batch answer brings a receipt and no protocol, so no document changes here. With status
    // 103 the receipt in FRecibo goes on to Retorno, which fetches the protocols.
    if (EmLote()) {
        FRetornoLote = std::make_unique<docfiscal::TretEnvDFe>();
        FRetornoLote->XmlRetorno = FPRetWS;
        FRetornoLote->LerXml();
        const docfiscal::TretEnvDFe &r = *FRetornoLote;
        versao = r.versao;
        TpAmb = ambienteDe(r.tpAmb);
        verAplic = r.verAplic;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        cUF = r.cUF;
        dhRecbto = r.infRec.dhRecbto;
        TMed = r.infRec.tMed;
        FPMsg = xMotivo;
        FRecibo = r.infRec.nRec;
        return cStat == 103;
    }
    QString texto = FPRetWS;
    const TModeloCTe modelo = Modelo();
    // Root names that the answer may carry for this model; the first one found in the text is
    // used.
    QStringList raizes;
    switch (modelo) {
    case moCTeOS:
        raizes = {u"retCTeOS"_s, u"retEnviOS"_s, u"retConsReciCTe"_s};
        break;
    case moGTVe:
        raizes = {u"retGTVe"_s};
        break;
    case moCTeSimp:
        raizes = {u"retCTeSimp"_s};
        break;
    default:
        raizes = {u"retCTe"_s};
        break;
    }
    for (const QString &raiz : raizes) {
        // The root's own name, never a longer one it starts ("retCTe" of "retCTeOS").
        const QRegularExpression nome(u"(</?)"_s + raiz + u"(?=[\\s>])"_s);
        if (texto.contains(nome)) {
            // The root is renamed, in its opening and closing tags alike, so that TRetConsSitCTe
            // can read each model's answer. The captured start of the tag is put back, and what
            // follows the name is only looked at, so attributes stay as they are.
            texto.replace(nome, u"\\1retConsSitCTe"_s);
            break;
        }
    }
    FRetornoSincrono = std::make_unique<TRetConsSitCTe>(FPVersaoServico);
    FRetornoSincrono->XmlRetorno = texto;
    FRetornoSincrono->LerXml();
    const TRetConsSitCTe &ret = *FRetornoSincrono;
    const TProcDFe &prot = ret.protCTe;
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cUF = ret.cUF;
    dhRecbto = prot.dhRecbto;
    // The protocol's own status and reason win over those of the answer around it. With 104
    // outside and 100 in the protocol the result is 100; with no protocol, whose status is 0, the
    // outer one stays.
    cStat = prot.cStat > 0 ? prot.cStat : ret.cStat;
    xMotivo = !prot.xMotivo.isEmpty() ? prot.xMotivo : ret.xMotivo;
    FPMsg = xMotivo;
    // Tests the protocol's status and not the merged cStat, because without a protocol there is
    // nothing to put on the document.
    if (!TDAZuCTe::cStatProcessado(prot.cStat))
        return false;
    TAplicaProtocoloCTe aplica(FPDAZuCTe);
    Conhecimento *c = aplica.Documento(prot.chDFe);
    if (!c) {
        // A protocol of a key that is not loaded applies to nothing: no success.
        FPMsg = u"Protocolo recebido para chave não carregada: "_s + SomenteNumeros(prot.chDFe);
        return false;
    }
    // Comes before any change to the document: a digest that differs throws here and leaves fields
    // and text as they were.
    aplica.ConferirDigest(*c, prot.digVal);
    aplicarCampos(c->CTe().procCTe, ret.tpAmb, ret.verAplic, prot.chDFe, prot.dhRecbto, prot.nProt, prot.digVal,
                  prot.cStat, prot.xMotivo);
    aplica.GerarProcessado(*c, ret.XMLprotCTe, FPVersaoServico);
    // Set last, so after Clear it stays empty on each path that ends without an applied protocol.
    Protocolo = prot.nProt;
    return true;
}

QString TCTeRecepcao::MensagemDoLog()
{
    if (EmLote()) {
        const docfiscal::TretEnvDFe &r = *FRetornoLote;
        return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n"_s.arg(
                   r.versao, ambienteCodigo(ambienteDe(r.tpAmb)), r.verAplic, QString::number(r.cStat), r.xMotivo,
                   CodigoUFToUF(r.cUF), r.infRec.nRec, dataHoraLog(r.infRec.dhRecbto), QString::number(r.infRec.tMed));
    }
    const TRetConsSitCTe &r = *FRetornoSincrono;
    // Only for the plain CT-e does the log show the protocol's status and reason. The other models
    // log those of the answer, even though cStat and xMotivo of this object hold the merged
    // values.
    const bool doProtocolo = Modelo() == moCTe;
    const int codigo = doProtocolo ? (r.protCTe.cStat > 0 ? r.protCTe.cStat : r.cStat) : r.cStat;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchCTe: %8 \r\n"_s.arg(
               r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(codigo),
               doProtocolo ? r.protCTe.xMotivo : r.xMotivo, CodigoUFToUF(r.cUF), dataHoraLog(r.protCTe.dhRecbto),
               r.chCTe);
}

QString TCTeRecepcao::PrefixoArquivo()
{
    // Besides giving the name, this sets FPArqResp to "rec" for a batch or "pro-lot" for a single
    // send. It therefore has to run before the answer's file is named.
    if (EmLote()) {
        FPArqResp = u"rec"_s;
        return Lote().isEmpty() ? TCTeWebService::PrefixoArquivo() : SomenteNumeros(Lote());
    }
    FPArqResp = u"pro-lot"_s;
    // The document's key, so that no send overwrites another one's saved traffic.
    const QString chave = FConhecimentos.Count() > 0 ? FConhecimentos[0].NumID() : QString();
    if (!chave.isEmpty())
        return chave;
    return Lote().isEmpty() ? TCTeWebService::PrefixoArquivo() : SomenteNumeros(Lote());
}

// ---------------------------------------------------------------------------------------------
// Receipt

TCTeConsultaRecibo::TCTeConsultaRecibo(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos, TStatusDAZuCTe status)
    : TCTeWebService(AOwner, status, LayCTeRetRecepcao, u"ped-rec"_s, u"pro-rec"_s), FConhecimentos(AConhecimentos)
{
    TCTeConsultaRecibo::Clear();
}

void TCTeConsultaRecibo::Clear()
{
    // Only the service's own results: the protocols an earlier answer gave the documents stay.
    TCTeWebService::Clear();
    xMsg.clear();
    cMsg = 0;
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    // A fresh, empty answer, so that MensagemDoLog and AplicarProtocolos have an object to read
    // before the first call.
    FRetorno = std::make_unique<docfiscal::TRetConsReciDFe>(u"CTe"_s);
}

void TCTeConsultaRecibo::PrepararServico()
{
    FVersaoDF = VersaoDoLote(FConhecimentos);
    TCTeWebService::PrepararServico();
}

void TCTeConsultaRecibo::DefinirURL()
{
    DefinirCabecalho();
    FPLayout = LayCTeRetRecepcao;
    // Set again for each call, because TratarResposta overwrites TpAmb with the answer's value and
    // the next request is built from this field.
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    LerEndpointDoLote(FConhecimentos, FVersaoDF);
}

void TCTeConsultaRecibo::DefinirServicoEAction()
{
    DefinirServico(u"CteRetRecepcao"_s, u"/cteRetRecepcao"_s);
}

void TCTeConsultaRecibo::DefinirDadosMsg()
{
    docfiscal::TConsReciDFe pedido(FPVersaoServico, atributoNamespace(), u"CTe"_s);
    pedido.tpAmb = TpAmb;
    pedido.nRec = Recibo();
    pedido.GerarXML();
    FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TCTeConsultaRecibo::TratarResposta()
{
    ExtrairResposta({"cteRetRecepcaoResult"});
    // Each answer is read into a new object. Reading into the old one could mix the protocols of
    // two answers.
    FRetorno = std::make_unique<docfiscal::TRetConsReciDFe>(u"CTe"_s);
    FRetorno->Leitor.Arquivo = FPRetWS;
    FRetorno->LerXML();
    versao = FRetorno->versao;
    TpAmb = FRetorno->tpAmb;
    verAplic = FRetorno->verAplic;
    cStat = FRetorno->cStat;
    cUF = FRetorno->cUF;
    xMotivo = FRetorno->xMotivo;
    cMsg = FRetorno->cMsg;
    xMsg = FRetorno->xMsg;
    FPMsg = xMotivo;
    // True here means status 105 and not that the batch is done: TCTeRetRecepcao goes on only with
    // 104, and TCTeRecibo replaces this result with its own test for 104.
    return cStat == 105;
}

QString TCTeConsultaRecibo::MensagemDoLog()
{
    const docfiscal::TRetConsReciDFe &r = *FRetorno;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: %5 \r\n"
           "Status Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n"_s.arg(
               r.versao, ambienteCodigo(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
               CodigoUFToUF(r.cUF), QString::number(r.cMsg), r.xMsg);
}

QString TCTeConsultaRecibo::PrefixoArquivo()
{
    return SomenteNumeros(Recibo());
}

TCTeRetRecepcao::TCTeRetRecepcao(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos)
    : TCTeConsultaRecibo(AOwner, AConhecimentos, stCTeRetRecepcao)
{}

void TCTeRetRecepcao::Clear()
{
    TCTeConsultaRecibo::Clear();
    Protocolo.clear();
    ChaveCTe.clear();
}

bool TCTeRetRecepcao::Executar()
{
    // Without a receipt nothing is sent: the call ends with a message and false, and the status is
    // not touched.
    if (Recibo().isEmpty()) {
        FPMsg = u"Recibo não informado."_s;
        return false;
    }
    FPDAZuCTe.SetStatus(stCTeRetRecepcao);
    // The destructor sets the status back to idle on each way out of Executar, including an
    // exception thrown by the query or by the digest check.
    struct Ocioso {
        TDAZuCTe &c;
        ~Ocioso() { c.SetStatus(stCTeIdle); }
    } ocioso{FPDAZuCTe};
    ExecutarAteProcessar();
    // With any other status there are no protocols to apply, and the documents stay as they are.
    if (cStat != 104)
        return false;
    return AplicarProtocolos();
}

bool TCTeRetRecepcao::AplicarProtocolos()
{
    const docfiscal::TProtDFeCollection &protocolos = FRetorno->ProtDFe;
    // The reason of the first protocol replaces the general one of the answer, as it says more
    // about the documents. It may be replaced again below by the list of unconfirmed ones.
    if (protocolos.Count() > 0) {
        FPMsg = protocolos[0].xMotivo;
        xMotivo = FPMsg;
    }
    TAplicaProtocoloCTe aplica(FPDAZuCTe);
    for (int i = 0; i < protocolos.Count(); ++i) {
        const docfiscal::TProtDFeCollectionItem &prot = protocolos[i];
        Conhecimento *c = aplica.Documento(prot.chDFe);
        // A protocol whose key is not loaded is skipped and the rest go on. The single send
        // differs: there the only protocol has no document, so the call fails.
        if (!c)
            continue;
        aplica.ConferirDigest(*c, prot.digVal);
        // The fields are copied for refused documents too, which leaves the refusal's status and
        // reason on the document. The processed form is built only for a status that counts as
        // processed.
        aplicarCampos(c->CTe().procCTe, prot.tpAmb, prot.verAplic, prot.chDFe, prot.dhRecbto, prot.nProt, prot.digVal,
                      prot.cStat, prot.xMotivo);
        if (TDAZuCTe::cStatProcessado(prot.cStat))
            aplica.GerarProcessado(*c, prot.XMLprotDFe, FPVersaoServico);
    }
    // True only when every loaded document is confirmed; the others are named in Msg.
    bool todos = FConhecimentos.Count() > 0;
    QString naoConfirmados;
    for (int i = 0; i < FConhecimentos.Count(); ++i) {
        Conhecimento &c = FConhecimentos[i];
        if (c.Confirmado())
            continue;
        todos = false;
        // One line for each document without confirmation: number 12 with status 204 gives
        // "12->204-" followed by its message.
        naoConfirmados +=
            QString::number(c.CTe().ide.nCT) + u"->"_s + QString::number(c.cStat()) + u'-' + c.Msg() + kCRLF;
    }
    if (!naoConfirmados.isEmpty())
        FPMsg = u"Conhecimento(s) não confirmados:"_s + kCRLF + naoConfirmados;
    // The answer's 104 gives way here to the status of the first protocol, so a caller that reads
    // cStat after Executar sees the document's result. Executar has tested for 104 before this.
    if (protocolos.Count() > 0) {
        ChaveCTe = protocolos[0].chDFe;
        Protocolo = protocolos[0].nProt;
        cStat = protocolos[0].cStat;
    }
    return todos;
}

TCTeRecibo::TCTeRecibo(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos)
    : TCTeConsultaRecibo(AOwner, AConhecimentos, stCTeRecibo)
{}

bool TCTeRecibo::TratarResposta()
{
    // Called for the fields it fills; its result is ignored because it is true only for 105. This
    // service reports on the batch and applies no protocol to the documents.
    TCTeConsultaRecibo::TratarResposta();
    return cStat == 104;
}

// ---------------------------------------------------------------------------------------------
// Protocol query

TCTeConsulta::TCTeConsulta(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos)
    : TCTeWebService(AOwner, stCTeConsulta, LayCTeConsulta, u"ped-sit"_s, u"sit"_s), FConhecimentos(AConhecimentos),
      FprotCTe(u"4.00"_s, atributoNamespace(), u"CTe"_s, u"CTe"_s)
{
    TCTeConsulta::Clear();
}

// FCTeChave is not emptied here: the key is what the caller asks for, and it outlives the results
// of earlier queries.
void TCTeConsulta::Clear()
{
    TCTeWebService::Clear();
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    Protocolo.clear();
    DhRecbto = {};
    XMotivo.clear();
    RetCTeDFe.clear();
    FprotCTe = dfe::TProcDFe(u"4.00"_s, atributoNamespace(), u"CTe"_s, u"CTe"_s);
    FretCancCTe = {};
    FprocEventoCTe.Clear();
}

void TCTeConsulta::SetCTeChave(const QString &valor)
{
    // The key is stored as digits, and setting the same one again does nothing. An invalid key
    // throws before the assignment, so the former key stays.
    const QString digitos = SomenteNumeros(valor);
    if (digitos == FCTeChave)
        return;
    if (!ChaveAcessoValidaNFe(digitos))
        throw EDAZuCTeException(u"Chave \""_s + valor + u"\" inválida."_s);
    FCTeChave = digitos;
}

void TCTeConsulta::DefinirURL()
{
    DefinirCabecalho();
    // The key's first two digits are the state that issued the document, and the query goes there
    // even when the settings name another one. The environment follows the first loaded document
    // when there is one.
    cUF = FCTeChave.left(2).toInt();
    TpAmb = FConhecimentos.Count() > 0 ? FConhecimentos[0].CTe().ide.tpAmb : FPConfiguracoesCTe.WebServices().Ambiente;
    const QString prefixo = prefixoDaChave(FCTeChave);
    LerEndpoint(prefixo.isEmpty() ? u"CTe"_s : prefixo, Local(cUF), VersaoCTeToDbl(FPConfiguracoesCTe.Geral().VersaoDF),
                TpAmb);
}

QString TCTeConsulta::TagUFCabecalho()
{
    return u"<cUF>"_s + FCTeChave.left(2) + u"</cUF>"_s;
}

void TCTeConsulta::DefinirServicoEAction()
{
    DefinirServico(De400() ? u"CTeConsultaV4"_s : u"CteConsulta"_s, u"/cteConsultaCT"_s);
}

void TCTeConsulta::DefinirDadosMsg()
{
    TConsSitCTe pedido;
    pedido.tpAmb = TpAmb;
    pedido.chCTe = FCTeChave;
    pedido.Versao = FPVersaoServico;
    FPDadosMsg = pedido.GerarXML();
}

bool TCTeConsulta::TratarResposta()
{
    ExtrairResposta({"cteConsultaCTResult"});
    TRetConsSitCTe ret(FPVersaoServico);
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    XMotivo = ret.xMotivo;
    cUF = ret.cUF;
    // Both dates start equal. dhRecbto keeps the answer's date, while DhRecbto is replaced below
    // by that of the cancellation or of the protocol.
    dhRecbto = ret.dhRecbto;
    DhRecbto = ret.dhRecbto;
    FPMsg = XMotivo;
    // Remembers that a cancellation was found, either as retCancCTe or among the events. The
    // authorisation's protocol must then not replace the number and date of the cancellation.
    bool cancelado = false;
    if (ret.retCancCTe.cStat > 0) {
        FretCancCTe = ret.retCancCTe;
        Protocolo = FretCancCTe.nProt;
        DhRecbto = FretCancCTe.dhRecbto;
        cancelado = true;
    }
    FprotCTe = ret.protCTe;
    // With no key set, the one in the protocol is taken, since the search for the document and the
    // file names below depend on it.
    if (FCTeChave.isEmpty()) {
        FCTeChave = SomenteNumeros(FprotCTe.chDFe);
        DhRecbto = FprotCTe.dhRecbto;
    }
    FprocEventoCTe.Clear();
    if (ret.procEventoCTe)
        for (int i = 0; i < ret.procEventoCTe->Count(); ++i) {
            TRetEventoCTeCollectionItem *item = FprocEventoCTe.New();
            *item = (*ret.procEventoCTe)[i];
            const TRetInfEventoCollection &retornos = item->RetEventoCTe.retEvento;
            for (int j = 0; j < retornos.Count(); ++j) {
                const TRetInfEvento &r = retornos[j].RetInfEvento;
                // All events are kept in FprocEventoCTe, but only a cancellation changes the
                // result. Should there be several, the last one in the answer gives protocol, date
                // and message.
                if (r.tpEvento != teCancelamento)
                    continue;
                cancelado = true;
                Protocolo = r.nProt;
                DhRecbto = r.dhRegEvento;
                FPMsg = r.xMotivo;
            }
        }
    // Without a cancellation the authorisation's protocol supplies number, date and message, in
    // place of the general ones of the answer.
    if (!cancelado && !FprotCTe.nProt.isEmpty()) {
        Protocolo = FprotCTe.nProt;
        DhRecbto = FprotCTe.dhRecbto;
        FPMsg = FprotCTe.xMotivo;
    }
    // Any other status changes no document and saves no file, though the fields read so far remain
    // for the log.
    if (!TDAZuCTe::cStatProcessado(cStat) && !TDAZuCTe::cStatCancelado(cStat))
        return false;
    TAplicaProtocoloCTe aplica(FPDAZuCTe);
    if (Conhecimento *c = aplica.Documento(FCTeChave)) {
        // A cancelled state's answer updates the document only when it brings the protocol.
        bool atualiza = !ret.XMLprotCTe.isEmpty() && !TDAZuCTe::cStatCancelado(FprotCTe.cStat);
        // For state 51 with status 101 the presence of a protocol is enough: the protocol's own
        // status, which may be a cancelled one, no longer prevents the update.
        if (ret.cUF == 51 && cStat == 101)
            atualiza = !ret.XMLprotCTe.isEmpty();
        // A query never signs: the digest is compared only for a document that has one.
        const QString digest = TextoEntre(c->XMLOriginal(), u"<DigestValue>"_s, u"</DigestValue>"_s).trimmed();
        if (!digest.isEmpty())
            aplica.ConferirDigest(*c, FprotCTe.digVal);
        TProcCTe &p = c->CTe().procCTe;
        // The status is copied even when the rest is not, so the document knows its state after an
        // answer that brings no usable protocol.
        p.cStat = FprotCTe.cStat;
        if (atualiza) {
            // The key comes from the protocol when the answer itself gives none. DhRecbto and
            // Protocolo are the values chosen above, which are those of the cancellation if one
            // was found.
            aplicarCampos(p, ret.tpAmb, ret.verAplic, ret.chCTe.isEmpty() ? FprotCTe.chDFe : ret.chCTe, DhRecbto,
                          Protocolo, FprotCTe.digVal, FprotCTe.cStat, FprotCTe.xMotivo);
            p.Id = FprotCTe.Id;
            // The authorised form is built from the signed document, never from an earlier wrapper.
            TProcCTe proc;
            proc.Versao = FPVersaoServico;
            proc.XML_CTe = elementoDoDocumento(c->XMLOriginal(), ElementoRaizCTe(c->CTe()));
            proc.XML_prot = ret.XMLprotCTe;
            // If the wrapper cannot be built, the document keeps the text it had.
            if (proc.GerarXML())
                c->SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
            RetCTeDFe.clear();
            const qsizetype ini = FPRetWS.indexOf(u"<procEventoCTe"_s);
            const qsizetype fim = FPRetWS.indexOf(u"</retConsSitCTe"_s);
            // The events are taken as one slice, from the first procEventoCTe up to the closing
            // tag of the answer: with 500 and 1500 that is 1000 characters. Without events
            // RetCTeDFe stays empty and its file is not written.
            if (ini >= 0 && fim > ini)
                RetCTeDFe = u"<CTeDFe><procCTe versao=\""_s + ret.versao + u"\">"_s +
                            SemDeclaracaoXML(c->XMLOriginal()) + u"</procCTe><procEventoCTe versao=\""_s + ret.versao +
                            u"\">"_s + FPRetWS.mid(ini, fim - ini) + u"</procEventoCTe></CTeDFe>"_s;
            TArquivosConfCTe &arquivos = FPConfiguracoesCTe.Arquivos();
            if (arquivos.Salvar && (!arquivos.SalvarApenasCTeProcessados || c->Processado())) {
                if (!RetCTeDFe.isEmpty()) {
                    // The folder follows the issue date when the setting asks for it and the date
                    // is valid; otherwise it follows today's date.
                    const QDate dia = arquivos.EmissaoPathCTe && c->CTe().ide.dhEmi.isValid()
                                          ? c->CTe().ide.dhEmi.date()
                                          : base::Clock::now().date();
                    FPDAZuCTe.Gravar(FCTeChave + u"-CTeDFe.xml"_s, RetCTeDFe,
                                     arquivos.GetPathCTe(dia, c->CTe().Emit.CNPJ, c->CTe().Emit.IE), true);
                }
                aplica.Salvar(*c);
            }
            if (ExtrairEventos)
                SalvarEventos();
        }
    } else if (FConhecimentos.Count() == 0 && ExtrairEventos && FPRetWS.contains(u"<procEventoCTe"_s)) {
        // Without loaded documents there is nothing to update, but the events of the queried key
        // can still be saved.
        SalvarEventos();
    }
    // The query succeeded even when the key belongs to no loaded document or nothing was updated.
    return true;
}

void TCTeConsulta::SalvarEventos()
{
    if (!FPConfiguracoesCTe.Arquivos().Salvar)
        return;
    for (int i = 0; i < FprocEventoCTe.Count(); ++i) {
        const TRetEventoCTe &ev = FprocEventoCTe[i].RetEventoCTe;
        // An event without text has nothing to save. The others are wrapped one by one, so that
        // each file holds a complete processed event.
        if (ev.XML.isEmpty())
            continue;
        QString xml = u"<procEventoCTe versao=\""_s + versao + u"\" xmlns=\""_s + namespaceCTe() + u"\">"_s +
                      SemDeclaracaoXML(ev.XML) + u"</procEventoCTe>"_s;
        // The name is the Id's digits only: nothing the authority sent names a path.
        QString nome = SomenteNumeros(ev.InfEvento.Id);
        // An Id without digits would give each such event the same bare file name, so the current
        // time takes its place.
        if (nome.isEmpty())
            nome = base::Clock::now().toString(u"yyyyMMddHHmmss"_s);
        const QString pasta =
            FPConfiguracoesCTe.Arquivos().GetPathEvento(ev.InfEvento.tpEvento, SomenteNumeros(ev.InfEvento.CNPJ));
        xml.remove(u"ds:"_s);
        FPDAZuCTe.Gravar(nome + u"-procEventoCTe.xml"_s, xml, pasta, true);
    }
}

QString TCTeConsulta::MensagemDoLog()
{
    return u"Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
           "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\nRecebimento: %9 \r\n"
           "Protocolo: %10 \r\nDigest Value: %11 \r\n"_s
               .arg(versao, FCTeChave, ambienteCodigo(TpAmb), verAplic, QString::number(cStat), XMotivo,
                    CodigoUFToUF(cUF), FCTeChave, dataHoraLog(DhRecbto))
               .arg(Protocolo, FprotCTe.digVal);
}

QString TCTeConsulta::PrefixoArquivo()
{
    return FCTeChave.isEmpty() ? TCTeWebService::PrefixoArquivo() : FCTeChave;
}

// ---------------------------------------------------------------------------------------------
// Number voiding

TCTeInutilizacao::TCTeInutilizacao(TDAZuCTe &AOwner)
    : TCTeWebService(AOwner, stCTeInutilizacao, LayCTeInutilizacao, u"ped-inu"_s, u"inu"_s)
{
    TCTeInutilizacao::Clear();
}

void TCTeInutilizacao::Clear()
{
    TCTeWebService::Clear();
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    Protocolo.clear();
    XML_procInutCTe.clear();
    NomeArquivo.clear();
}

void TCTeInutilizacao::SetJustificativa(const QString &valor)
{
    // The length is measured after trimming, so fourteen letters padded with blanks are refused.
    // The trimmed text is what gets stored and sent.
    const QString texto = valor.trimmed();
    if (texto.isEmpty())
        LevantarErro(u"Informar uma Justificativa para Inutilização de numeração do Conhecimento Eletronico"_s);
    else if (texto.size() < 15)
        LevantarErro(u"A Justificativa para Inutilização de numeração do Conhecimento Eletronico deve ter no "
                     "minimo 15 caracteres"_s);
    FJustificativa = texto;
}

void TCTeInutilizacao::DefinirURL()
{
    DefinirCabecalho();
    QString prefixo;
    // The model has to be one of three; another number stops the call before an address is looked
    // up. There is no entry for the simplified CT-e, which shares 57.
    switch (Modelo) {
    case 57:
        prefixo = u"CTe"_s;
        break;
    case 64:
        prefixo = u"GTVe"_s;
        break;
    case 67:
        prefixo = u"CTeOS"_s;
        break;
    default:
        throw EDAZuCTeException(u"Modelo Inválido: "_s + QString::number(Modelo));
    }
    // Uses the configured state directly and not Local, so a contingency form of emission does not
    // redirect the voiding.
    LerEndpoint(prefixo, FPConfiguracoesCTe.WebServices().UF(), VersaoCTeToDbl(FPConfiguracoesCTe.Geral().VersaoDF),
                FPConfiguracoesCTe.WebServices().Ambiente);
}

void TCTeInutilizacao::DefinirServicoEAction()
{
    DefinirServico(u"CteInutilizacao"_s, u"/cteInutilizacaoCT"_s);
}

void TCTeInutilizacao::DefinirDadosMsg()
{
    // From 4.00 on this service no longer exists, so the call stops before anything is built or
    // signed.
    if (De400())
        throw EDAZuCTeException(u"A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."_s);
    TinutCTe &pedido = FPDAZuCTe.InutCTe();
    // The request lives in the component and is replaced as a whole, so no value or answer of an
    // earlier voiding remains. Options such as RetirarAcentos must be set after this line, because
    // it resets them too.
    pedido = TinutCTe();
    pedido.tpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    pedido.cUF = FPConfiguracoesCTe.WebServices().UFCodigo();
    pedido.ano = Ano;
    pedido.CNPJ = SomenteNumeros(CNPJ);
    pedido.modelo = Modelo;
    pedido.serie = Serie;
    pedido.nCTIni = NumeroInicial;
    pedido.nCTFin = NumeroFinal;
    pedido.xJust = FJustificativa;
    pedido.Versao = FPVersaoServico;
    pedido.Gerador.Opcoes.RetirarAcentos = FPConfiguracoesCTe.Geral().RetirarAcentos;
    if (!pedido.GerarXML())
        LevantarErro(pedido.Gerador.ListaDeAlertas.join(kCRLF));
    // Signing leaves its result in FPDadosMsg. That signed text is validated below, sent, and
    // later wrapped together with the answer.
    AssinarMensagem(pedido.Gerador.ArquivoFormatoXML, u"inutCTe"_s, u"infInut"_s,
                    u"Falha ao assinar Inutilização de numeração."_s);
    // Validated like every other message: with no schema of that layout it is refused by name.
    QString arquivo = FPDAZuCTe.GerarNomeArqSchema(LayCTeInutilizacao, FPVersaoServico.toDouble());
    // When the component gives no schema name, the usual one is built in the schema folder:
    // version "3.00" gives "inutCTe_v3.00.xsd".
    if (arquivo.isEmpty())
        arquivo =
            QDir(FPConfiguracoesCTe.Arquivos().PathSchemas()).filePath(u"inutCTe_v"_s + FPVersaoServico + u".xsd"_s);
    QString erro;
    if (!QFileInfo::exists(arquivo))
        throw EDAZuCTeException(u"Falha na validação dos dados da inutilização: schema não encontrado: "_s + arquivo);
    if (!FPDAZuCTe.SSL().Validar(FPDadosMsg, arquivo, erro))
        throw EDAZuCTeException(u"Falha na validação dos dados da inutilização: "_s + erro);
    // Taken only once the request has passed all checks. PrefixoArquivo names the files after its
    // digits.
    ID = pedido.ID;
}

bool TCTeInutilizacao::TratarResposta()
{
    ExtrairResposta({"cteInutilizacaoCTResult"});
    TRetInutCTe ret;
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    FPMsg = xMotivo;
    // The answer is stored beside its request in the component, where it stays available after
    // this object is used again.
    FPDAZuCTe.InutCTe().RetInutCTe = ret;
    // Only a voided range has a processed form: a file saved for 682 would contradict the result.
    if (cStat != 102)
        return false;
    // The signed request and the answer both lose their XML declaration, because a document may
    // have only one and it must stand at the start.
    XML_procInutCTe = kDeclaracao + u"<procInutCTe versao=\""_s + FPVersaoServico + u"\" "_s + atributoNamespace() +
                      u'>' + SemDeclaracaoXML(FPDadosMsg) + SemDeclaracaoXML(FPRetWS) + u"</procInutCTe>"_s;
    TArquivosConfCTe &arquivos = FPConfiguracoesCTe.Arquivos();
    const QString pasta = arquivos.GetPathInu({}, arquivos.SepararPorCNPJ ? SomenteNumeros(CNPJ) : QString());
    const QString nome = PrefixoArquivo() + u"-procInutCTe.xml"_s;
    // The full name is set even when saving is off, so NomeArquivo tells where the file belongs
    // and not that it exists.
    NomeArquivo = QDir(pasta).filePath(nome);
    if (arquivos.Salvar)
        FPDAZuCTe.Gravar(nome, XML_procInutCTe, pasta, true);
    return true;
}

QString TCTeInutilizacao::MensagemDoLog()
{
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n"_s.arg(versao, ambienteCodigo(TpAmb), verAplic,
                                                                            QString::number(cStat), xMotivo,
                                                                            CodigoUFToUF(cUF), dataHoraLog(dhRecbto));
}

QString TCTeInutilizacao::PrefixoArquivo()
{
    const QString id = SomenteNumeros(ID).trimmed();
    return id.isEmpty() ? TCTeWebService::PrefixoArquivo() : id;
}

// ---------------------------------------------------------------------------------------------
// Taxpayer query

TCTeConsultaCadastro::TCTeConsultaCadastro(TDAZuCTe &AOwner)
    : TCTeWebService(AOwner, stCTeCadastro, LayCTeCadastro, u"ped-cad"_s, u"cad"_s)
{
    TCTeConsultaCadastro::Clear();
}

void TCTeConsultaCadastro::Clear()
{
    TCTeWebService::Clear();
    DhCons = {};
    // Left at 0 and not at the configured state, since only the answer tells which state replied.
    cUF = 0;
    FRetConsCad = std::make_unique<docfiscal::TRetConsCad>();
}

void TCTeConsultaCadastro::SetIE(const QString &valor)
{
    // The three identifiers exclude each other: a filled one empties the other two, so the request
    // carries at most one. Setting an empty text clears only its own field.
    FIE = valor;
    if (!valor.isEmpty())
        FCNPJ.clear(), FCPF.clear();
}

void TCTeConsultaCadastro::SetCNPJ(const QString &valor)
{
    FCNPJ = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCPF.clear();
}

void TCTeConsultaCadastro::SetCPF(const QString &valor)
{
    FCPF = valor;
    if (!valor.isEmpty())
        FIE.clear(), FCNPJ.clear();
}

bool TCTeConsultaCadastro::EmMT() const
{
    // Three places have to agree on this answer: the body element, the extra wrapper around the
    // message, and the envelope.
    return FPConfiguracoesCTe.Geral().VersaoDF != ve200 && UF.toUpper() == u"MT"_s;
}

void TCTeConsultaCadastro::PrepararServico()
{
    TCTeWebService::PrepararServico();
    // The usual body element is remembered before it may be replaced, and EncerrarServico puts it
    // back. Without that, a query to another state would go out with the element meant for MT.
    FCorpoGuardado = FPBodyElement;
    if (EmMT())
        FPBodyElement = u"consultaCadastro"_s;
}

void TCTeConsultaCadastro::EncerrarServico()
{
    TCTeWebService::EncerrarServico();
    // An empty value means that PrepararServico did not get as far as saving the element, so there
    // is nothing to restore.
    if (!FCorpoGuardado.isEmpty())
        FPBodyElement = FCorpoGuardado;
}

void TCTeConsultaCadastro::DefinirURL()
{
    DefinirCabecalho();
    FPVersaoServico.clear();
    FPURL.clear();
    // A blank state is filled from the settings and stays filled, so later calls on this object
    // use it too. It must be set before the lookup and before the message, which both read it.
    if (UF.trimmed().isEmpty())
        UF = FPConfiguracoesCTe.WebServices().UF();
    double v = VersaoCTeToDbl(FPConfiguracoesCTe.Geral().VersaoDF);
    // Emptied because the lookup may supply both names, and DefinirServicoEAction fills in only
    // those that are still empty. A leftover would pass for a name from the table.
    FPServico.clear();
    FPSoapAction.clear();
    FPDAZuCTe.LerServicoDeParams(FPDAZuCTe.GetNomeModeloDFe(), UF.toUpper(), FPConfiguracoesCTe.WebServices().Ambiente,
                                 LayOutCTeToServico(FPLayout), v, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(v);
}

void TCTeConsultaCadastro::DefinirServicoEAction()
{
    const QString nfe = u"http://www.portalfiscal.inf.br/nfe/wsdl/"_s;
    // Names found in the table win, and the defaults fill the gaps. The action is built from
    // FPServico, so the service has to be settled first. Under ve200 the table's names are
    // replaced and the action equals the service.
    if (FPConfiguracoesCTe.Geral().VersaoDF != ve200) {
        if (FPServico.isEmpty())
            FPServico = nfe + u"CadConsultaCadastro4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/consultaCadastro"_s;
    } else {
        FPServico = nfe + u"CadConsultaCadastro2"_s;
        FPSoapAction = FPServico;
    }
}

QString TCTeConsultaCadastro::TagUFCabecalho()
{
    return u"<cUF>"_s + QString::number(UFToCodigoUF(UF)) + u"</cUF>"_s;
}

void TCTeConsultaCadastro::DefinirDadosMsg()
{
    docfiscal::TConsCad pedido;
    pedido.UF = UF.toUpper();
    pedido.IE = FIE;
    pedido.CNPJ = FCNPJ;
    pedido.CPF = FCPF;
    // The register's query has one layout, whatever version the CT-e table names its address with.
    pedido.Versao = u"2.00"_s;
    FPDadosMsg = pedido.GerarXML();
    // Here MT needs one element more: the envelope puts consultaCadastro around this nfeDadosMsg,
    // where other states get nfeDadosMsg alone.
    if (EmMT())
        FPDadosMsg = u"<nfeDadosMsg>"_s + FPDadosMsg + u"</nfeDadosMsg>"_s;
}

void TCTeConsultaCadastro::MontarEnvelope()
{
    // The register is the NF-e namespace's service: its body element, no header.
    FPEnvelopeSoap =
        kDeclaracao +
        u"<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"_s +
        (EmMT() ? u"<consultaCadastro xmlns=\""_s + FPServico + u"\">"_s + FPDadosMsg + u"</consultaCadastro>"_s
                : u"<nfeDadosMsg xmlns=\""_s + FPServico + u"\">"_s + FPDadosMsg + u"</nfeDadosMsg>"_s) +
        u"</soap12:Body></soap12:Envelope>"_s;
}

bool TCTeConsultaCadastro::TratarResposta()
{
    ExtrairResposta({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
    FRetConsCad = std::make_unique<docfiscal::TRetConsCad>();
    FRetConsCad->XmlRetorno = FPRetWS;
    FRetConsCad->LerXML();
    versao = FRetConsCad->versao;
    verAplic = FRetConsCad->verAplic;
    cStat = FRetConsCad->cStat;
    xMotivo = FRetConsCad->xMotivo;
    DhCons = FRetConsCad->dhCons;
    cUF = FRetConsCad->cUF;
    FPMsg = xMotivo;
    // Both statuses count as an answered query; for any other the fields are filled but the result
    // is false.
    return cStat == 111 || cStat == 112;
}

QString TCTeConsultaCadastro::MensagemDoLog()
{
    return u"Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n"
           "UF: %5 \r\nConsulta: %6 \r\n"_s.arg(versao, verAplic, QString::number(cStat), xMotivo, CodigoUFToUF(cUF),
                                                dataHoraLog(DhCons));
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

// The detail element each event type writes inside detEvento; empty for a type with none.
QString elementoDetalhe(TpcnTpEvento tipo)
{
    // The names must match the elements inside detEvento letter by letter, because DefinirDadosMsg
    // cuts the detail out of the signed message by them.
    switch (tipo) {
    case teCCe:
        return u"evCCeCTe"_s;
    case teCancelamento:
        return u"evCancCTe"_s;
    case teEPEC:
        return u"evEPECCTe"_s;
    case teMultiModal:
        return u"evRegMultimodal"_s;
    case tePrestDesacordo:
        return u"evPrestDesacordo"_s;
    case teGTV:
        return u"evGTV"_s;
    case teComprEntrega:
        return u"evCECTe"_s;
    case teCancComprEntrega:
        return u"evCancCECTe"_s;
    case teCancPrestDesacordo:
        return u"evCancPrestDesacordo"_s;
    case teInsucessoEntregaCTe:
        return u"evIECTe"_s;
    case teCancInsucessoEntregaCTe:
        return u"evCancIECTe"_s;
    default:
        return {};
    }
}

bool eventoDoEstado(TpcnTpEvento tipo)
{
    // An event listed here goes to the state's service and the rest to LayCTeEventoAN. teEPEC is
    // not in the list, so it takes the second way.
    switch (tipo) {
    case teCCe:
    case teCancelamento:
    case teMultiModal:
    case tePrestDesacordo:
    case teGTV:
    case teComprEntrega:
    case teCancComprEntrega:
    case teCancPrestDesacordo:
    case teInsucessoEntregaCTe:
    case teCancInsucessoEntregaCTe:
        return true;
    default:
        return false;
    }
}

bool eventoRegistrado(int cStat)
{
    // Used twice on an answer: for the status of the whole answer, and then for that of each event
    // in it.
    return cStat == 134 || cStat == 135 || cStat == 136;
}

} // namespace

TCTeEnvEvento::TCTeEnvEvento(TDAZuCTe &AOwner, TEventoCTe &AEvento)
    : TCTeWebService(AOwner, stCTeEvento, LayCTeEvento, u"ped-eve"_s, u"eve"_s), FEvento(AEvento)
{
    TCTeEnvEvento::Clear();
}

void TCTeEnvEvento::Clear()
{
    TCTeWebService::Clear();
    TpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    FRetorno = std::make_unique<TRetEventoCTe>();
}

void TCTeEnvEvento::DefinirURL()
{
    DefinirCabecalho();
    QString prefixo = FPDAZuCTe.GetNomeModeloDFe();
    int uf = FPConfiguracoesCTe.WebServices().UFCodigo();
    FPLayout = LayCTeEvento;
    // The event speaks for itself: its key gives the model prefix and, in the first two digits,
    // the state, and its tpAmb the environment. A key of another model keeps the component's own
    // prefix.
    if (FEvento.Evento.Count() > 0) {
        const TInfEvento &ev = FEvento.Evento[0].InfEvento;
        const QString chave = SomenteNumeros(ev.chCTe);
        TpAmb = ev.tpAmb;
        if (const QString p = prefixoDaChave(chave); !p.isEmpty())
            prefixo = p;
        uf = chave.left(2).toInt();
        FPLayout = eventoDoEstado(ev.tpEvento) ? LayCTeEvento : LayCTeEventoAN;
    }
    LerEndpoint(prefixo, Local(uf), VersaoCTeToDbl(FPConfiguracoesCTe.Geral().VersaoDF), TpAmb);
}

void TCTeEnvEvento::DefinirServicoEAction()
{
    DefinirServico(De400() ? u"CTeRecepcaoEventoV4"_s : u"CteRecepcaoEvento"_s, u"/cteRecepcaoEvento"_s);
}

void TCTeEnvEvento::DefinirDadosMsg()
{
    // One eventoCTe carries one event: several would be signed and all but one lost.
    if (FEvento.Evento.Count() != 1)
        LevantarErro(u"ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: "_s +
                     QString::number(FEvento.Evento.Count()));
    FEvento.idLote = idLote;
    FEvento.Versao = FPVersaoServico;
    // TpAmb was read from this same event in DefinirURL, so the message states the environment
    // whose address was looked up.
    FEvento.Evento[0].InfEvento.tpAmb = TpAmb;
    if (!FEvento.GerarXml())
        throw EDAZuCTeException(u"Falha na validação dos dados do Evento: "_s + FEvento.ListaDeAlertas.join(kCRLF));
    AssinarMensagem(FEvento.XmlEnvio, u"eventoCTe"_s, u"infEvento"_s, u"Falha ao assinar o Envio de Evento "_s);
    const QString nome = elementoDetalhe(FEvento.Evento[0].InfEvento.tpEvento);
    QString detalhe = kDeclaracao;
    if (!nome.isEmpty()) {
        // The detail has a schema of its own, so it is lifted out of the signed message and made a
        // document with its own root and namespace. This copy serves validation only; FPDadosMsg
        // is sent unchanged.
        const QString det = TextoEntre(FPDadosMsg, u"<detEvento"_s, u"</detEvento>"_s);
        detalhe += u"<"_s + nome + u" xmlns=\""_s + namespaceCTe() + u"\">"_s +
                   TextoEntre(det, u"<"_s + nome + u'>', u"</"_s + nome + u'>').trimmed() + u"</"_s + nome + u'>';
    }
    QString erro;
    const double v = FPVersaoServico.toDouble();
    // First the whole event is checked and then its detail. When the first check fails the second
    // does not run, so erro holds the message of the check that failed.
    const bool valido =
        FPDAZuCTe.SSL().Validar(FPDadosMsg, FPDAZuCTe.GerarNomeArqSchema(LayCTeEvento, v), erro) &&
        FPDAZuCTe.SSL().Validar(
            detalhe, FPDAZuCTe.GerarNomeArqSchemaEvento(TDAZuCTe::IdentificaSchemaEvento(FPDadosMsg), v), erro);
    if (!valido) {
        FPMsg = erro;
        throw EDAZuCTeException(u"Falha na validação dos dados do Evento: "_s + erro);
    }
    // The Id the writer gave the event is the one the authority will answer for.
    FEvento.Evento[0].InfEvento.Id = TextoEntre(FPDadosMsg, u"Id=\""_s, u"\""_s);
}

void TCTeEnvEvento::MontarEnvelope()
{
    // Mato Grosso's service takes the envelope under the prefix "soap".
    const QString p = FPConfiguracoesCTe.WebServices().UFCodigo() == 51 ? u"soap"_s : u"soap12"_s;
    FPEnvelopeSoap = kDeclaracao + u"<"_s + p +
                     u":Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:"_s +
                     p + u"=\"http://www.w3.org/2003/05/soap-envelope\"><"_s + p + u":Body><cteDadosMsg xmlns=\""_s +
                     FPServico + u"\">"_s + SemDeclaracaoXML(FPDadosMsg) + u"</cteDadosMsg></"_s + p + u":Body></"_s +
                     p + u":Envelope>"_s;
}

bool TCTeEnvEvento::TratarResposta()
{
    FEvento.idLote = idLote;
    ExtrairResposta({"cteRecepcaoEventoResult"});
    FRetorno = std::make_unique<TRetEventoCTe>();
    FRetorno->XmlRetorno = FPRetWS;
    FRetorno->LerXml();
    cStat = FRetorno->cStat;
    xMotivo = FRetorno->xMotivo;
    TpAmb = FRetorno->tpAmb;
    versao = FRetorno->versao;
    verAplic = FRetorno->verAplic;
    FPMsg = xMotivo;
    // When the answer as a whole is not accepted, the events keep the results they had.
    if (!eventoRegistrado(cStat))
        return false;
    const QString ns = namespaceCTe();
    for (int e = 0; e < FEvento.Evento.Count(); ++e) {
        TInfEventoCollectionItem &item = FEvento.Evento[e];
        for (int i = 0; i < FRetorno->retEvento.Count(); ++i) {
            TRetInfEvento &r = FRetorno->retEvento[i].RetInfEvento;
            // Answers are matched to events by key and not by position, comparing digits only.
            if (SomenteNumeros(r.chCTe) != SomenteNumeros(item.InfEvento.chCTe))
                continue;
            item.RetInfEvento.tpAmb = r.tpAmb;
            item.RetInfEvento.nProt = r.nProt;
            item.RetInfEvento.dhRegEvento = r.dhRegEvento;
            item.RetInfEvento.cStat = r.cStat;
            item.RetInfEvento.xMotivo = r.xMotivo;
            item.RetInfEvento.chCTe = r.chCTe;
            // The refusal's fields have been copied just above, so its reason can be read from the
            // event. No processed form is built for it.
            if (!eventoRegistrado(r.cStat))
                break;
            // The signed request and the authority's answer, each as it came, under the processed form.
            const QString evento = docfiscal::ExtrairElementoComNamespace(FPDadosMsg, u"eventoCTe"_s, ns);
            const QString retorno = docfiscal::ExtrairElementoComNamespace(FPRetWS, u"retEventoCTe"_s, ns);
            const QString proc = kDeclaracao + u"<procEventoCTe versao=\""_s + FPVersaoServico + u"\" xmlns=\""_s + ns +
                                 u"\">"_s + SemDeclaracaoXML(evento) + SemDeclaracaoXML(retorno) +
                                 u"</procEventoCTe>"_s;
            if (FPConfiguracoesCTe.Arquivos().Salvar) {
                // Named by the Id's digits only: nothing the authority sent names a path.
                const QString nome = SomenteNumeros(item.InfEvento.Id) + u"-procEventoCTe.xml"_s;
                const QString pasta = FPConfiguracoesCTe.Arquivos().GetPathEvento(FEvento.Evento[0].InfEvento.tpEvento,
                                                                                  SomenteNumeros(item.InfEvento.CNPJ),
                                                                                  item.InfEvento.detEvento.IE);
                // The file name is recorded only when the write succeeded. Since r refers into
                // FRetorno, the answer and the event both get it.
                if (FPDAZuCTe.Gravar(nome, proc, pasta, true)) {
                    r.NomeArquivo = QDir(pasta).filePath(nome);
                    item.RetInfEvento.NomeArquivo = r.NomeArquivo;
                }
            }
            // The processed form is kept in memory on both sides, whether or not saving is on.
            r.XML = proc;
            item.RetInfEvento.XML = proc;
            break;
        }
    }
    // Follows the status of the answer as a whole. An event refused on its own shows in its
    // RetInfEvento.cStat, which the caller has to check.
    return true;
}

QString TCTeEnvEvento::MensagemDoLog()
{
    const TRetEventoCTe &r = *FRetorno;
    QString texto = u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                    "Status Descrição: %5 \r\n"_s.arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic,
                                                      QString::number(r.cStat), r.xMotivo);
    // The date comes from the first returned event; an answer that was refused as a whole may have
    // none, and then the line is left out.
    if (r.retEvento.Count() > 0)
        texto += u"Recebimento: %1 \r\n"_s.arg(dataHoraLog(r.retEvento[0].RetInfEvento.dhRegEvento));
    return texto;
}

QString TCTeEnvEvento::PrefixoArquivo()
{
    return QString::number(idLote);
}

// ---------------------------------------------------------------------------------------------
// Distribution

TDistribuicaoDFe::TDistribuicaoDFe(TDAZuCTe &AOwner)
    : TCTeWebService(AOwner, stCTeDistDFeInt, LayCTeDistDFeInt, u"con-dist-dfe"_s, u"dist-dfe"_s)
{
    TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear()
{
    TCTeWebService::Clear();
    // Set after the base's Clear, because this service has a body element of its own.
    FPBodyElement = u"cteDistDFeInteresse"_s;
    FPHeaderElement.clear();
    FretDistDFeInt = std::make_unique<docfiscal::TRetDistDFeInt>(u"CTe"_s);
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    DefinirCabecalho();
    // The section is fixed as "AN": neither the configured state nor a contingency form changes
    // the address of this service.
    LerEndpoint(FPDAZuCTe.GetNomeModeloDFe(), u"AN"_s, VersaoCTeToDbl(FPConfiguracoesCTe.Geral().VersaoDF),
                FPConfiguracoesCTe.WebServices().Ambiente);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    DefinirServico(u"CTeDistribuicaoDFe"_s, u"/cteDistDFeInteresse"_s);
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    docfiscal::TDistDFeInt dist(FPVersaoServico, atributoNamespace(), u"cteDadosMsg"_s, u"consChCTe"_s, u"chCTe"_s,
                                true);
    dist.tpAmb = FPConfiguracoesCTe.WebServices().Ambiente;
    dist.cUFAutor = cUFAutor;
    dist.CNPJCPF = SomenteNumeros(CNPJCPF);
    dist.ultNSU = ultNSU.trimmed();
    dist.NSU = NSU.trimmed();
    dist.Chave = chCTe.trimmed();
    dist.Gerador.Opcoes.RetirarAcentos = FPConfiguracoesCTe.Geral().RetirarAcentos;
    // An NSU that is no number would restart the distribution from the beginning: never sent.
    if (!dist.GerarXML())
        LevantarErro(dist.Gerador.ListaDeAlertas.join(kCRLF));
    FPDadosMsg = dist.Gerador.ArquivoFormatoXML;
}

// Keys and ids are read as text from the answer: the names keep only their digits.
QString TDistribuicaoDFe::NomeDoDocumento(const docfiscal::TdocZipCollectionItem &item) const
{
    // Only these four schemas get a file name. Any other kind of entry gives an empty one, and
    // TratarResposta then neither lists nor saves it.
    switch (item.schema) {
    case schprocCTe:
    case schprocCTeOS:
    case schprocGTVe: {
        const QString chave = SomenteNumeros(item.resDFe.chDFe);
        // A key must have exactly 44 digits; with fewer or more the document gets no name instead
        // of a misleading one.
        return chave.size() == 44 ? chave + u"-cte.xml"_s : QString();
    }
    case schprocEventoCTe: {
        const QString id = SomenteNumeros(item.procEvento.Id);
        return id.isEmpty() ? QString() : id + u"-procEventoCTe.xml"_s;
    }
    default:
        return {};
    }
}

QString TDistribuicaoDFe::PastaDocZip(const docfiscal::TdocZipCollectionItem &item)
{
    QDateTime data;
    // The folder's date is the issue date if the setting asks for it, or the event's date when
    // there is none. If neither is valid, or the setting is off, today's date is used.
    if (FPConfiguracoesCTe.Arquivos().EmissaoPathCTe)
        data = item.resDFe.dhEmi.isValid() ? item.resDFe.dhEmi : item.procEvento.dhEvento;
    const QDate dia = data.isValid() ? data.date() : base::Clock::now().date();
    TArquivosConfCTe &arquivos = FPConfiguracoesCTe.Arquivos();
    // The folder takes only the letters and digits of the name, and the digits of CNPJ and IE.
    if (item.schema == schprocEventoCTe)
        return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome,
                                              SomenteNumeros(item.procEvento.CNPJ), SomenteNumeros(item.resDFe.IE),
                                              dia);
    return arquivos.GetPathDownload(item.resDFe.xNome, SomenteNumeros(item.resDFe.CNPJCPF),
                                    SomenteNumeros(item.resDFe.IE), dia);
}

bool TDistribuicaoDFe::TratarResposta()
{
    ExtrairResposta({"cteDistDFeInteresseResult"});
    FretDistDFeInt = std::make_unique<docfiscal::TRetDistDFeInt>(u"CTe"_s);
    FretDistDFeInt->Leitor.Arquivo = FPRetWS;
    FretDistDFeInt->LerXml();
    ListaArqs.clear();
    for (int i = 0; i < FretDistDFeInt->docZip.Count(); ++i) {
        docfiscal::TdocZipCollectionItem &item = FretDistDFeInt->docZip[i];
        // Emptied first, so an entry that is skipped below does not carry a file name.
        item.NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        const QString nome = NomeDoDocumento(item);
        // NomeArq follows the entry in hand, so after the loop it belongs to the last one with
        // content and is empty if that one got no name. ListaArqs holds them all.
        NomeArq = nome;
        if (nome.isEmpty())
            continue;
        const QString pasta = PastaDocZip(item);
        item.NomeArq = QDir(pasta).filePath(nome);
        NomeArq = item.NomeArq;
        // The path is listed even when saving is off, so the list tells where files belong and not
        // which ones exist.
        ListaArqs.append(item.NomeArq);
        if (FPConfiguracoesCTe.Arquivos().Salvar)
            FPDAZuCTe.Gravar(nome, item.XML, pasta, true);
    }
    cStat = FretDistDFeInt->cStat;
    xMotivo = FretDistDFeInt->xMotivo;
    FPMsg = xMotivo;
    // Both statuses count as a good answer; the loop above has already handled whatever documents
    // came with it.
    return cStat == 137 || cStat == 138;
}

QString TDistribuicaoDFe::MensagemDoLog()
{
    const docfiscal::TRetDistDFeInt &r = *FretDistDFeInt;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n"_s.arg(
               r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
               dataHoraLog(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::MensagemDoErro(const std::exception &)
{
    return u"WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// The free call

TCTeEnvioWebService::TCTeEnvioWebService(TDAZuCTe &AOwner)
    : TCTeWebService(AOwner, stCTeEnvioWebService, LayCTeStatusServico, QString(), QString())
{
    // The layout passed above is only a placeholder for the base: address, action and version of
    // this call come from the caller and not from the table.
    TCTeEnvioWebService::Clear();
}

void TCTeEnvioWebService::Clear()
{
    TCTeWebService::Clear();
    FVersao.clear();
}

void TCTeEnvioWebService::DefinirURL()
{
    FPURL = URLEnvio;
}

void TCTeEnvioWebService::DefinirServicoEAction()
{
    FPSoapAction = SoapActionEnvio;
    // The same text serves as service, because MensagemDoErro names FPServico when the call fails.
    FPServico = SoapActionEnvio;
}

void TCTeEnvioWebService::DefinirDadosMsg()
{
    // The header says the version the message itself declares: an empty one would be refused.
    FVersao = VersaoDoXML(XMLEnvio);
    FPDadosMsg = XMLEnvio;
}

QString TCTeEnvioWebService::GerarVersaoDadosSoap()
{
    // Replaces the family's version, which would ask the endpoint table: here the version is the
    // one read from the message in DefinirDadosMsg.
    return u"<versaoDados>"_s + FVersao + u"</versaoDados>"_s;
}

bool TCTeEnvioWebService::TratarResposta()
{
    // The result element of a free call is unknown, so everything inside the SOAP body is taken as
    // the answer.
    FPRetWS = QString::fromUtf8(net::extractSoapResult(FPRetornoWS.toUtf8(), {"Body"}));
    ExigirResposta();
    // A SOAP fault is the peer refusing the call, never its answer.
    return !FalhaSoap(FPRetWS, FPMsg);
}

QString TCTeEnvioWebService::MensagemDoErro(const std::exception &)
{
    return u"WebService: "_s + FPServico + u"\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// The holder

TWebServices::TWebServices(TDAZuCTe &AOwner)
    : StatusServico(AOwner), Enviar(AOwner, AOwner.Conhecimentos()), Retorno(AOwner, AOwner.Conhecimentos()),
      Recibo(AOwner, AOwner.Conhecimentos()), Consulta(AOwner, AOwner.Conhecimentos()), Inutilizacao(AOwner),
      ConsultaCadastro(AOwner), EnvEvento(AOwner, AOwner.EventoCTe()), DistribuicaoDFe(AOwner), EnvioWebService(AOwner),
      m_owner(AOwner)
{}

bool TWebServices::Envia(const QString &ALote, bool ASincrono)
{
    // Both results are emptied first, so a failed send does not leave the protocols or receipt of
    // an earlier batch to be read as new.
    Enviar.Clear();
    Retorno.Clear();
    Enviar.SetLote(ALote);
    Enviar.Sincrono = ASincrono;
    if (!Enviar.Executar()) {
        m_owner.GerarException(Enviar.Msg());
        return false;
    }
    // A synchronous send is finished here unless the answer is 103 with a receipt, which means the
    // batch is still to be queried. Sincrono is read from Enviar and not from ASincrono, because
    // PrepararServico may have turned it on.
    if (Enviar.Sincrono && (Enviar.Recibo().isEmpty() || Enviar.cStat != 103))
        return true;
    Retorno.SetRecibo(Enviar.Recibo());
    if (!Retorno.Executar()) {
        m_owner.GerarException(Retorno.Msg());
        return false;
    }
    return true;
}

bool TWebServices::EnviaOS(const QString &ALote)
{
    // Like Envia but without the receipt step: the CT-e OS answer brings its protocol directly.
    // Retorno is still emptied, so it shows nothing of an earlier batch.
    Enviar.Clear();
    Retorno.Clear();
    Enviar.SetLote(ALote);
    if (!Enviar.Executar()) {
        m_owner.GerarException(Enviar.Msg());
        return false;
    }
    return true;
}

bool TWebServices::Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    const QString digitos = SomenteNumeros(CNPJ);
    // The CNPJ is checked before any field of Inutilizacao changes, so an invalid one leaves the
    // previous request's values alone.
    if (!ValidarCNPJ(digitos))
        throw EDAZuCTeException(u"CNPJ: "_s + digitos + u", inválido."_s);
    Inutilizacao.CNPJ = digitos;
    Inutilizacao.Modelo = Modelo;
    Inutilizacao.Serie = Serie;
    Inutilizacao.Ano = Ano;
    Inutilizacao.NumeroInicial = NumeroInicial;
    Inutilizacao.NumeroFinal = NumeroFinal;
    // Set through its method because that checks the length, and before Executar because the
    // request is built from the stored text.
    Inutilizacao.SetJustificativa(AJustificativa);
    if (!Inutilizacao.Executar()) {
        m_owner.GerarException(Inutilizacao.Msg());
        return false;
    }
    return true;
}

} // namespace cte
