// The frame under every call a document component makes to a tax-authority web service: find the
// address, build the message, wrap it in SOAP 1.2, save what goes and comes, transmit.
#pragma once

#include "documents/dfe/DAZuDFe.h"

#include <QDateTime>
#include <QString>

#include <exception>

namespace dfe {

class TDFeWebService {
public:
    explicit TDFeWebService(TDAZuDFe &AOwner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    // Runs one call; what TratarResposta returned, or false when the log handler took an error.
    virtual bool Executar();
    // A query the authority may still be processing: the settings' first wait (AguardarConsultaRet),
    // then one call and up to Tentativas more, IntervaloTentativas apart (a second at least), while
    // the call says the answer is still to come. What the last call returned.
    bool ExecutarAteProcessar();
    virtual void Clear();

    const QString &SoapVersion() const { return FPSoapVersion; }
    const QString &SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    const QString &HeaderElement() const { return FPHeaderElement; }
    const QString &BodyElement() const { return FPBodyElement; }
    const QString &CabMsg() const { return FPCabMsg; }
    const QString &DadosMsg() const { return FPDadosMsg; }
    const QString &EnvelopeSoap() const { return FPEnvelopeSoap; }
    const QString &RetornoWS() const { return FPRetornoWS; }
    const QString &RetWS() const { return FPRetWS; }
    const QString &Msg() const { return FPMsg; }
    const QString &URL() const { return FPURL; }
    const QString &VersaoServico() const { return FPVersaoServico; }
    const QString &Servico() const { return FPServico; }
    const QString &SoapAction() const { return FPSoapAction; }
    const QString &MimeType() const { return FPMimeType; }
    const QString &AuthorizationHeader() const { return FPAuthorizationHeader; }
    bool ValidateReturnCode() const { return FPValidateReturnCode; }
    // Name parts of the saved request and answer files; empty: not saved.
    const QString &ArqEnv() const { return FPArqEnv; }
    void SetArqEnv(const QString &valor) { FPArqEnv = valor; }
    const QString &ArqResp() const { return FPArqResp; }
    void SetArqResp(const QString &valor) { FPArqResp = valor; }
    // The files this object saved in its last run, full paths, in the order written.
    const QStringList &ArquivosGravados() const { return m_arquivosGravados; }

    // The answer's header, as every service's answer gives it; Clear empties them.
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhRecbto;

protected:
    virtual void RegistrarLog(const QString &Msg, bool Exibir = false);
    // Raises through the component unless its log handler takes the error.
    virtual void LevantarErro(const QString &Msg, const std::exception *E = nullptr);
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    // With a linked integrator: cleared, then "versaoDados" the service's version and "cUF" the
    // state's IBGE code.
    virtual void DefinirParamsIntegrador();
    virtual void MontarEnvelope();
    virtual void GuardarEnvio();
    virtual void TransmitirEnvelope();
    virtual bool TratarResposta();
    virtual void GuardarResposta();
    virtual void EncerrarServico() {}
    virtual void ExigirResposta();
    // The first of the answer elements whose text is not empty becomes the answer text; none
    // raises "Erro ao obter resposta do webservice.".
    void ExtrairResposta(const QList<QByteArray> &elementos);
    virtual QString EnderecoWsdl() const;
    virtual void AssinarMensagem(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                                 const QString &MsgErro, const QString &SignatureNode = {},
                                 const QString &SelectionNamespaces = {}, const QString &IdSignature = {});
    virtual QString MensagemDoLog() { return {}; }
    virtual QString MensagemDoErro(const std::exception &) { return {}; }
    virtual QString MontarCabecalho();
    virtual QString GerarVersaoDadosSoap();
    virtual QString TagUFCabecalho();
    virtual QString PrefixoArquivo();
    // The answer file of this run under another prefix than the request's (a batch answered
    // with a receipt is saved under the receipt).
    void SetPrefixoResposta(const QString &prefixo) { m_prefixo = prefixo; }
    // The class name the messages give ("URL não definida para: " + it).
    virtual QString NomeDaClasse() const { return QStringLiteral("TDFeWebService"); }

    TDAZuDFe &FPDFeOwner;
    TConfiguracoes &FPConfiguracoes;
    QString FPSoapVersion;
    QString FPSoapEnvelopeAtributtes;
    QString FPHeaderElement;
    QString FPBodyElement;
    QString FPCabMsg;
    QString FPDadosMsg;
    QString FPEnvelopeSoap;
    QString FPRetornoWS;
    QString FPRetWS;
    QString FPMsg;
    QString FPURL;
    QString FPVersaoServico;
    QString FPArqEnv;
    QString FPArqResp;
    QString FPServico;
    QString FPSoapAction;
    QString FPMimeType;
    QString FPAuthorizationHeader;
    bool FPValidateReturnCode = true;

private:
    // Executar from the message on; the caller closes the service whatever happens.
    bool executarPreparado();
    // The names of this run's traffic files share one prefix; see nomeDoArquivo.
    QString nomeDoArquivo(const QString &parte, bool soap);
    void gravarTrafego(const QString &parte, const QString &texto, const QString &envelope, bool textoEhUTF8);

    QString m_prefixo;
    QStringList m_arquivosGravados;
};

} // namespace dfe
