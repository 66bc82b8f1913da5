// The MDF-e family of web services: status, synchronous send, receipt polling and query, and the
// protocol query.
#include "documents/mdfe/services/WebServicesMDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Gzip.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "documents/model/MensagensStatus.h"
#include "documents/model/UtilNFe.h"
#include "documents/mdfe/model/ConversaoMDFe.h"
#include "documents/model/DistDFeInt.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/net/SoapClient.h"

#include <QDir>
#include <QFileInfo>

using namespace dfe;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;
// 2048 KiB: the largest zipped message the synchronous reception takes.
constexpr qsizetype kTamanhoMaximoRecepcao = 2048 * 1024;

// Two decimals with a point, whatever the locale: 3 becomes "3.00" and 1 becomes "1.00".
QString versaoTexto(double versao)
{
    return QString::number(versao, 'f', 2);
}

// An invalid date gives an empty text, so a log line for a missing date keeps its label and shows
// nothing after it.
QString dataHoraLog(const QDateTime &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}

QString ambienteCodigo(TpcnTipoAmbiente tpAmb)
{
    return tpAmb == taProducao ? u"1"_s : u"2"_s;
}

// The shared status reader has its own environment enumeration. The values are matched by name
// rather than cast, so the numbering of the two types need not agree; whatever is not production
// becomes homologation.
TpcnTipoAmbiente ambienteDe(TDAZuTipoAmbiente a)
{
    return a == TDAZuTipoAmbiente::taProducao ? taProducao : taHomologacao;
}

// A complete attribute, name and quotes included, because the shared request builders take it in
// that form.
QString atributoNamespace()
{
    return u"xmlns=\""_s + NamespaceMDFe() + u'"';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The family

TMDFeWebService::TMDFeWebService(TDAZuMDFe &AOwner)
    : TDFeWebService(AOwner), FPDAZuMDFe(AOwner), FPConfiguracoesMDFe(AOwner.Configuracoes())
{
    FPHeaderElement = u"mdfeCabecMsg"_s;
    FPBodyElement = u"mdfeDadosMsg"_s;
}

TMDFeWebService::TMDFeWebService(TDAZuMDFe &AOwner, TStatusDAZuMDFe status, TLayOutMDFe layout,
                                 const QString &arqEnv, const QString &arqResp)
    : TMDFeWebService(AOwner)
{
    // The delegated constructor has finished by now. FPStatus is what PrepararServico announces,
    // and FPLayout is what the address lookup uses, unless a DefinirURL sets it again.
    FPStatus = status;
    FPLayout = layout;
    FPArqEnv = arqEnv;
    FPArqResp = arqResp;
}

void TMDFeWebService::Clear()
{
    TDFeWebService::Clear();
}

void TMDFeWebService::PrepararServico()
{
    // The component shows the service's status from here until EncerrarServico sets it back to
    // idle.
    TDFeWebService::PrepararServico();
    FPDAZuMDFe.SetStatus(FPStatus);
}

void TMDFeWebService::DefinirURL()
{
    // Both are emptied before the lookup, so a lookup that raises cannot leave the previous call's
    // address or version behind. The lookup fills versao and FPURL in place.
    FPVersaoServico.clear();
    FPURL.clear();
    double versao = 0;
    FPDAZuMDFe.LerServicoDeParams(FPLayout, versao, FPURL);
    FPVersaoServico = versaoTexto(versao);
}

void TMDFeWebService::LerEndpoint(int cUF, double versao, TpcnTipoAmbiente ambiente)
{
    // The same lookup as DefinirURL, but for a given state, version and environment instead of the
    // configured ones. The services that depend on a manifest, a key or an event come through
    // here.
    FPVersaoServico.clear();
    FPURL.clear();
    // v goes in as the wanted version and is read back after the call, so the message declares the
    // version the lookup settled on rather than the one asked for.
    double v = versao;
    FPDAZuMDFe.LerServicoDeParams(FPDAZuMDFe.GetNomeModeloDFe(), CodigoUFToUF(cUF), ambiente,
                                  LayOutMDFeToServico(FPLayout), v, FPURL);
    FPVersaoServico = versaoTexto(v);
}

QString TMDFeWebService::GerarVersaoDadosSoap()
{
    // Normally DefinirURL has already set the version; it is looked up here only when nothing has,
    // so that the header never goes out with an empty version for want of a lookup.
    if (FPVersaoServico.isEmpty())
        FPVersaoServico = FPDAZuMDFe.LerVersaoDeParams(FPLayout);
    return u"<versaoDados>"_s + FPVersaoServico + u"</versaoDados>"_s;
}

void TMDFeWebService::EncerrarServico()
{
    FPDAZuMDFe.SetStatus(stMDFeIdle);
}

void TMDFeWebService::DefinirServico(const QString &nome, const QString &operacao)
{
    // The action is the service address plus the operation: nome "MDFeConsulta" and operacao
    // "mdfeConsultaMDF" give the WSDL base followed by "MDFeConsulta/mdfeConsultaMDF".
    FPServico = EnderecoWsdl() + nome;
    FPSoapAction = FPServico + u'/' + operacao;
}

TVersaoMDFe TMDFeWebService::VersaoDoLote(TManifestos &lista) const
{
    // The first manifest decides the version for the whole list; the configured version is used
    // only when the list is empty, as when a receipt is queried on its own.
    if (lista.Count() == 0)
        return FPConfiguracoesMDFe.Geral().VersaoDF();
    bool ok = false;
    return DblToVersaoMDFe(ok, lista[0].MDFe().infMDFe.versao);
}

int TMDFeWebService::UFDoLote(TManifestos &lista) const
{
    // With nothing loaded the configured state is used, and there is no environment to compare.
    if (lista.Count() == 0)
        return FPConfiguracoesMDFe.WebServices().UFCodigo();
    const TMDFe &m = lista[0].MDFe();
    // The address is chosen by the configured environment. Without this check a manifest issued
    // for one environment could be sent to the other's service. Only the first manifest is looked
    // at.
    if (m.Ide.tpAmb != FPConfiguracoesMDFe.WebServices().Ambiente)
        throw EDAZuMDFeException(u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                 "(Configuracoes.WebServices.Ambiente)"_s);
    return m.Ide.cUF;
}

// ---------------------------------------------------------------------------------------------
// Status

TMDFeStatusServico::TMDFeStatusServico(TDAZuMDFe &AOwner)
    : TMDFeWebService(AOwner, stMDFeStatusServico, LayMDFeStatusServico, u"ped-sta"_s, u"sta"_s)
{
    TMDFeStatusServico::Clear();
}

void TMDFeStatusServico::Clear()
{
    TMDFeWebService::Clear();
    // Environment and state start from the configuration and are overwritten by the answer, so
    // after a call that got no answer they still show what was configured.
    tpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    cUF = FPConfiguracoesMDFe.WebServices().UFCodigo();
    TMed = 0;
    dhRetorno = {};
    xObs.clear();
}

void TMDFeStatusServico::DefinirServicoEAction()
{
    DefinirServico(u"MDFeStatusServico"_s, u"mdfeStatusServicoMDF"_s);
}

void TMDFeStatusServico::DefinirDadosMsg()
{
    // FPVersaoServico must already hold the version found by DefinirURL, as it becomes the version
    // of the request.
    docfiscal::TConsStatServ pedido(FPVersaoServico, atributoNamespace(), u"MDFe"_s, false);
    pedido.tpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    FPDadosMsg = pedido.GerarXML();
}

bool TMDFeStatusServico::TratarResposta()
{
    ExtrairResposta({"mdfeStatusServicoMDFResult"});
    // A fresh reader for each answer: nothing from an earlier one can show through. The result of
    // LerXml is not used; the outcome rests on cStat alone.
    docfiscal::TRetConsStatServ ret(u"MDFe"_s);
    ret.XmlRetorno = FPRetWS;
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
    // The average time is multiplied by 1000, so a TMed of 3 sets a wait of 3000. This writes to
    // the shared configuration, so the new wait outlives this call.
    if (FPConfiguracoesMDFe.WebServices().AjustaAguardaConsultaRet)
        FPConfiguracoesMDFe.WebServices().AguardarConsultaRet = unsigned(TMed) * 1000;
    // One status alone is a success; any other, including the 0 of an answer without a code,
    // returns false with the reason in FPMsg.
    return cStat == 107;
}

QString TMDFeStatusServico::MensagemDoLog()
{
    // The first arg call fills %1 to %9 in a single pass, so a percent mark inside one of those
    // texts is not taken for a place to fill by another. The second call fills the one left, %10.
    return u"Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
           "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
           "Observação: %10\r\n"_s
        .arg(versao, ambienteCodigo(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoUFToUF(cUF),
             dataHoraLog(dhRecbto), QString::number(TMed), dataHoraLog(dhRetorno))
        .arg(xObs);
}

QString TMDFeStatusServico::MensagemDoErro(const std::exception &)
{
    // The exception's own text is not used: the user gets one fixed sentence.
    return u"WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// Applying protocols

TManifesto *TAplicaProtocoloMDFe::Manifesto(const QString &chave) const
{
    // The search compares digits only, so a key written with a prefix or punctuation is still
    // found. A key without digits matches nothing, rather than a manifest that has no key yet. The
    // pointer returned refers to an item the list owns and must not be freed or kept past a change
    // of the list.
    const QString procurada = SomenteNumeros(chave);
    if (procurada.isEmpty())
        return nullptr;
    TManifestos &lista = m_owner.Manifestos();
    for (int i = 0; i < lista.Count(); ++i)
        if (lista[i].NumID() == procurada)
            return &lista[i];
    return nullptr;
}

void TAplicaProtocoloMDFe::ConferirDigest(TManifesto &m, const QString &digVal) const
{
    // The check is optional by configuration, and a protocol that brings no digest is let through
    // since there is nothing to compare.
    if (!m_owner.Configuracoes().Geral().ValidarDigest || digVal.isEmpty())
        return;
    // The digest of the signed XML is compared with the one the authority returned, blanks at the
    // ends aside. A mismatch means the protocol belongs to another content, and the exception
    // stops the caller before it fills procMDFe.
    const QString assinado = m.XMLAssinado();
    const QString digest = TextoEntre(assinado, u"<DigestValue>"_s, u"</DigestValue>"_s).trimmed();
    if (digest != digVal.trimmed())
        throw EDAZuMDFeException(u"DigestValue do documento "_s + m.NumID() + u" não confere."_s);
}

void TAplicaProtocoloMDFe::GerarProcessado(TManifesto &m, const QString &xmlProtocolo, const QString &versao) const
{
    // The version falls back to "3.00" when the service has none, as the wrapper writes it on its
    // elements.
    TProcMDFe proc(versao.isEmpty() ? u"3.00"_s : versao);
    // The declaration is removed because the manifest becomes a child element, and XML allows a
    // declaration only at the very start of a document.
    proc.XML_DFe = SemDeclaracaoXML(m.XMLAssinado()).trimmed();
    proc.XML_prot = xmlProtocolo;
    // When no wrapper could be written the manifest keeps the XML it had, and nothing is saved.
    if (!proc.GerarXML())
        return;
    m.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
    TConfiguracoesMDFe &conf = m_owner.Configuracoes();
    // The wrapper is already in memory at this point; these settings decide only about the disk.
    // With SalvarApenasMDFeProcessados a manifest that is not processed is not written.
    if (!conf.Arquivos().Salvar || (conf.Arquivos().SalvarApenasMDFeProcessados && !m.Processado()))
        return;
    QString gravado;
    // A manifest that came from a file has that file brought up to date first, and is then also
    // saved under its calculated name if the two differ. Loaded from "a/x.xml" with a calculated
    // name "b/y.xml", both files are written; when the names are equal there is one write. Without
    // an existing file gravado stays empty and only the calculated name counts.
    if (!m.NomeArq().isEmpty() && QFileInfo::exists(m.NomeArq())) {
        m_owner.Gravar(m.NomeArq(), m.XMLOriginal(), {}, true);
        gravado = m.NomeArq();
    }
    if (m.CalcularNomeArquivoCompleto() != gravado)
        m.GravarXML();
}

// ---------------------------------------------------------------------------------------------
// Send

TMDFeRecepcao::TMDFeRecepcao(TDAZuMDFe &AOwner, TManifestos &AManifestos)
    : TMDFeWebService(AOwner, stMDFeRecepcao, LayMDFeRecepcaoSinc, u"env-lot"_s, u"pro-lot"_s), FManifestos(AManifestos)
{
    TMDFeRecepcao::Clear();
}

void TMDFeRecepcao::Clear()
{
    TMDFeWebService::Clear();
    TMed = 0;
    // Results only: the manifests themselves are held by reference and are not touched.
    FRecibo.clear();
    Protocolo.clear();
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    cUF = FPConfiguracoesMDFe.WebServices().UFCodigo();
    cStatRetorno = 0;
    cStatProtocolo = 0;
    ChaveMDFe.clear();
    ProtocoloRetornado.clear();
    Denegado = false;
    // FRetorno is never left null, because MensagemDoLog dereferences it without a test. Before
    // the first lookup there is no service version yet, hence the default.
    FRetorno = std::make_unique<TRetConsSitMDFe>(FPVersaoServico.isEmpty() ? u"3.00"_s : FPVersaoServico);
}

void TMDFeRecepcao::PrepararServico()
{
    // The manifest always goes to the synchronous reception, so whatever Sincrono held before is
    // replaced.
    Sincrono = true;
    // Must be known before DefinirURL, which looks the address up with it.
    FVersaoDF = VersaoDoLote(FManifestos);
    TMDFeWebService::PrepararServico();
}

void TMDFeRecepcao::DefinirURL()
{
    // First, because UFDoLote raises when the manifest's environment is not the configured one:
    // nothing is looked up for a manifest that must not be sent.
    cUF = UFDoLote(FManifestos);
    FPLayout = LayMDFeRecepcaoSinc;
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    LerEndpoint(cUF, VersaoMDFeToDbl(FVersaoDF), TpAmb);
}

void TMDFeRecepcao::DefinirServicoEAction()
{
    DefinirServico(u"MDFeRecepcaoSinc"_s, u"mdfeRecepcao"_s);
}

void TMDFeRecepcao::DefinirDadosMsg()
{
    // The synchronous reception takes one manifest per call, so a longer list is refused as a
    // whole instead of sending the first and dropping the rest.
    if (FManifestos.Count() > 1)
        LevantarErro(u"ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: "_s +
                     QString::number(FManifestos.Count()));
    QString elemento;
    if (FManifestos.Count() == 1) {
        const QString assinado = FManifestos[0].XMLAssinado();
        // The markers are not part of what TextoEntre returns and are put back around it. The
        // opening one is searched without ">" so that the element's attributes come along. This
        // leaves out the declaration and whatever surrounds MDFe, such as an earlier mdfeProc
        // wrapper.
        elemento = u"<MDFe"_s + TextoEntre(assinado, u"<MDFe"_s, u"</MDFe>"_s) + u"</MDFe>"_s;
    }
    // The readable form is kept, since FPDadosMsg holds only compressed text from the next step
    // on.
    MsgUnZip = elemento;
    // Gzip first, then base64, which makes a text a third longer than the zipped bytes. The limit
    // is applied to that text: 2097152 characters, which carry 1572864 zipped bytes. Exactly that
    // size passes and one character more is refused. The message divides in whole KiB, so a text
    // just over the limit is reported as 2048.
    FPDadosMsg = QString::fromLatin1(comprimirGzip(elemento.toUtf8()).toBase64());
    if (FPDadosMsg.size() > kTamanhoMaximoRecepcao)
        LevantarErro(u"Tamanho do XML de Dados superior a 2048 Kbytes. Tamanho atual: "_s +
                     QString::number(FPDadosMsg.size() / 1024) + u" Kbytes"_s);
    // A receipt left from an earlier send must not survive, because TWebServices::Envia takes a
    // filled receipt as a reason to poll.
    FRecibo.clear();
}

bool TMDFeRecepcao::TratarResposta()
{
    // Two result names are accepted, as the answer may come under either.
    ExtrairResposta({"mdfeRecepcaoLoteResult", "mdfeRecepcaoResult"});
    // The answer is read by the protocol query's reader, so its root is renamed to the one that
    // query returns. The work is done on a copy: FPRetWS stays as received.
    QString texto = FPRetWS;
    if (texto.contains(u"retMDFe"_s))
        texto.replace(u"retMDFe"_s, u"retConsSitMDFe"_s, Qt::CaseInsensitive);
    FRetorno = std::make_unique<TRetConsSitMDFe>(FPVersaoServico);
    FRetorno->XmlRetorno = texto;
    FRetorno->LerXml();
    // ret and prot are references into FRetorno and hold only until FRetorno is replaced.
    const TRetConsSitMDFe &ret = *FRetorno;
    const TProcMDFe &prot = ret.protMDFe;
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cUF = ret.cUF;
    dhRecbto = prot.dhRecbto;
    cStatRetorno = ret.cStat;
    cStatProtocolo = prot.cStat;
    ChaveMDFe = prot.chDFe;
    ProtocoloRetornado = prot.nProt;
    // The protocol's status wins over the one of the root: root 104 with protocol 100 gives cStat
    // 100, while an answer without a protocol (prot.cStat 0) keeps the root's 104. Both codes
    // remain available in cStatRetorno and cStatProtocolo.
    cStat = prot.cStat > 0 ? prot.cStat : ret.cStat;
    xMotivo = !prot.xMotivo.isEmpty() ? prot.xMotivo : ret.xMotivo;
    FPMsg = xMotivo;
    // A manifest is issued only by an authorising protocol, whatever code the answer's root
    // carries; a denial keeps its protocol on the manifest but is reported apart.
    Denegado = TDAZuMDFe::cStatProcessado(prot.cStat) && !TDAZuMDFe::cStatConfirmado(prot.cStat);
    // Without a processed protocol there is nothing to store, and the loaded manifest stays as it
    // was.
    if (!TDAZuMDFe::cStatProcessado(prot.cStat))
        return false;
    TAplicaProtocoloMDFe aplica(FPDAZuMDFe);
    TManifesto *m = aplica.Manifesto(prot.chDFe);
    // This block also runs for a denial, which is why it stands before the test for a confirmed
    // status: the denial's protocol is recorded on the manifest, and only then is the send
    // reported as failed.
    if (m) {
        // Before any field is written, so that a mismatch raises with the manifest's earlier
        // protocol still intact.
        aplica.ConferirDigest(*m, prot.digVal);
        TProcMDFe &p = m->MDFe().procMDFe;
        p.cStat = prot.cStat;
        p.chDFe = SomenteNumeros(prot.chDFe);
        p.dhRecbto = prot.dhRecbto;
        p.nProt = prot.nProt;
        p.digVal = prot.digVal;
        p.xMotivo = prot.xMotivo;
        p.tpAmb = prot.tpAmb;
        // The protocol's own application version is preferred; the one of the answer's root fills
        // in when it is empty.
        p.verAplic = !prot.verAplic.isEmpty() ? prot.verAplic : ret.verAplic;
        aplica.GerarProcessado(*m, ret.XMLprotMDFe, FPVersaoServico);
    }
    if (!TDAZuMDFe::cStatConfirmado(prot.cStat))
        return false;
    if (!m) {
        // An authorisation of a key that is not loaded applies to nothing: no success.
        FPMsg = u"Protocolo recebido para chave não carregada: "_s + SomenteNumeros(prot.chDFe);
        return false;
    }
    // Set only on full success, whereas ProtocoloRetornado holds whatever number the answer
    // carried, a denial's included.
    Protocolo = prot.nProt;
    return true;
}

QString TMDFeRecepcao::MensagemDoLog()
{
    // The log shows the root's fields as received, not the merged ones: a send can be logged with
    // status 104 while cStat already holds the protocol's 100.
    const TRetConsSitMDFe &r = *FRetorno;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchMDFe: %8 \r\n"_s
        .arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo, CodigoUFToUF(r.cUF),
             dataHoraLog(r.protMDFe.dhRecbto), r.chMDFe);
}

QString TMDFeRecepcao::PrefixoArquivo()
{
    // The manifest's key is the first choice for the file name, then the digits of the lot, and
    // the base class's prefix when both are empty.
    const QString chave = FManifestos.Count() > 0 ? FManifestos[0].NumID() : QString();
    if (!chave.isEmpty())
        return chave;
    return Lote().isEmpty() ? TMDFeWebService::PrefixoArquivo() : SomenteNumeros(Lote());
}

// ---------------------------------------------------------------------------------------------
// Receipt

TMDFeConsultaRecibo::TMDFeConsultaRecibo(TDAZuMDFe &AOwner, TManifestos &AManifestos, TStatusDAZuMDFe status)
    : TMDFeWebService(AOwner, status, LayMDFeRetRecepcao, u"ped-rec"_s, u"pro-rec"_s), FManifestos(AManifestos)
{
    // A constructor runs its own class's Clear, never an override of a derived class.
    // TMDFeRetRecepcao therefore gets only this part at construction, and its two extra texts
    // start empty by themselves.
    TMDFeConsultaRecibo::Clear();
}

void TMDFeConsultaRecibo::Clear()
{
    TMDFeWebService::Clear();
    xMsg.clear();
    cMsg = 0;
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    cUF = FPConfiguracoesMDFe.WebServices().UFCodigo();
    FRetorno = std::make_unique<docfiscal::TRetConsReciDFe>(u"MDFe"_s);
}

void TMDFeConsultaRecibo::PrepararServico()
{
    TMDFeWebService::PrepararServico();
}

void TMDFeConsultaRecibo::DefinirURL()
{
    // Version and state come from the first loaded manifest or, with none loaded, from the
    // configuration, so a receipt can be queried without its manifests. The state is kept in a
    // local: the member cUF is left for the answer.
    const TVersaoMDFe versaoDF = VersaoDoLote(FManifestos);
    const int uf = UFDoLote(FManifestos);
    FPLayout = LayMDFeRetRecepcao;
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    LerEndpoint(uf, VersaoMDFeToDbl(versaoDF), TpAmb);
}

void TMDFeConsultaRecibo::DefinirServicoEAction()
{
    DefinirServico(u"MDFeRetRecepcao"_s, u"mdfeRetRecepcao"_s);
}

void TMDFeConsultaRecibo::DefinirDadosMsg()
{
    docfiscal::TConsReciDFe pedido(FPVersaoServico, atributoNamespace(), u"MDFe"_s);
    pedido.tpAmb = TpAmb;
    pedido.nRec = Recibo();
    // The request text is left in the builder's Gerador and taken from there on the next line.
    pedido.GerarXML();
    FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TMDFeConsultaRecibo::TratarResposta()
{
    ExtrairResposta({"mdfeRetRecepcaoResult"});
    // A new reader per answer, which matters when the receipt is polled: the protocols of one
    // round are not added to those of the round before.
    FRetorno = std::make_unique<docfiscal::TRetConsReciDFe>(u"MDFe"_s);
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
    // True here means status 105, not a finished receipt. TMDFeRetRecepcao::Executar judges the
    // end by 104 itself, and TMDFeRecibo replaces this result with its own.
    return cStat == 105;
}

QString TMDFeConsultaRecibo::MensagemDoLog()
{
    const docfiscal::TRetConsReciDFe &r = *FRetorno;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: %5 \r\n"
           "Status Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n"_s
        .arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
             CodigoUFToUF(r.cUF), QString::number(r.cMsg), r.xMsg);
}

QString TMDFeConsultaRecibo::PrefixoArquivo()
{
    // The files of a receipt query are named by the receipt's digits, so successive queries of one
    // receipt share a prefix.
    return SomenteNumeros(Recibo());
}

TMDFeRetRecepcao::TMDFeRetRecepcao(TDAZuMDFe &AOwner, TManifestos &AManifestos)
    : TMDFeConsultaRecibo(AOwner, AManifestos, stMDFeRetRecepcao)
{
}

void TMDFeRetRecepcao::Clear()
{
    // Only the service's own results: the protocols an earlier answer gave the manifests stay.
    TMDFeConsultaRecibo::Clear();
    Protocolo.clear();
    ChaveMDFe.clear();
}

bool TMDFeRetRecepcao::Executar()
{
    // Without a receipt there is nothing to ask: the call fails before the component's status
    // changes and before anything is sent.
    if (Recibo().isEmpty()) {
        FPMsg = u"Recibo não informado."_s;
        return false;
    }
    FPDAZuMDFe.SetStatus(stMDFeRetRecepcao);
    // The destructor sets the component back to idle on every way out, the early return and an
    // exception from a digest mismatch included. It is declared after the status is set, so it
    // undoes just that.
    struct Ocioso {
        TDAZuMDFe &c;
        ~Ocioso() { c.SetStatus(stMDFeIdle); }
    } ocioso{FPDAZuMDFe};
    // The loop's own result is not used. Whether the lot was processed is read from cStat
    // afterwards, and only 104 leads on to the protocols.
    ExecutarAteProcessar();
    if (cStat != 104)
        return false;
    return AplicarProtocolos();
}

bool TMDFeRetRecepcao::TratarResposta()
{
    return TMDFeConsultaRecibo::TratarResposta();
}

bool TMDFeRetRecepcao::AplicarProtocolos()
{
    // A reference into FRetorno, valid because nothing replaces that object while the protocols
    // are applied.
    const docfiscal::TProtDFeCollection &protocolos = FRetorno->ProtDFe;
    // The first protocol's reason stands in for the lot's general one; the list of unconfirmed
    // manifests further down may still replace FPMsg, but not xMotivo.
    if (protocolos.Count() > 0) {
        FPMsg = protocolos[0].xMotivo;
        xMotivo = FPMsg;
    }
    TAplicaProtocoloMDFe aplica(FPDAZuMDFe);
    for (int i = 0; i < protocolos.Count(); ++i) {
        const docfiscal::TProtDFeCollectionItem &prot = protocolos[i];
        // A protocol whose key is not loaded is passed over and does not fail the call by itself.
        // The result depends on the loaded manifests, checked after the loop.
        TManifesto *m = aplica.Manifesto(prot.chDFe);
        if (!m)
            continue;
        // A mismatch raises and ends the loop: protocols applied in earlier rounds stay on their
        // manifests, and the later ones are not reached.
        aplica.ConferirDigest(*m, prot.digVal);
        TProcMDFe &p = m->MDFe().procMDFe;
        // The reverse of ambienteDe: the receipt's protocols use one enumeration and procMDFe the
        // other.
        p.tpAmb = prot.tpAmb == taProducao ? TDAZuTipoAmbiente::taProducao : TDAZuTipoAmbiente::taHomologacao;
        p.verAplic = prot.verAplic;
        p.chDFe = SomenteNumeros(prot.chDFe);
        p.dhRecbto = prot.dhRecbto;
        p.nProt = prot.nProt;
        p.digVal = prot.digVal;
        p.cStat = prot.cStat;
        p.xMotivo = prot.xMotivo;
        // Here only a confirmed protocol gets the authorised-document file. Any other is kept in
        // procMDFe alone, unlike in the send, which also wraps a denial.
        if (TDAZuMDFe::cStatConfirmado(prot.cStat))
            aplica.GerarProcessado(*m, prot.XMLprotDFe, FPVersaoServico);
    }
    // True only when every loaded manifest is confirmed; the others are named in Msg.
    bool todos = FManifestos.Count() > 0;
    QString naoConfirmados;
    for (int i = 0; i < FManifestos.Count(); ++i) {
        TManifesto &m = FManifestos[i];
        if (m.Confirmado())
            continue;
        todos = false;
        // One line per manifest, its number, status and message: number 12 with status 204 gives
        // "12->204-" followed by the text.
        naoConfirmados += QString::number(m.MDFe().Ide.nMDF) + u"->"_s + QString::number(m.cStat()) + u'-' + m.Msg() +
                          kCRLF;
    }
    if (!naoConfirmados.isEmpty())
        FPMsg = u"Manifesto(s) não confirmado(s):"_s + kCRLF + naoConfirmados;
    // Last, because cStat now changes from the lot's 104 to the first protocol's status, and
    // Executar has already tested the former. With several protocols these three fields describe
    // only the first.
    if (protocolos.Count() > 0) {
        ChaveMDFe = protocolos[0].chDFe;
        Protocolo = protocolos[0].nProt;
        cStat = protocolos[0].cStat;
    }
    return todos;
}

TMDFeRecibo::TMDFeRecibo(TDAZuMDFe &AOwner, TManifestos &AManifestos)
    : TMDFeConsultaRecibo(AOwner, AManifestos, stMDFeRecibo)
{
}

bool TMDFeRecibo::TratarResposta()
{
    // Called for the fields it fills; its result is dropped, since it is true for 105 while this
    // query succeeds on 104. The protocols are not applied to the manifests here.
    TMDFeConsultaRecibo::TratarResposta();
    return cStat == 104;
}

// ---------------------------------------------------------------------------------------------
// Protocol query

TMDFeConsulta::TMDFeConsulta(TDAZuMDFe &AOwner, TManifestos &AManifestos)
    : TMDFeWebService(AOwner, stMDFeConsulta, LayMDFeConsulta, u"ped-sit"_s, u"sit"_s), FManifestos(AManifestos)
{
    TMDFeConsulta::Clear();
}

void TMDFeConsulta::Clear()
{
    // FMDFeChave is not among the fields emptied, so a key set before Clear is still the one
    // queried afterwards.
    TMDFeWebService::Clear();
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    cUF = FPConfiguracoesMDFe.WebServices().UFCodigo();
    Protocolo.clear();
    DhRecbto = {};
    ProtocolosEventos.clear();
    FRetorno = std::make_unique<TRetConsSitMDFe>();
}

void TMDFeConsulta::SetMDFeChave(const QString &valor)
{
    // Stored as digits only. A value equal to the current key returns at once, which also covers
    // an empty value on an object that has no key yet.
    const QString digitos = SomenteNumeros(valor);
    if (digitos == FMDFeChave)
        return;
    // Validated before the assignment, so a refused key leaves the previous one in place.
    if (!ChaveAcessoValidaNFe(digitos))
        throw EDAZuMDFeException(u"Chave \""_s + valor + u"\" inválida."_s);
    FMDFeChave = digitos;
}

void TMDFeConsulta::DefinirURL()
{
    // The first two digits of an access key are the issuer's state code: a key starting with "35"
    // is asked at state 35, whatever state is configured.
    cUF = FMDFeChave.left(2).toInt();
    // The key does not say its environment, so the first loaded manifest's is taken, and the
    // configured one when none is loaded.
    TpAmb = FManifestos.Count() > 0 ? FManifestos[0].MDFe().Ide.tpAmb : FPConfiguracoesMDFe.WebServices().Ambiente;
    LerEndpoint(cUF, VersaoMDFeToDbl(FPConfiguracoesMDFe.Geral().VersaoDF()), TpAmb);
}

QString TMDFeConsulta::TagUFCabecalho()
{
    // Relies on the state DefinirURL took from the key. TratarResposta later overwrites cUF with
    // the answer's, so the header must be built before that.
    return u"<cUF>"_s + QString::number(cUF) + u"</cUF>"_s;
}

void TMDFeConsulta::DefinirServicoEAction()
{
    DefinirServico(u"MDFeConsulta"_s, u"mdfeConsultaMDF"_s);
}

void TMDFeConsulta::DefinirDadosMsg()
{
    TConsSitMDFe pedido;
    pedido.tpAmb = TpAmb;
    // Already reduced to digits by SetMDFeChave, which fits a request that writes the key
    // unchanged.
    pedido.chMDFe = FMDFeChave;
    pedido.Versao = FPVersaoServico;
    FPDadosMsg = pedido.GerarXML();
}

bool TMDFeConsulta::TratarResposta()
{
    ExtrairResposta({"mdfeConsultaMDFResult"});
    FRetorno = std::make_unique<TRetConsSitMDFe>(FPVersaoServico);
    FRetorno->XmlRetorno = FPRetWS;
    FRetorno->LerXml();
    const TRetConsSitMDFe &ret = *FRetorno;
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    FPMsg = xMotivo;
    // Both are filled from whatever protocol the answer holds, before its status is judged, and
    // are empty when there is none.
    Protocolo = ret.protMDFe.nProt;
    DhRecbto = ret.protMDFe.dhRecbto;
    // The pointer is null when the answer could not be read that far. One query may bring several
    // events, each with its own list of results, hence the two loops. The numbers are appended;
    // Clear is what empties the list.
    if (ret.procEventoMDFe)
        for (int i = 0; i < ret.procEventoMDFe->Count(); ++i) {
            const auto &ev = (*ret.procEventoMDFe)[i].RetEventoMDFe;
            for (int j = 0; j < ev.retEvento.Count(); ++j)
                ProtocolosEventos << ev.retEvento[j].RetInfEvento.nProt;
        }
    // The listed codes count as found in addition to those cStatProcessado accepts. Any other
    // returns false before the loaded manifest is touched.
    const bool achou = cStat == 100 || cStat == 101 || cStat == 132 || cStat == 150 ||
                       TDAZuMDFe::cStatProcessado(cStat);
    if (!achou)
        return false;
    TAplicaProtocoloMDFe aplica(FPDAZuMDFe);
    // The manifest is sought by the key that was asked, not by one in the answer. If it is not
    // loaded, the query still succeeds and its results are in this object's fields.
    if (TManifesto *m = aplica.Manifesto(FMDFeChave)) {
        TProcMDFe &p = m->MDFe().procMDFe;
        // The manifest takes the current status from the answer's root even when its protocol
        // stays, so a later change of its situation reaches it.
        p.cStat = cStat;
        // The authorisation fills a manifest that has none yet; a number already there is
        // the authorisation's and stays.
        if (p.nProt.isEmpty() && !ret.protMDFe.nProt.isEmpty() && TDAZuMDFe::cStatConfirmado(ret.protMDFe.cStat)) {
            // These fields come from the protocol group, not from the root, because they describe
            // the authorisation itself while the root describes the present situation.
            p.chDFe = SomenteNumeros(ret.protMDFe.chDFe);
            p.tpAmb = ret.protMDFe.tpAmb;
            p.verAplic = ret.protMDFe.verAplic;
            p.dhRecbto = ret.protMDFe.dhRecbto;
            p.nProt = ret.protMDFe.nProt;
            p.digVal = ret.protMDFe.digVal;
            aplica.GerarProcessado(*m, ret.XMLprotMDFe, FPVersaoServico);
            // Set once more after the wrapper was built and possibly saved, so that the manifest
            // ends with the status of the query whatever those steps did to procMDFe.
            p.cStat = cStat;
        }
    }
    return true;
}

QString TMDFeConsulta::MensagemDoLog()
{
    return u"Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
           "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\nProtocolo: %9 \r\n"_s
        .arg(versao, FMDFeChave, ambienteCodigo(TpAmb), verAplic, QString::number(cStat), xMotivo,
             CodigoUFToUF(cUF), FMDFeChave, Protocolo);
}

QString TMDFeConsulta::PrefixoArquivo()
{
    // An empty key falls back to the base class's prefix.
    const QString chave = FMDFeChave;
    return chave.isEmpty() ? TMDFeWebService::PrefixoArquivo() : chave;
}

// ---------------------------------------------------------------------------------------------
// Open manifests

TMDFeConsultaMDFeNaoEnc::TMDFeConsultaMDFeNaoEnc(TDAZuMDFe &AOwner)
    : TMDFeWebService(AOwner, stMDFeConsulta, LayMDFeConsNaoEnc, u"ped-cons"_s, u"cons"_s)
{
    TMDFeConsultaMDFeNaoEnc::Clear();
}

void TMDFeConsultaMDFeNaoEnc::Clear()
{
    TMDFeWebService::Clear();
    tpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    cUF = FPConfiguracoesMDFe.WebServices().UFCodigo();
    // The service's own list, separate from the one inside FRetorno; CNPJCPF is not reset here.
    InfMDFe.Clear();
    FRetorno = std::make_unique<TRetConsMDFeNaoEnc>();
}

void TMDFeConsultaMDFeNaoEnc::DefinirServicoEAction()
{
    DefinirServico(u"MDFeConsNaoEnc"_s, u"mdfeConsNaoEnc"_s);
}

void TMDFeConsultaMDFeNaoEnc::DefinirDadosMsg()
{
    TConsMDFeNaoEnc pedido;
    pedido.tpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    // Reduced to digits here as well, so the request's choice between CNPJ and CPF rests on the
    // plain number.
    pedido.CNPJCPF = SomenteNumeros(CNPJCPF);
    pedido.Versao = FPVersaoServico;
    FPDadosMsg = pedido.GerarXML();
}

bool TMDFeConsultaMDFeNaoEnc::TratarResposta()
{
    ExtrairResposta({"mdfeConsNaoEncResult"});
    FRetorno = std::make_unique<TRetConsMDFeNaoEnc>();
    FRetorno->XmlRetorno = FPRetWS;
    FRetorno->LerXml();
    versao = FRetorno->versao;
    tpAmb = FRetorno->tpAmb;
    verAplic = FRetorno->verAplic;
    cStat = FRetorno->cStat;
    xMotivo = FRetorno->xMotivo;
    cUF = FRetorno->cUF;
    FPMsg = xMotivo;
    // The list is null when the answer could not be read. Items are copied one by one, so InfMDFe
    // stays valid after FRetorno is replaced by the next call. They are added to what is there,
    // and Clear is what starts the list afresh.
    if (FRetorno->InfMDFe)
        for (int i = 0; i < FRetorno->InfMDFe->Count(); ++i) {
            TRetInfMDFeCollectionItem *item = InfMDFe.New();
            *item = (*FRetorno->InfMDFe)[i];
        }
    // Success is judged by the status alone, so a true result does not promise that InfMDFe has
    // items.
    return cStat == 111 || cStat == 112;
}

QString TMDFeConsultaMDFeNaoEnc::MensagemDoLog()
{
    const TRetConsMDFeNaoEnc &r = *FRetorno;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nUF: %6 \r\n"_s
        .arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo, CodigoUFToUF(r.cUF));
}

QString TMDFeConsultaMDFeNaoEnc::MensagemDoErro(const std::exception &)
{
    return u"WebService Consulta MDF-e nao Encerradas:\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// Events

namespace {

// The detail element each event type writes inside detEvento; empty for a type with none.
QString elementoDetalhe(TpcnTpEvento tipo)
{
    // The name must match the element written inside detEvento letter for letter: DefinirDadosMsg
    // searches for it in the signed text and builds the separate detail document from it.
    switch (tipo) {
    case teCancelamento: return u"evCancMDFe"_s;
    case teEncerramento: return u"evEncMDFe"_s;
    case teInclusaoCondutor: return u"evIncCondutorMDFe"_s;
    case teInclusaoDFe: return u"evIncDFeMDFe"_s;
    case tePagamentoOperacao: return u"evPagtoOperMDFe"_s;
    case teConfirmaServMDFe: return u"evConfirmaServMDFe"_s;
    case teAlteracaoPagtoServMDFe: return u"evAlteracaoPagtoServMDFe"_s;
    default: return {};
    }
}

} // namespace

TMDFeEnvEvento::TMDFeEnvEvento(TDAZuMDFe &AOwner, TEventoMDFe &AEvento)
    : TMDFeWebService(AOwner, stMDFeEvento, LayMDFeEvento, u"ped-eve"_s, u"eve"_s), FEvento(AEvento)
{
    TMDFeEnvEvento::Clear();
}

void TMDFeEnvEvento::Clear()
{
    // FEvento belongs to the component and is only referenced, so the events waiting to be sent
    // are not cleared here.
    TMDFeWebService::Clear();
    TpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    FRetorno = std::make_unique<TRetEventoMDFe>();
    FProcEvento.clear();
}

void TMDFeEnvEvento::DefinirURL()
{
    FPLayout = LayMDFeEvento;
    // The configured state serves only when there is no event. Otherwise the first event decides
    // both values: its environment, and the state in the first two digits of its key, so "35" at
    // the start gives state 35.
    int uf = FPConfiguracoesMDFe.WebServices().UFCodigo();
    if (FEvento.Evento.Count() > 0) {
        const TInfEvento &ev = FEvento.Evento[0].InfEvento;
        TpAmb = ev.tpAmb;
        uf = SomenteNumeros(ev.chMDFe).left(2).toInt();
    }
    LerEndpoint(uf, VersaoMDFeToDbl(FPConfiguracoesMDFe.Geral().VersaoDF()), TpAmb);
}

void TMDFeEnvEvento::DefinirServicoEAction()
{
    DefinirServico(u"MDFeRecepcaoEvento"_s, u"mdfeRecepcaoEvento"_s);
}

void TMDFeEnvEvento::DefinirDadosMsg()
{
    // Only the first event would be written and signed: several are refused rather than lost.
    if (FEvento.Evento.Count() != 1)
        LevantarErro(u"ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: "_s +
                     QString::number(FEvento.Evento.Count()));
    // The batch number and the version go in before GerarXml, which writes the request from them.
    FEvento.idLote = idLote;
    FEvento.Versao = FPVersaoServico;
    // The alerts collected while writing become the error text, and nothing is signed or sent.
    if (!FEvento.GerarXml())
        LevantarErro(u"Falha na validação dos dados do Evento: "_s + FEvento.ListaDeAlertas.join(u"\r\n"_s));
    // Signing comes before validation, so what is checked is the very text that will be sent. From
    // here on FPDadosMsg is read as that signed message.
    AssinarMensagem(FEvento.XmlEnvio, u"eventoMDFe"_s, u"infEvento"_s, u"Falha ao assinar o Envio de Evento "_s);
    const TpcnTpEvento tipo = FEvento.Evento[0].InfEvento.tpEvento;
    const QString nome = elementoDetalhe(tipo);
    // The event is checked in two steps, the message as a whole and then the detail against the
    // schema of its own type. For the second, the detail becomes a document of its own with a
    // declaration and the namespace, which inside the message it inherits from its parents.
    QString detalhe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
    if (!nome.isEmpty()) {
        // Searched without ">" because detEvento may carry attributes. The detail's own tag is
        // then searched with ">", so it has to be written without any.
        const QString det = TextoEntre(FPDadosMsg, u"<detEvento"_s, u"</detEvento>"_s);
        detalhe += u"<"_s + nome + u" xmlns=\""_s + NamespaceMDFe() + u"\">"_s +
                   TextoEntre(det, u"<"_s + nome + u'>', u"</"_s + nome + u'>').trimmed() + u"</"_s + nome + u'>';
    }
    QString erro;
    bool ok = false;
    const double versao = FPVersaoServico.toDouble(&ok);
    // The second validation runs only if the first passes, so erro holds the first problem met. A
    // version that is no number goes into the schema names as 0.
    const bool valido =
        FPDAZuMDFe.SSL().Validar(FPDadosMsg, FPDAZuMDFe.GerarNomeArqSchema(LayMDFeEvento, ok ? versao : 0), erro) &&
        FPDAZuMDFe.SSL().Validar(detalhe,
                                 FPDAZuMDFe.GerarNomeArqSchemaEvento(TDAZuMDFe::IdentificaSchemaEvento(FPDadosMsg),
                                                                     ok ? versao : 0),
                                 erro);
    if (!valido) {
        // FPMsg gets the bare validation text and the exception a prefixed one. Raising here keeps
        // the invalid event from being sent.
        FPMsg = erro;
        throw EDAZuMDFeException(u"Falha na validação dos dados do Evento: "_s + erro);
    }
}

bool TMDFeEnvEvento::TratarResposta()
{
    ExtrairResposta({"mdfeRecepcaoEventoResult"});
    FRetorno = std::make_unique<TRetEventoMDFe>();
    FRetorno->XmlRetorno = FPRetWS;
    FRetorno->LerXml();
    cStat = FRetorno->cStat;
    xMotivo = FRetorno->xMotivo;
    TpAmb = FRetorno->tpAmb;
    versao = FRetorno->versao;
    verAplic = FRetorno->verAplic;
    FPMsg = xMotivo;
    // Only these two statuses count as registered; with any other the event keeps the results it
    // had and no file is written.
    if (cStat != 135 && cStat != 136)
        return false;
    // Index 0 is valid because DefinirDadosMsg refused any count other than one.
    TInfEventoCollectionItem &item = FEvento.Evento[0];
    for (int i = 0; i < FRetorno->retEvento.Count(); ++i) {
        const TRetInfEvento &r = FRetorno->retEvento[i].RetInfEvento;
        // Keys are compared as plain text, so both must be written alike. The first result with
        // the event's key is taken and the rest ignored.
        if (r.chMDFe != item.InfEvento.chMDFe)
            continue;
        item.RetInfEvento.tpAmb = r.tpAmb;
        item.RetInfEvento.nProt = r.nProt;
        item.RetInfEvento.dhRegEvento = r.dhRegEvento;
        item.RetInfEvento.cStat = r.cStat;
        item.RetInfEvento.xMotivo = r.xMotivo;
        break;
    }
    // The signed request and the authority's answer, each as it came, under the processed form.
    const QString ns = NamespaceMDFe();
    // Both parts are cut out of the received texts rather than rebuilt: any change to the signed
    // content would break its signature. They need their namespace with them, since they leave the
    // elements that declared it.
    const QString evento = docfiscal::ExtrairElementoComNamespace(FPDadosMsg, u"eventoMDFe"_s, ns);
    const QString retorno = docfiscal::ExtrairElementoComNamespace(FPRetWS, u"retEventoMDFe"_s, ns);
    // The request comes first and the answer after it. Their declarations are removed because the
    // new document already starts with one.
    FProcEvento = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoMDFe versao=\""_s + FPVersaoServico +
                  u"\" xmlns=\""_s + ns + u"\">"_s + SemDeclaracaoXML(evento) + SemDeclaracaoXML(retorno) +
                  u"</procEventoMDFe>"_s;
    // Kept in memory in every case; the configuration decides only about the file.
    item.RetInfEvento.XML = FProcEvento;
    if (FPConfiguracoesMDFe.Arquivos().Salvar) {
        // The file is named by the Id's digits only: nothing the authority sent names a path.
        const QString nome = SomenteNumeros(item.InfEvento.Id) + u"-procEventoMDFe.xml"_s;
        const QString pasta =
            FPConfiguracoesMDFe.Arquivos().GetPathEvento(item.InfEvento.tpEvento, SomenteNumeros(item.InfEvento.CNPJCPF));
        // NomeArquivo is filled only when the file was really written, so it never names one that
        // failed.
        if (FPDAZuMDFe.Gravar(nome, FProcEvento, pasta, true))
            item.RetInfEvento.NomeArquivo = QDir(pasta).filePath(nome);
    }
    return true;
}

QString TMDFeEnvEvento::MensagemDoLog()
{
    const TRetEventoMDFe &r = *FRetorno;
    QString texto = u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                    "Status Descrição: %5 \r\n"_s
                        .arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo);
    // The date exists only when the answer lists an event; a refusal of the whole batch is logged
    // without this line.
    if (r.retEvento.Count() > 0)
        texto += u"Recebimento: %1 \r\n"_s.arg(dataHoraLog(r.retEvento[0].RetInfEvento.dhRegEvento));
    return texto;
}

QString TMDFeEnvEvento::PrefixoArquivo()
{
    // By the event's Id digits, so that the saved traffic of two events never collides.
    const QString id = FEvento.Evento.Count() > 0 ? SomenteNumeros(FEvento.Evento[0].InfEvento.Id) : QString();
    return id.isEmpty() ? QString::number(idLote) : id;
}

// ---------------------------------------------------------------------------------------------
// Distribution

namespace {

// The layout of the distribution request in the MDF-e namespace: the only one published for it.
constexpr double kVersaoDistribuicao = 1.00;

} // namespace

TDistribuicaoDFe::TDistribuicaoDFe(TDAZuMDFe &AOwner)
    : TMDFeWebService(AOwner, stMDFeDistDFeInt, LayMDFeDistDFeInt, u"con-dist-dfe"_s, u"dist-dfe"_s)
{
    TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear()
{
    TMDFeWebService::Clear();
    // Only results are emptied. The fields of the request, such as ultNSU and chMDFe, are not
    // reset here.
    FretDistDFeInt = std::make_unique<docfiscal::TRetDistDFeInt>(u"MDFe"_s);
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // The configured state and environment; the layout is the distDFeInt one, whatever VersaoDF.
    LerEndpoint(FPConfiguracoesMDFe.WebServices().UFCodigo(), kVersaoDistribuicao,
                FPConfiguracoesMDFe.WebServices().Ambiente);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    DefinirServico(u"MDFeDistribuicaoDFe"_s, u"mdfeDistDFeInteresse"_s);
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    docfiscal::TDistDFeInt dist(FPVersaoServico, atributoNamespace(), QString(), u"consChMDFe"_s, u"chMDFe"_s, false);
    dist.tpAmb = FPConfiguracoesMDFe.WebServices().Ambiente;
    // The holder's number is reduced to digits, while the key and both NSU values lose only the
    // blanks around them.
    dist.CNPJCPF = SomenteNumeros(CNPJCPF);
    dist.ultNSU = ultNSU.trimmed();
    dist.NSU = NSU.trimmed();
    dist.Chave = chMDFe.trimmed();
    dist.Gerador.Opcoes.RetirarAcentos = FPConfiguracoesMDFe.Geral().RetirarAcentos;
    // An NSU that is no number would restart the distribution from the beginning: never sent.
    if (!dist.GerarXML())
        LevantarErro(dist.Gerador.ListaDeAlertas.join(u"\r\n"_s));
    FPDadosMsg = dist.Gerador.ArquivoFormatoXML;
}

// Keys and ids are read as text from the answer: the names keep only their digits.
QString TDistribuicaoDFe::NomeDoDocumento(const docfiscal::TdocZipCollectionItem &item) const
{
    // Only a processed manifest or a processed event gets a name. For any other schema, or an id
    // without digits, the empty name makes TratarResposta skip the saving, and the document
    // remains available in docZip.
    switch (item.schema) {
    case schprocMDFe: {
        const QString chave = SomenteNumeros(item.resDFe.chDFe);
        return chave.isEmpty() ? QString() : chave + u"-mdfe.xml"_s;
    }
    case schprocEventoMDFe: {
        const QString id = SomenteNumeros(item.procEvento.Id);
        return id.isEmpty() ? QString() : id + u"-procEventoMDFe.xml"_s;
    }
    default:
        return {};
    }
}

QString TDistribuicaoDFe::PastaDocZip(const docfiscal::TdocZipCollectionItem &item)
{
    QDateTime data;
    // With EmissaoPathMDFe on, the folder follows the document's own date: the manifest's issue
    // date or, failing that, the event's. With it off, or with neither date valid, today's date is
    // used, so there is always a valid day.
    if (FPConfiguracoesMDFe.Arquivos().EmissaoPathMDFe)
        data = item.resDFe.dhEmi.isValid() ? item.resDFe.dhEmi : item.procEvento.dhEvento;
    const QDate dia = data.isValid() ? data.date() : base::Clock::now().date();
    TArquivosConfMDFe &arquivos = FPConfiguracoesMDFe.Arquivos();
    // An event is filed by its type and the CNPJ of the event itself; a manifest by the issuer
    // data of its summary.
    if (item.schema == schprocEventoMDFe)
        return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                              item.resDFe.IE, dia);
    return arquivos.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, dia);
}

bool TDistribuicaoDFe::TratarResposta()
{
    ExtrairResposta({"mdfeDistDFeInteresseResult"});
    FretDistDFeInt->Leitor.Arquivo = FPRetWS;
    FretDistDFeInt->LerXml();
    ListaArqs.clear();
    for (int i = 0; i < FretDistDFeInt->docZip.Count(); ++i) {
        docfiscal::TdocZipCollectionItem &item = FretDistDFeInt->docZip[i];
        // Cleared before the checks, so an item passed over below does not keep a file name.
        item.NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        const QString nome = NomeDoDocumento(item);
        // The member follows the loop, so after the call it holds the name for the last document
        // that had content, empty if that one got no name.
        NomeArq = nome;
        if (nome.isEmpty())
            continue;
        const QString pasta = PastaDocZip(item);
        item.NomeArq = QDir(pasta).filePath(nome);
        NomeArq = item.NomeArq;
        // Paths are listed even when saving is off: ListaArqs says where each document belongs,
        // not that the file exists.
        ListaArqs.append(item.NomeArq);
        if (FPConfiguracoesMDFe.Arquivos().Salvar)
            FPDAZuMDFe.Gravar(nome, item.XML, pasta, true);
    }
    cStat = FretDistDFeInt->cStat;
    xMotivo = FretDistDFeInt->xMotivo;
    FPMsg = xMotivo;
    // Both statuses are complete answers, so success alone does not mean that documents came;
    // docZip tells that.
    return cStat == 137 || cStat == 138;
}

QString TDistribuicaoDFe::MensagemDoLog()
{
    const docfiscal::TRetDistDFeInt &r = *FretDistDFeInt;
    return u"Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
           "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n"_s
        .arg(r.versao, ambienteCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             dataHoraLog(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::MensagemDoErro(const std::exception &)
{
    return u"WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// The free call

TMDFeEnvioWebService::TMDFeEnvioWebService(TDAZuMDFe &AOwner)
    : TMDFeWebService(AOwner, stMDFeEnvioWebService, LayMDFeStatusServico, QString(), QString())
{
    // The status layout handed to the base does not choose the address here: DefinirURL takes
    // URLEnvio, and the header's version comes from the message.
    TMDFeEnvioWebService::Clear();
}

void TMDFeEnvioWebService::Clear()
{
    TMDFeWebService::Clear();
    FVersao.clear();
}

void TMDFeEnvioWebService::DefinirURL()
{
    FPURL = URLEnvio;
}

void TMDFeEnvioWebService::DefinirServicoEAction()
{
    // The caller's action serves as the service name too, and MensagemDoErro shows it to tell
    // which free call failed.
    FPSoapAction = SoapActionEnvio;
    FPServico = SoapActionEnvio;
}

void TMDFeEnvioWebService::DefinirDadosMsg()
{
    // The header says the version the message itself declares: an empty one would be refused.
    FVersao = VersaoDoXML(XMLEnvio);
    FPDadosMsg = XMLEnvio;
}

QString TMDFeEnvioWebService::GerarVersaoDadosSoap()
{
    // FVersao is set in DefinirDadosMsg, so the message has to be prepared before this header
    // field is written.
    return u"<versaoDados>"_s + FVersao + u"</versaoDados>"_s;
}

bool TMDFeEnvioWebService::TratarResposta()
{
    // The operation is the caller's, so its result element is unknown and the whole SOAP Body is
    // taken as the answer.
    FPRetWS = QString::fromUtf8(net::extractSoapResult(FPRetornoWS.toUtf8(), {"Body"}));
    ExigirResposta();
    // A SOAP fault is the peer refusing the call, never its answer.
    return !FalhaSoap(FPRetWS, FPMsg);
}

QString TMDFeEnvioWebService::MensagemDoErro(const std::exception &)
{
    return u"WebService: "_s + FPServico + u"\r\n- Inativo ou Inoperante tente novamente."_s;
}

// ---------------------------------------------------------------------------------------------
// The holder

TWebServices::TWebServices(TDAZuMDFe &AOwner)
    : StatusServico(AOwner), Enviar(AOwner, AOwner.Manifestos()), Retorno(AOwner, AOwner.Manifestos()),
      Recibo(AOwner, AOwner.Manifestos()), Consulta(AOwner, AOwner.Manifestos()), ConsMDFeNaoEnc(AOwner),
      EnvEvento(AOwner, AOwner.EventoMDFe()), DistribuicaoDFe(AOwner), EnvioWebService(AOwner), m_owner(AOwner)
{
}

bool TWebServices::ConsultaMDFeNaoEnc(const QString &ACNPJCPF)
{
    ConsMDFeNaoEnc.CNPJCPF = ACNPJCPF;
    if (!ConsMDFeNaoEnc.Executar()) {
        // FPMsg already holds the reason at this point. The return below covers the case in which
        // GerarException comes back instead of raising.
        m_owner.GerarException(ConsMDFeNaoEnc.Msg());
        return false;
    }
    return true;
}

void TWebServices::copiarEnvioParaRetorno()
{
    // Callers that read the outcome from Retorno find it there even when no receipt was polled.
    // The values are copied, so a later change in Enviar does not show in Retorno.
    Retorno.TpAmb = Enviar.TpAmb;
    Retorno.verAplic = Enviar.verAplic;
    Retorno.cStat = Enviar.cStat;
    Retorno.xMotivo = Enviar.xMotivo;
    Retorno.cUF = Enviar.cUF;
    Retorno.SetRecibo(Enviar.Recibo());
    Retorno.Protocolo = Enviar.Protocolo;
}

bool TWebServices::Envia(const QString &ALote, bool ASincrono)
{
    // Both services are emptied before anything is sent, so a failed send cannot leave the
    // previous manifest's protocol showing in Retorno.
    Enviar.Clear();
    Retorno.Clear();
    Enviar.SetLote(ALote);
    Enviar.Sincrono = ASincrono;
    if (!Enviar.Executar()) {
        // Before GerarException, so that Retorno already shows the refusal if that call raises.
        copiarEnvioParaRetorno();
        m_owner.GerarException(Enviar.Msg());
        return false;
    }
    // The synchronous answer carries the protocol: a receipt is polled only when one was given.
    if (!Enviar.Recibo().isEmpty() && Enviar.cStat == 103) {
        Retorno.SetRecibo(Enviar.Recibo());
        if (!Retorno.Executar()) {
            m_owner.GerarException(Retorno.Msg());
            return false;
        }
        return true;
    }
    // The send has succeeded at this point, so this is the authorisation's status and protocol
    // number.
    copiarEnvioParaRetorno();
    return true;
}

} // namespace mdfe
