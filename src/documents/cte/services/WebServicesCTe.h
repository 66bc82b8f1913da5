// The CT-e services on the web-service frame: the family base (endpoint by layout and by the
// first document, the "cteCabecMsg" header below layout 4.00 only, the running service on the
// component's status), status, send (4.00: one document zipped in Base64; below: a batch answered
// by a receipt), receipt polling and single receipt query, protocol query, number voiding,
// taxpayer query, events, distribution, the free call and the holder of them all.
#pragma once

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/events/EventoCTe.h"
#include "documents/cte/events/RetConsSitCTe.h"
#include "documents/cte/events/RetEventoCTe.h"
#include "documents/dfe/DFeWebService.h"
#include "documents/model/RetConsCad.h"
#include "documents/model/RetConsReciDFe.h"
#include "documents/model/RetDistDFeInt.h"
#include "documents/model/RetEnvDFe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace cte {

class TCTeWebService : public dfe::TDFeWebService {
public:
    explicit TCTeWebService(TDAZuCTe &AOwner);

    void Clear() override;
    TStatusDAZuCTe Status() const { return FPStatus; }
    TLayOutCTe Layout() const { return FPLayout; }

protected:
    TCTeWebService(TDAZuCTe &AOwner, TStatusDAZuCTe status, TLayOutCTe layout, const QString &arqEnv,
                   const QString &arqResp);
    void PrepararServico() override;
    void DefinirURL() override;
    QString GerarVersaoDadosSoap() override;
    void EncerrarServico() override;
    // Service := the CT-e namespace + "/wsdl/" + nome; action := that + sufixo.
    void DefinirServico(const QString &nome, const QString &sufixo);
    // From 4.00 no SOAP header; below it "cteCabecMsg".
    void DefinirCabecalho();
    bool De400() const { return FPConfiguracoesCTe.Geral().VersaoDF == ve400; }
    // "SVC-RS" or "SVC-SP" for those emission types, else the state's abbreviation.
    QString Local(int cUF) const;
    // The endpoint of the layout for the prefix, place, version and environment given.
    void LerEndpoint(const QString &prefixo, const QString &local, double versao, dfe::TpcnTipoAmbiente ambiente);
    // The endpoint by the list's first document: its kind's prefix, its state; an environment
    // other than the configured one stops the call.
    void LerEndpointDoLote(TConhecimentos &lista, TVersaoCTe versao);
    // The layout version of the first document (the configured one for an empty list).
    TVersaoCTe VersaoDoLote(TConhecimentos &lista) const;

    TDAZuCTe &FPDAZuCTe;
    TConfiguracoesCTe &FPConfiguracoesCTe;
    TStatusDAZuCTe FPStatus = stCTeIdle;
    TLayOutCTe FPLayout = LayCTeStatusServico;
};

class TCTeStatusServico : public TCTeWebService {
public:
    explicit TCTeStatusServico(TDAZuCTe &AOwner);
    void Clear() override;

    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeStatusServico"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString MensagemDoErro(const std::exception &) override;
};

// What applying an authority's protocol to a loaded document does, shared by the send, the
// polling and the protocol query.
class TAplicaProtocoloCTe {
public:
    explicit TAplicaProtocoloCTe(TDAZuCTe &AOwner) : m_owner(AOwner) {}
    // The loaded document whose key is the digits of `chave`; null when none.
    Conhecimento *Documento(const QString &chave) const;
    // Raises "DigestValue do documento <key> não confere." when the check is on and they differ.
    void ConferirDigest(Conhecimento &c, const QString &digVal) const;
    // The authorised form (the document's wrapper with the protocol element) as its XMLOriginal,
    // saved as the settings ask.
    void GerarProcessado(Conhecimento &c, const QString &xmlProtocolo, const QString &versao) const;
    // The document's file written again as the settings ask.
    void Salvar(Conhecimento &c) const;

private:
    TDAZuCTe &m_owner;
};

// The send: from 4.00 one signed document of any kind, zipped, answered with its protocol;
// below 4.00 a batch of up to 50 road CT-e answered by a receipt, or one document synchronously.
class TCTeRecepcao : public TCTeWebService {
public:
    TCTeRecepcao(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos);
    void Clear() override;

    QString Lote() const { return FLote.trimmed(); }
    void SetLote(const QString &valor) { FLote = valor; }
    QString Recibo() const { return FRecibo.trimmed(); }
    // Forced on from 4.00 by every preparation.
    bool Sincrono = false;
    QString MsgUnZip;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    QString Protocolo;
    const TRetConsSitCTe &CTeRetornoSincrono() const { return *FRetornoSincrono; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeRecepcao"); }
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    // The kind of the documents sent: the first one's, the settings' for an empty list.
    TModeloCTe Modelo() const;
    bool EmLote() const { return !Sincrono && Modelo() == moCTe; }

    TConhecimentos &FConhecimentos;
    QString FLote, FRecibo;
    TVersaoCTe FVersaoDF = ve400;
    std::unique_ptr<docfiscal::TretEnvDFe> FRetornoLote;
    std::unique_ptr<TRetConsSitCTe> FRetornoSincrono;
};

// The receipt-query frame shared by the polling and the single query.
class TCTeConsultaRecibo : public TCTeWebService {
public:
    TCTeConsultaRecibo(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos, TStatusDAZuCTe status);
    void Clear() override;

    QString Recibo() const { return FRecibo.trimmed(); }
    void SetRecibo(const QString &valor) { FRecibo = valor; }
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    const docfiscal::TRetConsReciDFe &CTeRetorno() const { return *FRetorno; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

    TConhecimentos &FConhecimentos;
    std::unique_ptr<docfiscal::TRetConsReciDFe> FRetorno;

private:
    QString FRecibo;
    TVersaoCTe FVersaoDF = ve400;
};

// Polls a receipt until it is processed (or Tentativas run out) and applies its protocols.
class TCTeRetRecepcao : public TCTeConsultaRecibo {
public:
    TCTeRetRecepcao(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos);
    void Clear() override;

    bool Executar() override;
    QString Protocolo;
    QString ChaveCTe;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeRetRecepcao"); }
    void EncerrarServico() override {}

private:
    bool AplicarProtocolos();
};

// One receipt query; the documents are not touched.
class TCTeRecibo : public TCTeConsultaRecibo {
public:
    TCTeRecibo(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos);

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeRecibo"); }
    bool TratarResposta() override;
};

// The protocol query of one key, applied to the loaded document of that key.
class TCTeConsulta : public TCTeWebService {
public:
    TCTeConsulta(TDAZuCTe &AOwner, TConhecimentos &AConhecimentos);
    void Clear() override;

    const QString &CTeChave() const { return FCTeChave; }
    // Raises "Chave \"<valor>\" inválida." unless the digits form a valid access key.
    void SetCTeChave(const QString &valor);
    bool ExtrairEventos = false;
    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    QString RetCTeDFe;
    const dfe::TProcDFe &protCTe() const { return FprotCTe; }
    const TRetCancCTe &retCancCTe() const { return FretCancCTe; }
    const TRetEventoCTeCollection &procEventoCTe() const { return FprocEventoCTe; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeConsulta"); }
    void DefinirURL() override;
    QString TagUFCabecalho() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    void SalvarEventos();

    TConhecimentos &FConhecimentos;
    QString FCTeChave;
    dfe::TProcDFe FprotCTe;
    TRetCancCTe FretCancCTe;
    TRetEventoCTeCollection FprocEventoCTe;
};

// Voids a range of numbers (layouts below 4.00 only).
class TCTeInutilizacao : public TCTeWebService {
public:
    explicit TCTeInutilizacao(TDAZuCTe &AOwner);
    void Clear() override;

    QString CNPJ;
    int Modelo = 57;
    int Serie = 0;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    const QString &Justificativa() const { return FJustificativa; }
    // Refuses an empty justification or one shorter than 15 characters.
    void SetJustificativa(const QString &valor);
    QString ID;
    QString Protocolo;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    QString XML_procInutCTe;
    QString NomeArquivo;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeInutilizacao"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    QString FJustificativa;
};

// The taxpayer register of a state, asked with the NF-e namespace's query.
class TCTeConsultaCadastro : public TCTeWebService {
public:
    explicit TCTeConsultaCadastro(TDAZuCTe &AOwner);
    void Clear() override;

    QString UF;
    const QString &IE() const { return FIE; }
    const QString &CNPJ() const { return FCNPJ; }
    const QString &CPF() const { return FCPF; }
    // Setting one of the three to a text empties the other two.
    void SetIE(const QString &valor);
    void SetCNPJ(const QString &valor);
    void SetCPF(const QString &valor);
    QDateTime DhCons;
    int cUF = 0;
    const docfiscal::TRetConsCad &RetConsCad() const { return *FRetConsCad; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeConsultaCadastro"); }
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    QString TagUFCabecalho() override;
    void DefinirDadosMsg() override;
    void MontarEnvelope() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    QString MensagemDoLog() override;

private:
    bool EmMT() const;
    QString FIE, FCNPJ, FCPF, FCorpoGuardado;
    QString FURLSoapAction;
    std::unique_ptr<docfiscal::TRetConsCad> FRetConsCad;
};

// The event of the component's request: signed, checked against the event schema and its type's
// detail schema, and on 134, 135 or 136 kept and saved as its processed form.
class TCTeEnvEvento : public TCTeWebService {
public:
    TCTeEnvEvento(TDAZuCTe &AOwner, TEventoCTe &AEvento);
    void Clear() override;

    qint64 idLote = 0;
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    const TRetEventoCTe &EventoRetorno() const { return *FRetorno; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeEnvEvento"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void MontarEnvelope() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    TEventoCTe &FEvento;
    std::unique_ptr<TRetEventoCTe> FRetorno;
};

// The documents and events of interest to a CNPJ or CPF from the national distribution.
class TDistribuicaoDFe : public TCTeWebService {
public:
    explicit TDistribuicaoDFe(TDAZuCTe &AOwner);
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chCTe;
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

// A message the caller built, sent to the address and action the caller gives.
class TCTeEnvioWebService : public TCTeWebService {
public:
    explicit TCTeEnvioWebService(TDAZuCTe &AOwner);
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    const QString &Versao() const { return FVersao; }

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TCTeEnvioWebService"); }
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
    explicit TWebServices(TDAZuCTe &AOwner);

    TCTeStatusServico StatusServico;
    TCTeRecepcao Enviar;
    TCTeRetRecepcao Retorno;
    TCTeRecibo Recibo;
    TCTeConsulta Consulta;
    TCTeInutilizacao Inutilizacao;
    TCTeConsultaCadastro ConsultaCadastro;
    TCTeEnvEvento EnvEvento;
    TDistribuicaoDFe DistribuicaoDFe;
    TCTeEnvioWebService EnvioWebService;

    // The send, then the polling when the answer was a receipt; raises with the failing Msg.
    bool Envia(const QString &ALote, bool ASincrono = false);
    bool Envia(qint64 ALote, bool ASincrono = false) { return Envia(QString::number(ALote), ASincrono); }
    bool EnviaOS(const QString &ALote);
    bool EnviaOS(qint64 ALote) { return EnviaOS(QString::number(ALote)); }
    bool Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TDAZuCTe &m_owner;
};

} // namespace cte
