// The NF-e services on the web-service frame: the family base (endpoint by layout, model, state
// and environment; no SOAP header from layout 4.00 on; the running service on the component's
// status), the status query, the batch authorisation, the receipt polling and the single receipt
// query, and the container that chains sending and polling.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/model/RetConsReciDFe.h"
#include "documents/model/RetEnvDFe.h"
#include "documents/dfe/DFeWebService.h"
#include "documents/nfe/RetConsSitNFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace nfe {

class TDAZuNFe;
class TConfiguracoesNFe;
class TNFeConsulta;
class TNFeInutilizacao;
class TNFeConsultaCadastro;
class TNFeEnvEvento;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;
class TNotasFiscais;
class NotaFiscal;

class TNFeWebService : public dfe::TDFeWebService {
public:
    explicit TNFeWebService(TDAZuNFe &AOwner);

    void Clear() override;
    docfiscal::TStatusDAZuNFe Status() const { return FPStatus; }
    docfiscal::TLayOut Layout() const { return FPLayout; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    QString GerarVersaoDadosSoap() override;
    void EncerrarServico() override;
    // The base's parameters, and the integrator's component named after the model ("NFE", "NFCE").
    void DefinirParamsIntegrador() override;
    // Only the NFC-e goes through a linked integrator: the NF-e always goes over HTTP.
    void TransmitirEnvelope() override;
    // The model of the access key (positions 21-22), the configured one when it has none.
    docfiscal::TpcnModeloDF ModeloDFDaChave(const QString &chave) const;
    // The endpoint of the layout for the model, state part and version given.
    void LerEndpoint(docfiscal::TpcnModeloDF modelo, const QString &uf, double versao);
    // Whether EncerrarServico puts the component back to idle (the polling does that itself).
    virtual bool EncerraStatus() const { return true; }
    // The batch services (sending, receipt query): the layout version of the first note (the
    // configured one without notes) into versaoDF, then the family's preparation, with the header
    // by that version.
    void PrepararLote(TNotasFiscais &notas, docfiscal::TpcnVersaoDF &versaoDF);
    // The endpoint of the batch's model, state (or contingency authority) and version; the
    // authorisation layout when the version uses it, else the older reception one.
    void DefinirURLDoLote(TNotasFiscais &notas, docfiscal::TpcnVersaoDF versaoDF, docfiscal::TLayOut autorizacao,
                          docfiscal::TLayOut recepcao);
    // Service and action: the older reception's name, the pre-4.00 authorisation's, or the 4.00
    // name and operation when the table gave none.
    struct NomesDoServico {
        QString recepcao, autorizacao, autorizacao4, operacao4;
    };
    void DefinirServicoDoLote(docfiscal::TpcnVersaoDF versaoDF, docfiscal::TLayOut recepcao,
                              const NomesDoServico &nomes);

    TDAZuNFe &FPDAZuNFe;
    TConfiguracoesNFe &FPConfiguracoesNFe;
    docfiscal::TStatusDAZuNFe FPStatus = docfiscal::stIdle;
    docfiscal::TLayOut FPLayout = docfiscal::LayNfeStatusServico;

private:
    dfe::TSSLType FOldSSLType = dfe::LT_TLSv1_2;
    QString FOldHeaderElement;
};

class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TDAZuNFe &AOwner);
    void Clear() override;

    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString MensagemDoErro(const std::exception &) override;
};

// Sends the loaded notes as one batch: at most 50 NF-e or one NFC-e (always synchronous).
class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais);
    void Clear() override;

    QString Lote() const { return FLote.trimmed(); }
    void SetLote(const QString &valor) { FLote = valor; }
    bool Sincrono = false;
    bool Zipado = false;

    QString Recibo() const { return FRecibo.trimmed(); }
    // cStat and xMotivo: of the protocol when the answer carried one, else of the batch.
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int TMed = 0;
    // Only for a confirmed note.
    QString Protocolo;
    // What a synchronous answer said, kept after a refusal too so that the caller can store a
    // denial or a duplicate: the batch's status, the protocol's status, key, number and element.
    int cStatLote = 0;
    int cStatProtocolo = 0;
    QString ChaveNFe;
    QString ProtocoloRetornado;
    QString XMLProtocolo;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override;

private:
    bool lerSincrono();

    TNotasFiscais &FNotasFiscais;
    QString FLote, FRecibo;
    docfiscal::TpcnVersaoDF FVersaoDF = docfiscal::ve400;
};

// The receipt query, shared by the polling and the single query.
class TNFeConsultaReciboBase : public TNFeWebService {
public:
    TNFeConsultaReciboBase(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais);

    QString Recibo() const { return FRecibo.trimmed(); }
    void SetRecibo(const QString &valor) { FRecibo = valor; }
    dfe::TpcnTipoAmbiente TpAmb = dfe::taHomologacao;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    docfiscal::TRetConsReciDFe &NFeRetorno() { return *FNFeRetorno; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Reads the answer into the fields; the code of the answer.
    int LerRetorno();
    void LimparCampos();

    TNotasFiscais &FNotasFiscais;
    std::unique_ptr<docfiscal::TRetConsReciDFe> FNFeRetorno;
    QString FRecibo;
    docfiscal::TpcnVersaoDF FVersaoDF = docfiscal::ve400;
};

// Polls a receipt until the batch is processed and writes each protocol into its note.
class TNFeRetRecepcao : public TNFeConsultaReciboBase {
public:
    TNFeRetRecepcao(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais);
    void Clear() override;
    // The initial wait, then one query and up to Tentativas more while the batch is in processing.
    bool Executar() override;

    QString Protocolo;
    QString ChaveNFe;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    bool TratarResposta() override;
    QString MensagemDoLog() override;
    QString PrefixoArquivo() override { return Recibo(); }
    bool EncerraStatus() const override { return false; }

private:
    bool ProcessarProtocolos();
};

class TNFeRecibo : public TNFeConsultaReciboBase {
public:
    TNFeRecibo(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais);
    void Clear() override;

protected:
    QString NomeDaClasse() const override { return QStringLiteral("TNFeRecibo"); }
    bool TratarResposta() override;
    QString MensagemDoLog() override;
};

// The authority's protocol written into its note (its fields and, for an authorised note, the
// nfeProc), and the note saved by the settings' rule. Raises on a digest that does not match.
void AplicarProtocoloNaNota(TDAZuNFe &componente, NotaFiscal &nota, const docfiscal::TProtDFeCollectionItem &prot,
                            const QString &versaoServico, bool construirProc);

class TWebServices {
public:
    explicit TWebServices(TDAZuNFe &AOwner);
    ~TWebServices();

    TDAZuNFe &DAZuNFe() { return FOwner; }
    TNFeStatusServico &StatusServico() { return *FStatusServico; }
    TNFeRecepcao &Enviar() { return *FEnviar; }
    TNFeRetRecepcao &Retorno() { return *FRetorno; }
    TNFeRecibo &Recibo() { return *FRecibo; }
    TNFeConsulta &Consulta() { return *FConsulta; }
    TNFeInutilizacao &Inutilizacao() { return *FInutilizacao; }
    TNFeConsultaCadastro &ConsultaCadastro() { return *FConsultaCadastro; }
    TNFeEnvEvento &EnvEvento() { return *FEnvEvento; }
    TAdministrarCSCNFCe &AdministrarCSCNFCe() { return *FAdministrarCSCNFCe; }
    TDistribuicaoDFe &DistribuicaoDFe() { return *FDistribuicaoDFe; }
    TNFeEnvioWebService &EnvioWebService() { return *FEnvioWebService; }

    // Sends the loaded notes and, unless the authority answered at once, polls the receipt.
    // True or raises with the service's message.
    bool Envia(qint64 ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(const QString &ALote, bool ASincrono = false, bool AZipado = false);
    // Voids a range of numbers; raises with the authority's reason unless it answered 102.
    void Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TDAZuNFe &FOwner;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeInutilizacao> FInutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TNFeEnvEvento> FEnvEvento;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

} // namespace nfe
