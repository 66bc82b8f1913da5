// Itaú's collection API on 127.0.0.1 as its published interface answers: the OAuth2 token for
// client credentials, and the slip registration that answers the registered slip with its bar
// code and digitable line, a rejection with the fields at fault, or an HTTP error.
#pragma once

#include "support/HttpTestServer.h"

#include <QJsonObject>
#include <QString>

namespace testsupport {

class SimuladorBancoItau {
public:
    enum class Resposta { Aceita, Rejeita, ErroHttp };

    SimuladorBancoItau(const QString &clientId, const QString &clientSecret);

    void setResposta(Resposta r) { m_resposta = r; }
    QString urlToken() const { return m_http.baseUrl() + QStringLiteral("/api/oauth/token"); }
    QString urlBoletos() const { return m_http.baseUrl() + QStringLiteral("/cash_management/v2/boletos"); }
    QList<RecordedRequest> pedidos() const { return m_http.requests(); }
    // The last registration request's JSON.
    QJsonObject ultimoBoleto() const;

    // The bar code the bank answers for a slip of this body: the FEBRABAN bar code of bank 341
    // with the free field Itaú defines (wallet, number, its digit, agency, account, its digit, 000).
    static QString codigoBarras(const QJsonObject &corpo);

private:
    HttpReply registra(const RecordedRequest &r);

    QString m_id, m_segredo;
    Resposta m_resposta = Resposta::Aceita;
    HttpTestServer m_http;
};

} // namespace testsupport
