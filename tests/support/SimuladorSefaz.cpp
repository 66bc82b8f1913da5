// The tests' local tax authority: mutual TLS, the SOAP 1.2 envelope, the table of services and
// the failures it can be told to show.
#include "support/SimuladorSefaz.h"

#include "platform/base/Clock.h"
#include "platform/net/SoapClient.h"
#include "support/SimuladorSefazEstado.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"

namespace testsupport {

namespace {

// The code goes in as it stands, so it must be a ready prefixed name such as soap12:Sender. The
// reason is escaped because it can quote the client's own header, a validator's text or an
// exception, and a stray < would break the envelope.
QByteArray falhaSoap(const char *codigo, const QString &motivo)
{
    return QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><soap12:Envelope xmlns:soap12=")") +
           net::kSoap12Namespace + R"("><soap12:Body><soap12:Fault><soap12:Code><soap12:Value>)" + codigo +
           R"(</soap12:Value></soap12:Code><soap12:Reason><soap12:Text xml:lang="pt-BR">)" +
           motivo.toHtmlEscaped().toUtf8() +
           "</soap12:Text></soap12:Reason></soap12:Fault></soap12:Body></soap12:Envelope>";
}

HttpReply respostaSoap(int status, const QByteArray &envelope)
{
    return HttpReply{status, {{"Content-Type", "application/soap+xml; charset=utf-8"}}, envelope, 0};
}

// Long enough that only the client's time-out or the simulator's end stops the wait.
constexpr int kParado = 24 * 3600 * 1000;

} // namespace

// The state comes first because the CA file is written into its folder. The services are
// registered before the server is created, and the handler is set last.
SimuladorSefaz::SimuladorSefaz() : m_estado(std::make_unique<Estado>())
{
    const TestCertificateAuthority &ca = TestCertificateAuthority::instance();
    m_caFile = ca.writeCaPem(m_estado->pasta.path());
    A1Options autoridade;
    autoridade.cnpj = QStringLiteral("46377222000129");
    autoridade.commonName = QStringLiteral("SECRETARIA DA FAZENDA SIMULADA:46377222000129");
    // The password stays beside the certificate because assina() needs both each time it signs.
    m_estado->senha = QStringLiteral("senha-da-autoridade");
    m_estado->pfx = ca.issueA1(autoridade, m_estado->senha);
    registraServicosNFe();
    registraServicosConsulta();
    // Client certificates must come from the tests' CA, as a real authority accepts only ICP-Brasil ones.
    m_server = std::make_unique<HttpTestServer>(TlsSettings{ca.issueServer(QStringLiteral("127.0.0.1")), m_caFile, 0});
    // The handler keeps a pointer to this object, which must therefore stay at one address; the
    // deleted copy operations also rule out moving it.
    m_server->setHandler([this](const RecordedRequest &request) { return responde(request); });
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Estado
// type.
SimuladorSefaz::~SimuladorSefaz()
{
    m_server.reset();  // its threads stop before the state they use goes
}

QString SimuladorSefaz::namespaceServico(const QString &servico)
{
    return QString::fromLatin1(kWsdlNFe) + servico;
}

// A service with its own nomeNamespace is still found by nome. With nome "EventoAN" and
// nomeNamespace "NFeRecepcaoEvento4" it is served at /ws/EventoAN, but its namespace and SOAP
// action are built from NFeRecepcaoEvento4.
QString SimuladorSefaz::namespaceServico(const Servico &servico)
{
    return servico.namespaceWsdl + (servico.nomeNamespace.isEmpty() ? servico.nome : servico.nomeNamespace);
}

SimuladorSefaz::Servico SimuladorSefaz::servicoCTe(const QString &nome, const QString &operacao,
                                                   const QByteArray &elementoResposta)
{
    // The values follow the field order of Servico, so a field added in the middle shifts them.
    // The schema, atende and falhaSchema are left empty. Until the caller sets atende, calling it
    // throws, and responde() turns that into a Receiver fault.
    return {nome, operacao, {}, elementoResposta, {}, {}, QString::fromLatin1(kWsdlCTe), "cteDadosMsg"};
}

SimuladorSefaz::Servico SimuladorSefaz::servicoMDFe(const QString &nome, const QString &operacao,
                                                    const QByteArray &elementoResposta)
{
    return {nome, operacao, {}, elementoResposta, {}, {}, QString::fromLatin1(kWsdlMDFe), "mdfeDadosMsg"};
}

// The name is not checked against the registered services: an unknown one gives an address that
// answers 404. It needs m_server, so it cannot be used before the constructor has created it.
QString SimuladorSefaz::url(const QString &servico) const
{
    return m_server->baseUrl() + QStringLiteral("/ws/") + servico;
}

QString SimuladorSefaz::tabelaDeServicos() const
{
    QString texto;
    // Both sections get the same addresses, so NF-e and NFC-e requests reach the same services and
    // share their state. NFCe_SP_H must stay last, because the QR code and consultation entries
    // written after the loop belong to whichever section is open.
    for (const QString &secao : {QStringLiteral("NFe_SP_H"), QStringLiteral("NFCe_SP_H")}) {
        texto += QStringLiteral("[") + secao + QStringLiteral("]\r\n");
        texto += QStringLiteral("NfeStatusServico_4.00=") + url(QStringLiteral("NFeStatusServico4")) + QStringLiteral("\r\n");
        texto += QStringLiteral("NfeAutorizacao_4.00=") + url(QStringLiteral("NFeAutorizacao4")) + QStringLiteral("\r\n");
        texto += QStringLiteral("NfeRetAutorizacao_4.00=") + url(QStringLiteral("NFeRetAutorizacao4")) + QStringLiteral("\r\n");
        texto += QStringLiteral("NfeConsultaProtocolo_4.00=") + url(QStringLiteral("NFeConsultaProtocolo4")) +
                 QStringLiteral("\r\n");
        texto += QStringLiteral("NfeInutilizacao_4.00=") + url(QStringLiteral("NFeInutilizacao4")) + QStringLiteral("\r\n");
        texto += QStringLiteral("RecepcaoEvento_1.00=") + url(QStringLiteral("NFeRecepcaoEvento4")) + QStringLiteral("\r\n");
        texto += QStringLiteral("NfeConsultaCadastro_2.00=") + url(QStringLiteral("CadConsultaCadastro4")) +
                 QStringLiteral("\r\n");
        texto += QStringLiteral("AdministrarCSCNFCe_1.00=") + url(QStringLiteral("CscNFCe")) + QStringLiteral("\r\n");
    }
    texto += QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n"
                            "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n");
    // The national environment: manifestations and the distribution of documents.
    texto += QStringLiteral("[NFe_AN_H]\r\nRecepcaoEvento_1.00=") + url(QStringLiteral("NFeRecepcaoEvento4")) +
             QStringLiteral("\r\nNFeDistribuicaoDFe_1.01=") + url(QStringLiteral("NFeDistribuicaoDFe")) +
             QStringLiteral("\r\n");
    return texto;
}

QString SimuladorSefaz::acao(const QString &servico) const
{
    // The mutex is not recursive and responde() holds it while an answer runs. An answer that
    // calls this or another locking method of the class would deadlock; it may use dataHora(),
    // novoProtocolo(), assina() and situacao(), which take no lock.
    std::lock_guard lock(m_mutex);
    const auto it = m_servicos.constFind(servico);
    return it == m_servicos.cend() ? QString() : namespaceServico(*it) + QLatin1Char('/') + it->operacao;
}

QString SimuladorSefaz::namespaceDe(const QString &servico) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_servicos.constFind(servico);
    return it == m_servicos.cend() ? QString() : namespaceServico(*it);
}

void SimuladorSefaz::registraServico(const Servico &servico)
{
    std::lock_guard lock(m_mutex);
    // The key is nome, so registering the same name again replaces the service. The lock makes the
    // replacement wait for a request in progress, which holds a reference into this map.
    m_servicos.insert(servico.nome, servico);
}

void SimuladorSefaz::setFalha(Falha falha)
{
    std::lock_guard lock(m_mutex);
    // The mode holds for later requests until the next call, except PerderUmaResposta, which
    // responde() clears itself.
    m_estado->falha = falha;
}

void SimuladorSefaz::setLoteEmProcessamento(bool emProcessamento)
{
    std::lock_guard lock(m_mutex);
    m_estado->emProcessamento = emProcessamento;
}

void SimuladorSefaz::setConsultasEmProcessamento(int quantas)
{
    std::lock_guard lock(m_mutex);
    m_estado->consultasEmProcessamento = quantas;
}

void SimuladorSefaz::setSincronoComoAssincrono(bool assincrono)
{
    std::lock_guard lock(m_mutex);
    m_estado->sincronoComoAssincrono = assincrono;
}

int SimuladorSefaz::lotesCompactados() const
{
    std::lock_guard lock(m_mutex);
    return m_estado->lotesCompactados;
}

void SimuladorSefaz::adicionaContribuinte(const Contribuinte &contribuinte)
{
    std::lock_guard lock(m_mutex);
    m_estado->cadastro.append(contribuinte);
}

void SimuladorSefaz::denegaDestinatario(const QString &documento)
{
    std::lock_guard lock(m_mutex);
    m_estado->destinatariosIrregulares.insert(documento);
}

void SimuladorSefaz::adicionaDocumentoDistribuicao(const QString &interessado, const QByteArray &xml,
                                                   const QString &schema)
{
    // A query by key finds the documents about that key: a summary, a note or an event names it.
    const qsizetype ini = xml.indexOf("<chNFe>"), fim = xml.indexOf("</chNFe>");
    // 7 is the length of "<chNFe>". With the tag at 10 and its end tag at 61, the key is the 44
    // characters from 17. Only the first pair counts, and a document without one is stored with an
    // empty key.
    const QString chave = ini >= 0 && fim > ini ? QString::fromLatin1(xml.mid(ini + 7, fim - ini - 7)) : QString();
    std::lock_guard lock(m_mutex);
    m_estado->distribui(interessado, xml, schema, chave);
}

QString SimuladorSefaz::protocolo(const QString &chave) const
{
    std::lock_guard lock(m_mutex);
    return m_estado->autorizadas.value(chave).nProt;
}

int SimuladorSefaz::requisicoesAtendidas() const
{
    std::lock_guard lock(m_mutex);
    return m_estado->requisicoes;
}

QString SimuladorSefaz::dataHora() const
{
    // The authority answers in Brasília time whatever the computer's zone.
    const QDateTime agora = base::Clock::now().toUTC().addSecs(-3 * 3600);
    // The time was shifted by three hours but is still marked as UTC, so the offset is added by
    // hand: 13:11:12 UTC becomes 10:11:12-03:00.
    return agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00");
}

QString SimuladorSefaz::novoProtocolo()
{
    // Kind 1 (NF-e), the state, the year, then a sequence: 15 digits as the authority's numbers.
    const QString ano = base::Clock::now().toString(QStringLiteral("yy"));
    // The caller must hold the lock, since the sequence is raised here without one. In 2026 the
    // first number is 1, 35, 26 and 0000000001, that is 135260000000001.
    return QStringLiteral("1") + m_cUF + ano + QString::number(++m_estado->sequencia).rightJustified(10, QLatin1Char('0'));
}

QByteArray SimuladorSefaz::assina(const QByteArray &documento) const
{
    return sefaz::assinaDocumento(documento, m_estado->pfx, m_estado->senha);
}

// Only the two paralysed modes change the result. responde() lets those modes through as normal
// operation, so a service shows the stoppage only if its answer asks here.
SimuladorSefaz::Situacao SimuladorSefaz::situacao() const
{
    if (m_estado->falha == Falha::Paralisado108)
        return {QStringLiteral("108"), QStringLiteral("Serviço Paralisado Momentaneamente (curto prazo)")};
    if (m_estado->falha == Falha::Paralisado109)
        return {QStringLiteral("109"), QStringLiteral("Serviço Paralisado sem Previsão")};
    return {QStringLiteral("107"), QStringLiteral("Serviço em Operação")};
}

// The checks run from the outside in: path, failure mode, SOAP action, body element, compression,
// schema, and only then the service's answer. The lock is held throughout, so requests are handled
// one at a time and answers can change the state freely.
HttpReply SimuladorSefaz::responde(const RecordedRequest &request)
{
    std::lock_guard lock(m_mutex);
    // Counted before any check, so requests refused with 404 or a fault are included.
    ++m_estado->requisicoes;
    const QString nome = QString::fromUtf8(request.path()).section(QLatin1Char('/'), -1);
    const auto it = m_servicos.constFind(nome);
    // The path is checked before the failure mode, so an unknown service gives 404 whatever
    // failure is set.
    if (!request.path().startsWith("/ws/") || it == m_servicos.cend())
        return HttpReply::text(404, "Servico nao encontrado");
    const Servico &servico = *it;
    // These modes return before the message is read, so nothing is authorised or recorded.
    switch (m_estado->falha) {
    case Falha::Travar: {
        HttpReply parado;
        // The wait is only noted in the reply. The lock is released on return, so a stalled
        // request does not hold up the others.
        parado.delayMs = kParado;
        return parado;
    }
    case Falha::ErroServidor:
        return HttpReply{503, {{"Content-Type", "text/html"}},
                         "<html><body><h1>503 Service Unavailable</h1></body></html>", 0};
    case Falha::FalhaSoap:
        return respostaSoap(500, falhaSoap("soap12:Receiver", QStringLiteral("Erro interno no servidor da SEFAZ.")));
    // The modes that lose or withhold an answer must first let the request be processed; they take
    // effect at the end.
    default:
        break;
    }
    const QString acaoEsperada = namespaceServico(servico) + QLatin1Char('/') + servico.operacao;
    // SOAP 1.2 carries the action as a parameter of the media type, so it is looked for here and
    // not in a SOAPAction header.
    const QByteArray tipo = request.header("Content-Type");
    // A batch may also come zipped (gzip in Base64) under its own action and element; some services
    // take their message zipped only.
    const bool zipOpcional = servico.compactacao == Compactacao::Opcional &&
                             tipo.contains("action=\"" + acaoEsperada.toUtf8() + "ZIP\"");
    // A service that takes only zipped messages uses its plain action and element name; the ZIP
    // forms belong to the optional case.
    const bool compactado = zipOpcional || servico.compactacao == Compactacao::Sempre;
    // The closing quote makes the match exact: an action ending in ZIP does not pass for the plain
    // one, so a service without optional compression refuses it.
    if (!tipo.startsWith("application/soap+xml") ||
        (!zipOpcional && !tipo.contains("action=\"" + acaoEsperada.toUtf8() + '"')))
        return respostaSoap(500, falhaSoap("soap12:Sender", QStringLiteral("Ação SOAP não reconhecida: %1")
                                                                 .arg(QString::fromUtf8(tipo))));
    // The suffix is "Zip" in the element but "ZIP" in the action: nfeDadosMsg becomes
    // nfeDadosMsgZip.
    const QByteArray elemento = servico.elementoDados + (zipOpcional ? "Zip" : "");
    QByteArray mensagem = net::extractSoapResult(request.body, {elemento});
    // An empty element skips the unpacking and falls to the missing-message fault below, which
    // keeps it apart from content that cannot be unpacked.
    if (compactado && !mensagem.isEmpty()) {
        mensagem = gunzip(QByteArray::fromBase64(mensagem.trimmed()));
        // A plain message sits inside the envelope and cannot have an XML declaration, so it is
        // cut from an unzipped one to give the services the same form.
        if (mensagem.startsWith("<?xml"))
            mensagem = mensagem.mid(mensagem.indexOf("?>") + 2);
        if (mensagem.isEmpty())
            return respostaSoap(500, falhaSoap("soap12:Sender", QStringLiteral("Mensagem compactada inválida em %1.")
                                                                     .arg(QString::fromLatin1(elemento))));
        // Counted once unpacked, so a message that then fails its schema is included.
        ++m_estado->lotesCompactados;
    }
    if (mensagem.isEmpty())
        return respostaSoap(500, falhaSoap("soap12:Sender", QStringLiteral("Mensagem SOAP sem %1.")
                                                                 .arg(QString::fromLatin1(elemento))));
    // Nothing may escape into the server's thread: a failure of the simulator itself is a fault.
    try {
        // A service without a schema name skips validation, and its message goes straight to
        // atende.
        const QString erro = servico.schema.isEmpty() ? QString() : sefaz::erroDeSchema(mensagem, servico.schema);
        if (!erro.isEmpty() && !servico.falhaSchema)
            return respostaSoap(500, falhaSoap("soap12:Sender", erro));
        // With falhaSchema set, a schema error travels as an ordinary answer with HTTP 200;
        // without it, the client has already got a Sender fault.
        const QByteArray retorno = erro.isEmpty() ? servico.atende(mensagem) : servico.falhaSchema(erro);
        HttpReply reply =
            respostaSoap(200, net::buildSoapEnvelope(retorno, namespaceServico(servico), servico.elementoResposta));
        // The answer has been produced by now, so whatever the service recorded stays although the
        // client receives nothing.
        reply.dropConnection = m_estado->falha == Falha::PerderResposta || m_estado->falha == Falha::PerderUmaResposta;
        // Cleared only after the reply is marked, and only here: a request refused earlier with a
        // fault does not use up the single loss.
        if (m_estado->falha == Falha::PerderUmaResposta)
            m_estado->falha = Falha::Nenhuma;
        if (m_estado->falha == Falha::ProcessarETravar)
            reply.delayMs = kParado;
        return reply;
    } catch (const std::exception &e) {
        // A failure in validation or in the answer lands here, and a single pending loss stays
        // pending.
        return respostaSoap(500, falhaSoap("soap12:Receiver", QString::fromUtf8(e.what())));
    }
}

} // namespace testsupport
