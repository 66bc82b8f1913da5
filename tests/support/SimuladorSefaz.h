// The local tax authority of the tests: an HTTPS server on 127.0.0.1 that requires a client
// certificate of the tests' own CA and answers the NF-e 4.00 web services as the authority does.
// The other document kinds (CT-e, MDF-e) register their services beside them: each service brings
// its web-service namespace, the body element its message comes in and whether it comes zipped.
#pragma once

#include "support/HttpTestServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace testsupport {

// A taxpayer of the register that the taxpayer query answers from.
struct Contribuinte {
    QString uf = QStringLiteral("SP");
    QString ie;
    QString cnpj;  // or cpf
    QString cpf;
    QString xNome;
    QString xFant;
    QString cSit = QStringLiteral("1");        // 1 enabled, 0 not enabled
    QString indCredNFe = QStringLiteral("1");  // 0 not, 1 yes, 2 some, 3 ...
    QString indCredCTe = QStringLiteral("4");
    QString cnae;
    QString xRegApur;  // tax regime as the register names it ("NORMAL", "SIMPLES NACIONAL"); empty: none
    QString xLgr, nro, xBairro, cMun, xMun, cep;
};

class SimuladorSefaz {
public:
    // What a request's message is answered with: the `ret…` document that goes inside the
    // answer element. Runs under the simulator's lock.
    using Atendimento = std::function<QByteArray(const QByteArray &mensagem)>;

    // The web-service namespaces of each kind: a service's namespace is this + its name.
    static constexpr char kWsdlNFe[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";
    static constexpr char kWsdlCTe[] = "http://www.portalfiscal.inf.br/cte/wsdl/";
    static constexpr char kWsdlMDFe[] = "http://www.portalfiscal.inf.br/mdfe/wsdl/";

    // How a service's message arrives: gzip in Base64 when zipped.
    enum class Compactacao {
        Nenhuma,
        Opcional,  // plain, or zipped under the SOAP action + "ZIP" in the body element + "Zip" (NF-e batches)
        Sempre,    // always zipped, in the body element itself (CT-e 4.00 and MDF-e synchronous receptions)
    };

    struct Servico {
        QString nome;      // "NFeStatusServico4": served at /ws/<nome>, namespace <namespaceWsdl><nome>
        QString operacao;  // "nfeStatusServicoNF": the SOAP action is <namespace>/<operacao>
        QString schema;    // request schema under the schemas folder; empty when none is published
        QByteArray elementoResposta = "nfeResultMsg";
        Atendimento atende{};
        // The answer to a request that fails its schema, given the validator's text.
        std::function<QByteArray(const QString &erro)> falhaSchema{};
        QString namespaceWsdl = QString::fromLatin1(kWsdlNFe);
        QByteArray elementoDados = "nfeDadosMsg";  // the body element the message comes in
        Compactacao compactacao = Compactacao::Nenhuma;
        // The name its namespace is made of when another service of the same name is served at
        // another path (a state's and the national event reception); empty: `nome`.
        QString nomeNamespace{};
    };
    // A service of the CT-e or MDF-e web services: their namespace and body element ("cteDadosMsg",
    // "mdfeDadosMsg"); the caller adds the schema, the answer and the compression.
    static Servico servicoCTe(const QString &nome, const QString &operacao, const QByteArray &elementoResposta);
    static Servico servicoMDFe(const QString &nome, const QString &operacao, const QByteArray &elementoResposta);

    // What a status service answers under the failure mode: 107 in operation, 108 or 109 paralysed.
    struct Situacao {
        QString cStat, xMotivo;
    };

    // How the next requests go wrong, until told otherwise.
    enum class Falha {
        Nenhuma,
        Travar,          // never answers: the client's time-out ends the exchange
        PerderResposta,  // processes the request (authorises) and closes the connection unanswered
        PerderUmaResposta,  // as PerderResposta for the next request only; the ones after it are answered
        ProcessarETravar,   // processes the request (authorises) and never answers, as an answer lost in a
                            // terminal that stopped while it waited
        ErroServidor,    // HTTP 503 with a page of the web server, not SOAP
        FalhaSoap,       // HTTP 500 with a SOAP 1.2 Fault
        Paralisado108,   // the status service answers 108 (paralysed for a short time)
        Paralisado109,   // the status service answers 109 (paralysed, no forecast)
    };

    // Starts serving at once: state 35 (SP), homologation environment, the NF-e services.
    SimuladorSefaz();
    ~SimuladorSefaz();
    SimuladorSefaz(const SimuladorSefaz &) = delete;
    SimuladorSefaz &operator=(const SimuladorSefaz &) = delete;

    static QString namespaceServico(const QString &servico);  // http://www.portalfiscal.inf.br/nfe/wsdl/<servico>
    static QString namespaceServico(const Servico &servico);  // <namespaceWsdl><nome>
    QString url(const QString &servico) const;                 // https://127.0.0.1:<port>/ws/<servico>
    // The NF-e component's endpoint table (DAZuNFeServicos.ini) with every service of state SP's
    // homologation (NF-e and NFC-e) and of the national environment at this simulator.
    QString tabelaDeServicos() const;
    // The SOAP action and the namespace of a registered service; empty when unknown.
    QString acao(const QString &servico) const;
    QString namespaceDe(const QString &servico) const;
    // The trusted CA of the server's certificate, for the clients (PEM file in a folder of the simulator).
    QString caFile() const { return m_caFile; }
    HttpTestServer &servidor() { return *m_server; }

    // Adds or replaces a service; the later document components bring theirs this way.
    void registraServico(const Servico &servico);

    void setFalha(Falha falha);
    // While on, a receipt query answers 105 (batch still in processing).
    void setLoteEmProcessamento(bool emProcessamento);
    // The next `quantas` receipt queries answer 105, the ones after them as usual.
    void setConsultasEmProcessamento(int quantas);
    // Synchronous batches are answered 103 with a receipt, to be polled like asynchronous ones.
    void setSincronoComoAssincrono(bool assincrono);
    void adicionaContribuinte(const Contribuinte &contribuinte);
    // Notes to this recipient (CNPJ or CPF) are denied with 302 and a protocol; the number is used up.
    void denegaDestinatario(const QString &documento);
    // A document the distribution service hands to `interessado` (CNPJ or CPF), under the next NSU.
    void adicionaDocumentoDistribuicao(const QString &interessado, const QByteArray &xml, const QString &schema);

    // What it keeps: the protocol of an authorised key (empty when none) and whether it is authorised.
    QString protocolo(const QString &chave) const;
    int requisicoesAtendidas() const;
    // The messages received zipped (nfeDadosMsgZip under an action ending in "ZIP", or a service
    // that always takes them so).
    int lotesCompactados() const;

    // The environment, state and application version it answers with.
    QString tpAmb() const { return m_tpAmb; }
    QString cUF() const { return m_cUF; }
    QString verAplic() const { return m_verAplic; }

    // For the answers of services registered from outside (they run under the simulator's lock):
    QString dataHora() const;  // now in the authority's zone, "2026-01-02T10:11:12-03:00"
    QString novoProtocolo();   // 15 digits, never repeated
    // The document with its element with Id signed by the authority's own certificate.
    QByteArray assina(const QByteArray &documento) const;
    // The status services' code and reason under the current failure mode.
    Situacao situacao() const;

private:
    struct Estado;
    HttpReply responde(const RecordedRequest &request);
    void registraServicosNFe();
    void registraServicosConsulta();

    // Answers of the NF-e services (SimuladorSefazNFe.cpp, SimuladorSefazServicos.cpp).
    QByteArray statusServico(const QByteArray &mensagem);
    QByteArray autorizacao(const QByteArray &mensagem);
    QByteArray retAutorizacao(const QByteArray &mensagem);
    QByteArray consultaProtocolo(const QByteArray &mensagem);
    QByteArray recepcaoEvento(const QByteArray &mensagem);
    QByteArray inutilizacao(const QByteArray &mensagem);
    QByteArray distribuicao(const QByteArray &mensagem);
    QByteArray consultaCadastro(const QByteArray &mensagem);
    QByteArray administraCsc(const QByteArray &mensagem);
    QByteArray protNFe(const QByteArray &nfe);
    QByteArray evento(const QByteArray &evento, const QString &cOrgaoLote);

    QString m_tpAmb = QStringLiteral("2");
    QString m_cUF = QStringLiteral("35");
    QString m_verAplic = QStringLiteral("SIMULADOR_NFE_4.00");
    QString m_caFile;
    std::unique_ptr<Estado> m_estado;
    mutable std::mutex m_mutex;  // guards m_estado and the services
    QMap<QString, Servico> m_servicos;
    std::unique_ptr<HttpTestServer> m_server;  // last: its threads use everything above
};

} // namespace testsupport
