// A payment service provider's PIX API on 127.0.0.1 for the client's tests: token, charges, queries.
#include "PspSimulado.h"

#include "platform/base/Error.h"

#include <QJsonDocument>

using testsupport::HttpReply;
using testsupport::RecordedRequest;

namespace pixtest {

// Answers a PIX client's HTTP requests from inside the test process. Both constructors hand
// incoming requests to responder, which issues numbered tokens, refuses charge calls that carry
// none, and then creates or looks up charges by txid. Tests queue the statuses of coming queries
// from their own thread while the server's thread consumes them, so both sides take m_mutex.
// configurar points a client at the server's base URL, and erro turns a failed client call into
// text that a test can compare.
QString erro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return QStringLiteral("(nenhum erro)");
}

PspSimulado::PspSimulado() : m_servidor(std::make_unique<testsupport::HttpTestServer>())
{
    // The handler captures this, so the object must stay where it is while the server runs; its
    // mutex and atomic members already rule out copying and moving.
    m_servidor->setHandler([this](const RecordedRequest &r) { return responder(r); });
}

PspSimulado::PspSimulado(const testsupport::TlsSettings &tls)
    : m_servidor(std::make_unique<testsupport::HttpTestServer>(tls))
{
    m_servidor->setHandler([this](const RecordedRequest &r) { return responder(r); });
}

void PspSimulado::statusConsulta(const QString &status)
{
    std::lock_guard lock(m_mutex);
    m_status << status;
}

QList<RecordedRequest> PspSimulado::pedidos(const QByteArray &method, const QByteArray &pathPart) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_servidor->requests())
        if (r.method == method && r.path().contains(pathPart))
            out << r;
    return out;
}

HttpReply PspSimulado::responder(const RecordedRequest &r)
{
    // Tested before the Authorization check, because a client asking for its first token has none
    // to send. The first reply carries tok-1, the second tok-2.
    if (r.path().endsWith("/token")) {
        const int n = ++m_tokens;
        return HttpReply::json(200, QStringLiteral(R"({"access_token":"tok-%1","token_type":"Bearer",)"
                                                   R"("expires_in":3600,"scope":"cob.read cob.write"})")
                                        .arg(n)
                                        .toUtf8());
    }
    // Only the prefix is compared, so an earlier token keeps working after a newer one is issued.
    if (!r.header("Authorization").startsWith("Bearer tok-"))
        return HttpReply::json(401, R"({"detail":"token ausente"})");
    const qsizetype at = r.path().indexOf("/cob/");
    if (at < 0)
        return HttpReply::json(404, R"({"detail":"recurso desconhecido"})");
    // A query without a body parses to an empty object, so an unknown txid is answered with just
    // the fields filled in below.
    QJsonObject cobranca = QJsonDocument::fromJson(r.body).object();
    const QString txid = QString::fromUtf8(r.path().mid(at + 5));
    QString status = QStringLiteral("ATIVA");
    {
        std::lock_guard lock(m_mutex);
        // Only a GET takes a queued status; a PUT leaves the queue for the queries that follow.
        if (r.method == "GET" && !m_status.isEmpty())
            status = m_status.takeFirst();
        if (status == QLatin1String("ERRO"))
            return HttpReply::json(503, R"({"detail":"servico indisponivel"})");
        // A charge is created once per txid, as the standard API does; a query shows what was created.
        if (r.method == "PUT") {
            if (m_cobrancas.contains(txid))
                return HttpReply::json(409, R"({"detail":"txid ja utilizado"})");
            // Stored before the reply fields are added, so the map holds the request body alone.
            m_cobrancas.insert(txid, cobranca);
        } else if (m_cobrancas.contains(txid)) {
            cobranca = m_cobrancas.value(txid);
        }
    }
    cobranca[QStringLiteral("txid")] = txid;
    cobranca[QStringLiteral("status")] = status;
    cobranca[QStringLiteral("revisao")] = 0;
    cobranca[QStringLiteral("location")] = QStringLiteral("pix.psp.example/qr/v2/9d36b84fc70b478fb95c12729b90ca25");
    cobranca[QStringLiteral("loc")] = QJsonObject{{QStringLiteral("id"), 789},
                                                  {QStringLiteral("location"), cobranca[QStringLiteral("location")]},
                                                  {QStringLiteral("tipoCob"), QStringLiteral("cob")}};
    // Replaces whatever calendario the client sent, so the reply states 3600 even if another
    // expiry was requested.
    cobranca[QStringLiteral("calendario")] = QJsonObject{{QStringLiteral("criacao"), QStringLiteral("2026-12-17T10:00:00Z")},
                                                         {QStringLiteral("expiracao"), 3600}};
    return HttpReply::json(r.method == "PUT" ? 201 : 200, QJsonDocument(cobranca).toJson(QJsonDocument::Compact));
}

void configurar(pix::TPix &pix, pix::TPSP psp, const QString &baseUrl)
{
    pix.TipoAmbiente = pix::taHomologacao;
    pix.setPSP(psp);
    // The path must end in /token, which is how responder recognises a token request.
    pix.BaseURLToken = baseUrl + QStringLiteral("/oauth/token");
    pix.BaseURLApi = baseUrl;
    pix.SoftwareHouse.Client_Id = QStringLiteral("id-do-cliente");
    pix.SoftwareHouse.Client_Secret = QStringLiteral("segredo-do-cliente");
    pix.SoftwareHouse.developer_application_key = QStringLiteral("chave-dev-123");
    pix.setCNPJRecebedor(kCnpjRecebedor);
    pix.setId(QStringLiteral("123"));
    pix.TipoChavePIX = pix::tcCPF_CNPJ;
    pix.setChavePIX(kCnpjRecebedor);
    pix.Valor = base::Currency::fromString(QStringLiteral("10.50"));
    pix.DescricaoPagamento = QStringLiteral("Referente a Venda Num: 123");
}

} // namespace pixtest
