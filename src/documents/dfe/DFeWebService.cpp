// The template of a web-service call and its envelope, traffic files and transmission loop.
#include "documents/dfe/DFeWebService.h"

#include "documents/dfe/IntegradorDFe.h"

#include "documents/dfe/TrechosXml.h"
#include "platform/base/Clock.h"
#include "platform/base/Espera.h"
#include "platform/base/Paths.h"
#include "platform/net/SoapClient.h"

#include <QFileInfo>

#include <algorithm>

namespace dfe {

using namespace Qt::StringLiterals;

TDFeWebService::TDFeWebService(TDAZuDFe &AOwner)
    : FPDFeOwner(AOwner), FPConfiguracoes(AOwner.Configuracoes())
{
    // This name has to match the prefix declared in the attributes just below.
    FPSoapVersion = u"soap12"_s;
    FPSoapEnvelopeAtributtes = u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:soap12=\""_s +
                               QString::fromLatin1(net::kSoap12Namespace) + u'"';
    FPHeaderElement = u"nfeCabecMsg"_s;
    FPBodyElement = u"nfeDadosMsg"_s;
    FPValidateReturnCode = true;
    // Clear is virtual: a derived class's own part is not built yet, so only the base's runs here.
    TDFeWebService::Clear();
}

// PrepararServico calls this at the start of each run, so an override that resets a service's own
// fields also runs before every call of ExecutarAteProcessar's loop.
void TDFeWebService::Clear()
{
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = {};
}

// Waits, calls the service once, then repeats while Executar returns true, which here means "ask
// again". Tentativas counts the repeats only: with 5 there are at most 6 calls, with 0 just one. A
// final true means the answer was still pending when the tries ran out; an exception ends the loop
// at once.
bool TDFeWebService::ExecutarAteProcessar()
{
    const TWebServicesConf &ws = FPConfiguracoes.WebServices();
    base::esperar(ws.AguardarConsultaRet);
    // The pause never drops below 1000: a setting of 200 becomes 1000, while 3000 stays 3000.
    const qint64 intervalo = std::max<qint64>(ws.IntervaloTentativas(), 1000);
    // The qualified name runs this class's Executar even when a derived class has its own, so an
    // override may call this method without calling itself again.
    bool continuar = TDFeWebService::Executar();
    for (int extras = 0; continuar && extras < ws.Tentativas(); ++extras) {
        base::esperar(intervalo);
        continuar = TDFeWebService::Executar();
    }
    return continuar;
}

void TDFeWebService::RegistrarLog(const QString &Msg, bool Exibir)
{
    Q_UNUSED(Exibir); // shown by the screens that run the service, from Msg
    if (Msg.isEmpty())
        return;
    bool tratado = false;
    FPDFeOwner.FazerLog(Msg, tratado);
}

void TDFeWebService::LevantarErro(const QString &Msg, const std::exception *E)
{
    // Without a text of its own the failure's text stands alone, with no blank first line.
    if (Msg.isEmpty() && E) {
        // A base::Error carries its text as a QString; for other exceptions what() is decoded as
        // local 8-bit text.
        const auto *erro = dynamic_cast<const base::Error *>(E);
        FPDFeOwner.GerarException(erro ? erro->message() : QString::fromLocal8Bit(E->what()));
        return;
    }
    FPDFeOwner.GerarException(Msg, E);
}

void TDFeWebService::PrepararServico()
{
    Clear();
    DefinirURL();
    if (FPURL.isEmpty())
        LevantarErro(u"URL não definida para: "_s + NomeDaClasse());
    DefinirServicoEAction();
    if (FPServico.isEmpty())
        LevantarErro(u"Servico não definido para: "_s + NomeDaClasse());
    if (FPSoapAction.isEmpty())
        LevantarErro(u"SoapAction não definido para: "_s + NomeDaClasse());
    // "*" is how a service says that it has no SOAP action: it passes the check for a forgotten
    // one above and is then sent as empty.
    if (FPSoapAction == u"*"_s)
        FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    // Both names are emptied before the error, so nothing from an earlier run is left in them. A
    // concrete service replaces this step, as it does DefinirURL, DefinirDadosMsg and
    // TratarResposta, whose bodies here also just report the class that lacks them.
    FPServico.clear();
    FPSoapAction.clear();
    LevantarErro(u"DefinirServicoEAction não implementado para: "_s + NomeDaClasse());
}

void TDFeWebService::DefinirURL()
{
    LevantarErro(u"DefinirURL não implementado para: "_s + NomeDaClasse());
}

void TDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg.clear();
    LevantarErro(u"DefinirDadosMsg não implementado para: "_s + NomeDaClasse());
}

bool TDFeWebService::TratarResposta()
{
    LevantarErro(u"TratarResposta não implementado para: "_s + NomeDaClasse());
    return false;
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    // Reached through MontarCabecalho, so a service that empties FPHeaderElement, and thus has no
    // header, need not supply it.
    LevantarErro(u"GerarVersaoDadosSoap não implementado para: "_s + NomeDaClasse());
    return {};
}

QString TDFeWebService::TagUFCabecalho()
{
    return u"<cUF>"_s + QString::number(FPConfiguracoes.WebServices().UFCodigo()) + u"</cUF>"_s;
}

QString TDFeWebService::MontarCabecalho()
{
    return TagUFCabecalho() + GerarVersaoDadosSoap();
}

QString TDFeWebService::PrefixoArquivo()
{
    // Fixed-width digits from year to second make the file names sort by time, as in
    // "20240510083000". Calls within one second get the same text, which GuardarEnvio then tells
    // apart.
    return base::Clock::now().toString(u"yyyyMMddHHmmss"_s);
}

QString TDFeWebService::EnderecoWsdl() const
{
    return FPDFeOwner.GetNameSpaceURI() + u"/wsdl/"_s;
}

void TDFeWebService::ExigirResposta()
{
    if (!FPRetWS.isEmpty())
        return;
    QString texto = u"Erro ao obter resposta do webservice."_s;
    // When something did arrive but no result could be taken from it, the raw answer goes into the
    // message, so the user sees what the server said.
    if (!FPRetornoWS.isEmpty())
        texto += u'\n' + FPRetornoWS;
    throw EDAZuDFeException(texto);
}

void TDFeWebService::ExtrairResposta(const QList<QByteArray> &elementos)
{
    FPRetWS.clear();
    const QByteArray resposta = FPRetornoWS.toUtf8();
    // The names are searched one at a time, so their order in the list decides and not their order
    // in the answer. With names A and B, a blank A is passed over and B is used; if both are
    // blank, ExigirResposta throws.
    for (const QByteArray &nome : elementos) {
        const QString texto = QString::fromUtf8(net::extractSoapResult(resposta, {nome})).trimmed();
        if (!texto.isEmpty()) {
            FPRetWS = texto;
            break;
        }
    }
    ExigirResposta();
}

void TDFeWebService::AssinarMensagem(const QString &ConteudoXML, const QString &docElement,
                                     const QString &infElement, const QString &MsgErro,
                                     const QString &SignatureNode, const QString &SelectionNamespaces,
                                     const QString &IdSignature)
{
    try {
        // FPDadosMsg is assigned only after signing succeeds; on failure it keeps its earlier
        // content.
        FPDadosMsg = FPDFeOwner.SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                              SelectionNamespaces, IdSignature);
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const base::Error *>(&e);
        const QString motivo = erro ? erro->message() : QString::fromLocal8Bit(e.what());
        LevantarErro(MsgErro + (MsgErro.isEmpty() ? QString() : u"\n"_s) + motivo);
    }
}

void TDFeWebService::MontarEnvelope()
{
    // The envelope's attributes and prefix are those of FPSoapEnvelopeAtributtes/FPSoapVersion,
    // which the shared SOAP layer writes; the header only when the service has one.
    const QString cabecalho = FPHeaderElement.isEmpty() ? QString() : MontarCabecalho();
    // The envelope takes a copy of FPDadosMsg, so the message must be complete and signed by now;
    // later changes to it would not be sent.
    FPEnvelopeSoap = QString::fromUtf8(net::buildSoapEnvelope(FPDadosMsg.toUtf8(), FPServico,
                                                               FPBodyElement.toUtf8(), cabecalho.toUtf8(),
                                                               FPHeaderElement.toUtf8()));
}

// Two calls in the same second must not overwrite each other's files: the first keeps the plain
// date-time prefix, a later one in that second gets "-2", "-3"... after it (so the names still
// sort in the order of the calls). One run's request and answer share the prefix, chosen once
// when the request is saved.
QString TDFeWebService::nomeDoArquivo(const QString &parte, bool soap)
{
    // With prefix "20240510083000-2" and part "ped" this gives "20240510083000-2-ped.xml", or
    // "20240510083000-2-ped-soap.xml" for the envelope.
    return m_prefixo + u'-' + parte + (soap ? u"-soap.xml"_s : u".xml"_s);
}

void TDFeWebService::gravarTrafego(const QString &parte, const QString &texto, const QString &envelope,
                                   bool textoEhUTF8)
{
    const QString pasta = FPConfiguracoes.Arquivos().PathSalvar();
    auto gravar = [&](const QString &nome, const QString &conteudo, bool utf8) {
        // Only files that Gravar reports as written enter the list.
        if (FPDFeOwner.Gravar(nome, conteudo, pasta, utf8))
            m_arquivosGravados << base::pathJoin(pasta, nome);
    };
    // The bare message and the SOAP envelope have separate settings, so a run may save both, one
    // or neither.
    if (FPConfiguracoes.Geral().Salvar)
        gravar(nomeDoArquivo(parte, false), texto, textoEhUTF8);
    if (FPConfiguracoes.WebServices().Salvar)
        gravar(nomeDoArquivo(parte, true), envelope, true);
}

void TDFeWebService::GuardarEnvio()
{
    const QString base = PrefixoArquivo();
    const QString pasta = FPConfiguracoes.Arquivos().PathSalvar();
    auto existe = [&](const QString &prefixo) {
        // A prefix counts as taken if either the request or the answer exists under it, bare or as
        // an envelope, because the answer will later be saved under the same prefix without
        // another check.
        for (const QString &parte : {FPArqEnv, FPArqResp}) {
            if (parte.isEmpty())
                continue;
            for (const QString &fim : {u".xml"_s, u"-soap.xml"_s})
                if (QFileInfo::exists(base::pathJoin(pasta, prefixo + u'-' + parte + fim)))
                    return true;
        }
        return false;
    };
    m_prefixo = base;
    // If the plain prefix is taken, the first pass tries "-2"; if that is taken too, n is 3 and
    // "-3" follows, until a free one is found.
    for (int n = 2; existe(m_prefixo); ++n)
        m_prefixo = base + u'-' + QString::number(n);
    // This test comes after the prefix is chosen, because a service that saves no request may
    // still save its answer.
    if (FPArqEnv.isEmpty())
        return;
    gravarTrafego(FPArqEnv, FPDadosMsg, FPEnvelopeSoap, dfe::XMLContemAssinatura(FPDadosMsg));
}

void TDFeWebService::GuardarResposta()
{
    if (FPArqResp.isEmpty())
        return;
    // Within Executar the prefix was already set by GuardarEnvio; this covers a call made without
    // that step.
    if (m_prefixo.isEmpty())
        m_prefixo = PrefixoArquivo();
    gravarTrafego(FPArqResp, FPRetWS, FPRetornoWS, true);
}

void TDFeWebService::DefinirParamsIntegrador()
{
    IntegradorDFe *integrador = FPDFeOwner.Integrador;
    if (!integrador)
        return;
    // The list is started afresh here, before TransmitirEnvelope adds the "dados" parameter to it.
    integrador->Clear();
    integrador->SetParametro(u"versaoDados"_s, FPVersaoServico);
    integrador->SetParametro(u"cUF"_s, QString::number(FPConfiguracoes.WebServices().UFCodigo()));
}

void TDFeWebService::TransmitirEnvelope()
{
    FPRetWS.clear();
    FPRetornoWS.clear();
    const TCertificadosConf &cert = FPConfiguracoes.Certificados();
    const bool temCertificado =
        !cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty();
    // The expiry check stands before the loop, so its failure goes straight to the caller:
    // OnTransmitError is not told and no retry is offered.
    if (temCertificado && cert.VerificarValidade)
        FPDFeOwner.SSL().Certificado().ensureNotExpired();

    // The shared SOAP layer already gives the envelope its UTF-8 declaration and sends it as
    // UTF-8, signed or not.
    bool retentar = false;
    do {
        // Reset on each pass, so the error callback must ask for every retry anew. Nothing here
        // limits their number; the callback has to stop asking.
        retentar = false;
        FPRetWS.clear();
        FPRetornoWS.clear();
        int httpResultCode = 0;
        int internalErrorCode = 0;
        try {
            // Three routes in order of preference: the OnTransmit callback, then the integrator,
            // then the component's own SSL object. The first one present is used, with no fallback
            // to the next when it fails.
            if (FPDFeOwner.OnTransmit) {
                FPDFeOwner.OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPRetornoWS, httpResultCode,
                                      internalErrorCode);
                // The callback reports failure by code; throwing turns that into the same error
                // path as the other two routes.
                if (internalErrorCode != 0)
                    throw EDAZuDFeException(u"Erro ao Transmitir"_s);
            } else if (IntegradorDFe *integrador = FPDFeOwner.Integrador) {
                integrador->SetParametro(u"dados"_s, QString::fromLatin1(FPEnvelopeSoap.toUtf8().toBase64()));
                // The integrator gets the part of the service name after the last slash:
                // "a/b/Consulta" becomes "Consulta".
                FPRetornoWS = RespostaDoIntegrador(integrador->Enviar(FPServico.section(u'/', -1)));
            } else {
                TDFeSSL &ssl = FPDFeOwner.SSL();
                try {
                    FPRetornoWS = QString::fromUtf8(ssl.Enviar(FPEnvelopeSoap.toUtf8(), FPURL, FPSoapAction));
                } catch (...) {
                    // The codes are fetched before the rethrow so that the outer handler can pass
                    // them to OnTransmitError.
                    httpResultCode = ssl.HttpResultCode;
                    internalErrorCode = ssl.InternalErrorCode;
                    throw;
                }
            }
        } catch (const std::exception &) {
            bool tratado = false;
            if (FPDFeOwner.OnTransmitError)
                FPDFeOwner.OnTransmitError(httpResultCode, internalErrorCode, FPURL, FPEnvelopeSoap, FPSoapAction,
                                           retentar, tratado);
            // In a do-while, continue goes to the condition, which is true here, so the next pass
            // starts. A retry wins over tratado when the callback sets both.
            if (retentar)
                continue;
            // A handled error returns normally, so executarPreparado still goes on to
            // TratarResposta, with whatever is in FPRetornoWS, possibly nothing.
            if (tratado)
                return;
            throw;
        }
    } while (retentar);
}

bool TDFeWebService::Executar()
{
    RegistrarLog(u"Inicio "_s + NomeDaClasse());
    // The saved-file list and the prefix belong to one run; a prefix left over from the last run
    // would put a new answer beside an old request.
    m_arquivosGravados.clear();
    m_prefixo.clear();
    // Preparation stays outside the try: EncerrarServico runs, on success or failure, only once
    // PrepararServico has completed.
    PrepararServico();
    bool resultado = false;
    try {
        resultado = executarPreparado();
    } catch (...) {
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return resultado;
}

bool TDFeWebService::executarPreparado()
{
    DefinirDadosMsg();
    DefinirParamsIntegrador();
    MontarEnvelope();
    // Saved before sending, so the request is on disk even when the transmission fails.
    GuardarEnvio();
    bool resultado = false;
    try {
        TransmitirEnvelope();
        try {
            // Reads the answer that TransmitirEnvelope left in FPRetornoWS; its result becomes
            // that of the whole run, which ExecutarAteProcessar takes as the wish to call again.
            resultado = TratarResposta();
        } catch (...) {
            // What came back is logged and saved even when it could not be read.
            RegistrarLog(MensagemDoLog(), true);
            GuardarResposta();
            throw;
        }
        RegistrarLog(MensagemDoLog(), true);
        GuardarResposta();
    } catch (const std::exception &e) {
        resultado = false;
        // Failures of sending, reading and saving the answer meet here and get the service's own
        // wording. If MensagemDoErro gives an empty text, LevantarErro falls back on the text of
        // the exception passed with it.
        LevantarErro(MensagemDoErro(e), &e);
    }
    return resultado;
}

} // namespace dfe
