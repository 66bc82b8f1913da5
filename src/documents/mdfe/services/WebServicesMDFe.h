// The MDF-e services on the web-service frame: the family base (endpoint by layout from the
// component's table, the "mdfeCabecMsg" header with state and version, the running service on the
// component's status), the status query, the synchronous send of one manifest (gzip in Base64),
// the receipt polling and single receipt query, and the protocol query.
#pragma once

#include "documents/dfe/DFeWebService.h"
#include "documents/mdfe/component/DAZuMDFe.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "documents/mdfe/events/RetEventoMDFe.h"
#include "documents/mdfe/services/ConsultasMDFe.h"
#include "documents/model/RetConsReciDFe.h"
#include "documents/model/RetDistDFeInt.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace mdfe {

class TMDFeWebService : public dfe::TDFeWebService {
public:
    explicit TMDFeWebService(TDAZuMDFe &AOwner);

    void Clear() override;
    TStatusDAZuMDFe Status() const { return FPStatus; }
    TLayOutMDFe Layout() const { return FPLayout; }

protected:
    // A service: the status it announces, its layout and its saved files' parts.
    TMDFeWebService(TDAZuMDFe &AOwner, TStatusDAZuMDFe status, TLayOutMDFe layout, const QString &arqEnv,
                    const QString &arqResp);
    void PrepararServico() override;
    void DefinirURL() override;
    QString GerarVersaoDadosSoap() override;
    void EncerrarServico() override;
    // Service := the MDF-e namespace + "/wsdl/" + nome; action := that + "/" + operacao.
    void DefinirServico(const QString &nome, const QString &operacao);
    // The endpoint of the layout for the state, version and environment given.
    void LerEndpoint(int cUF, double versao, dfe::TpcnTipoAmbiente ambiente);
    // The layout version of the first manifest (the configured one for an empty list).
    TVersaoMDFe VersaoDoLote(TManifestos &lista) const;
    // The state of the first manifest, stopping on an environment other than the configured one.
    int UFDoLote(TManifestos &lista) const;

    TDAZuMDFe &FPDAZuMDFe;
    TConfiguracoesMDFe &FPConfiguracoesMDFe;
    TStatusDAZuMDFe FPStatus = stMDFeIdle;
    TLayOutMDFe FPLayout = LayMDFeStatusServico;
};

class TMDFeStatusServico : public TMDFeWebService {
public:
    explicit TMDFeStatusServico(TDAZuMDFe &AOwner);
    void Clear() override;

    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeStatusServico"); }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString MensagemDoErro(const std::exception &) override;
};

// What applying an authority's protocol to the loaded manifests does, shared by the send, the
// polling and the protocol query: the digest check, the protocol fields, the authorised form
// (mdfeProc) as the manifest's XMLOriginal, saved as the settings ask.
class TAplicaProtocoloMDFe {
public:
    explicit TAplicaProtocoloMDFe(TDAZuMDFe &AOwner) : m_owner(AOwner) {}
    // The loaded manifest whose key is the digits of `chave`; null when none.
    TManifesto *Manifesto(const QString &chave) const;
    // Raises "DigestValue do documento <key> não confere." when the check is on and differs.
    void ConferirDigest(TManifesto &m, const QString &digVal) const;
    // The protocol element (protMDFe) wrapped with the signed manifest; saved when asked.
    void GerarProcessado(TManifesto &m, const QString &xmlProtocolo, const QString &versao) const;

private:
    TDAZuMDFe &m_owner;
};

// The send of one signed manifest by the synchronous reception, answered with its protocol.
class TMDFeRecepcao : public TMDFeWebService {
public:
    TMDFeRecepcao(TDAZuMDFe &AOwner, TManifestos &AManifestos);
    void Clear() override;

    QString Lote() const { return FLote.trimmed(); }
    void SetLote(const QString &valor) { FLote = valor; }
    // The synchronous reception is the only one: kept true by every preparation.
    bool Sincrono = true;
    QString MsgUnZip;
    QString Recibo() const { return FRecibo.trimmed(); }
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    // Only for an authorised manifest (protocol 100 or 150).
    QString Protocolo;
    // What the answer said, kept when it is no authorisation: the answer's own status, the
    // protocol's status, key and number; Denegado when the protocol denies the use (110, 301, 302).
    int cStatRetorno = 0;
    int cStatProtocolo = 0;
    QString ChaveMDFe;
    QString ProtocoloRetornado;
    bool Denegado = false;
    const TRetConsSitMDFe &MDFeRetorno() const { return *FRetorno; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeRecepcao"); }
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    // The manifest's key, so that no send overwrites another one's saved traffic.
    QString PrefixoArquivo() override;

private:
    TManifestos &FManifestos;
    QString FLote, FRecibo;
    TVersaoMDFe FVersaoDF = ve300;
    std::unique_ptr<TRetConsSitMDFe> FRetorno;
};

// The receipt-query frame shared by the polling and the single query.
class TMDFeConsultaRecibo : public TMDFeWebService {
public:
    TMDFeConsultaRecibo(TDAZuMDFe &AOwner, TManifestos &AManifestos, TStatusDAZuMDFe status);
    void Clear() override;

    QString Recibo() const { return FRecibo.trimmed(); }
    void SetRecibo(const QString &valor) { FRecibo = valor; }
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    const docfiscal::TRetConsReciDFe &MDFeRetorno() const { return *FRetorno; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

    TManifestos &FManifestos;
    std::unique_ptr<docfiscal::TRetConsReciDFe> FRetorno;

private:
    QString FRecibo;
};

// Polls a receipt until it is processed (or Tentativas run out) and applies its protocols.
class TMDFeRetRecepcao : public TMDFeConsultaRecibo {
public:
    TMDFeRetRecepcao(TDAZuMDFe &AOwner, TManifestos &AManifestos);
    void Clear() override;

    // An empty receipt is never asked: the authority could only refuse it.
    bool Executar() override;
    QString Protocolo;
    QString ChaveMDFe;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeRetRecepcao"); }
    bool TratarResposta() override;
    void EncerrarServico() override {}

private:
    bool AplicarProtocolos();
};

// One receipt query; the manifests are not touched.
class TMDFeRecibo : public TMDFeConsultaRecibo {
public:
    TMDFeRecibo(TDAZuMDFe &AOwner, TManifestos &AManifestos);

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeRecibo"); }
    bool TratarResposta() override;
};

// The protocol query of one key; a loaded manifest of that key takes the answer's status, and
// its authorisation when it has none yet. Event protocols (a closing's, a cancellation's) never
// replace the authorisation's number.
class TMDFeConsulta : public TMDFeWebService {
public:
    TMDFeConsulta(TDAZuMDFe &AOwner, TManifestos &AManifestos);
    void Clear() override;

    const QString &MDFeChave() const { return FMDFeChave; }
    // Raises "Chave \"<valor>\" inválida." unless the digits form a valid access key.
    void SetMDFeChave(const QString &valor);
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    // The authorisation protocol's number and date, when the answer carries it.
    QString Protocolo;
    QDateTime DhRecbto;
    // The protocols of the events the answer lists (closing, cancellation...), in order.
    QStringList ProtocolosEventos;
    const TRetConsSitMDFe &RetConsSitMDFe() const { return *FRetorno; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeConsulta"); }
    void DefinirURL() override;
    // The key's state: the query goes to the authority of the manifest, not of the settings.
    QString TagUFCabecalho() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    TManifestos &FManifestos;
    QString FMDFeChave;
    std::unique_ptr<TRetConsSitMDFe> FRetorno;
};

// The issuer's manifests authorised and not yet closed nor cancelled.
class TMDFeConsultaMDFeNaoEnc : public TMDFeWebService {
public:
    explicit TMDFeConsultaMDFeNaoEnc(TDAZuMDFe &AOwner);
    void Clear() override;

    QString CNPJCPF;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    TRetInfMDFeCollection InfMDFe;
    const TRetConsMDFeNaoEnc &RetConsMDFeNaoEnc() const { return *FRetorno; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeConsultaMDFeNaoEnc"); }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString MensagemDoErro(const std::exception &) override;

private:
    std::unique_ptr<TRetConsMDFeNaoEnc> FRetorno;
};

// The send of one event of the component's request: signed, checked against the event schema
// and its type's detail schema, and on 135 or 136 saved as its processed form.
class TMDFeEnvEvento : public TMDFeWebService {
public:
    TMDFeEnvEvento(TDAZuMDFe &AOwner, TEventoMDFe &AEvento);
    void Clear() override;

    qint64 idLote = 0;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    const TRetEventoMDFe &EventoRetorno() const { return *FRetorno; }
    // The processed event (procEventoMDFe) of the last registered event; empty otherwise.
    const QString &ProcEvento() const { return FProcEvento; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeEnvEvento"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    TEventoMDFe &FEvento;
    std::unique_ptr<TRetEventoMDFe> FRetorno;
    QString FProcEvento;
};

// The documents and events of interest to a CNPJ or CPF from the distribution service: after
// the last NSU received or one NSU. The request is the distDFeInt of the MDF-e namespace at
// layout 1.00 (the one the published distribution schema of that namespace validates); the
// answer is the shared retDistDFeInt, its processed manifests and events saved when asked.
class TDistribuicaoDFe : public TMDFeWebService {
public:
    explicit TDistribuicaoDFe(TDAZuMDFe &AOwner);
    void Clear() override;

    // Inputs, kept between calls.
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chMDFe;
    // The full name of the last document handled, and of every one named.
    QString NomeArq;
    QStringList ListaArqs;
    const docfiscal::TRetDistDFeInt &retDistDFeInt() const { return *FretDistDFeInt; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString MensagemDoErro(const std::exception &) override;

private:
    QString NomeDoDocumento(const docfiscal::TdocZipCollectionItem &item) const;
    QString PastaDocZip(const docfiscal::TdocZipCollectionItem &item);

    std::unique_ptr<docfiscal::TRetDistDFeInt> FretDistDFeInt;
};

// A message the caller built, sent to the address and action the caller gives; nothing is saved.
class TMDFeEnvioWebService : public TMDFeWebService {
public:
    explicit TMDFeEnvioWebService(TDAZuMDFe &AOwner);
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    // The versao attribute of the message's root, sent as the header's versaoDados.
    const QString &Versao() const { return FVersao; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TMDFeEnvioWebService"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString MensagemDoErro(const std::exception &) override;

private:
    QString FVersao;
};

// The services of the component, made once and reused for every call.
class TWebServices {
public:
    explicit TWebServices(TDAZuMDFe &AOwner);

    TMDFeStatusServico StatusServico;
    TMDFeRecepcao Enviar;
    TMDFeRetRecepcao Retorno;
    TMDFeRecibo Recibo;
    TMDFeConsulta Consulta;
    TMDFeConsultaMDFeNaoEnc ConsMDFeNaoEnc;
    TMDFeEnvEvento EnvEvento;
    TDistribuicaoDFe DistribuicaoDFe;
    TMDFeEnvioWebService EnvioWebService;

    // The send (always synchronous); raises with the send's Msg when it fails, after its results
    // were copied into Retorno. An empty receipt is never polled.
    bool Envia(const QString &ALote, bool ASincrono = true);
    bool Envia(qint64 ALote, bool ASincrono = true) { return Envia(QString::number(ALote), ASincrono); }
    // Raises with the query's Msg when it fails.
    bool ConsultaMDFeNaoEnc(const QString &ACNPJCPF);

private:
    void copiarEnvioParaRetorno();

    TDAZuMDFe &m_owner;
};

} // namespace mdfe
