// A payment service provider's PIX API on 127.0.0.1 for the client's tests: token, charges, queries.
#pragma once

#include "pix/Pix.h"
#include "support/HttpTestServer.h"

#include <QJsonObject>
#include <QMap>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }

namespace pixtest {

// Receiver and payer numbers with valid check digits.
inline const QString kCnpjRecebedor = QStringLiteral("11222333000181");
inline const QString kCpfDevedor = QStringLiteral("52998224725");
// The txid of sale 123 for that receiver.
inline const QString kTxid123 = QStringLiteral("QZRT") + kCnpjRecebedor + QStringLiteral("00000123");

// The text of the base::Error that `f` raises, or "(nenhum erro)".
QString erro(const std::function<void()> &f);

class PspSimulado {
public:
    PspSimulado();
    explicit PspSimulado(const testsupport::TlsSettings &tls);

    testsupport::HttpTestServer &servidor() { return *m_servidor; }
    QString url() const { return m_servidor->baseUrl(); }

    // Answers of the next charge queries (GET .../cob/...), in order; then "ATIVA". "ERRO" makes
    // that query fail with HTTP 503.
    void statusConsulta(const QString &status);
    int tokensEmitidos() const { return m_tokens; }
    QList<testsupport::RecordedRequest> pedidos(const QByteArray &method, const QByteArray &pathPart) const;

private:
    testsupport::HttpReply responder(const testsupport::RecordedRequest &r);

    std::unique_ptr<testsupport::HttpTestServer> m_servidor;
    std::atomic<int> m_tokens{0};
    std::mutex m_mutex;  // the status list is read on the server's thread
    QStringList m_status;
    QMap<QString, QJsonObject> m_cobrancas;  // by txid, as created
};

// A client set up for `psp` against the simulated provider, with receiver and txid of sale 123.
void configurar(pix::TPix &pix, pix::TPSP psp, const QString &baseUrl);

} // namespace pixtest
