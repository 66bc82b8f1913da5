// The bank's side of the registration: token, then the slip answered with the bar code and
// digitable line the FEBRABAN rules give, computed here on their own (modulo 10 and 11, due-date
// factor), so that the program's slip is checked against the bank's figures.
#include "support/SimuladorBancoItau.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace testsupport {

namespace {

// Weights 2, 1, 2, 1 run from the rightmost digit, and the digits of each product are added. For
// "3419": 9x2=18 gives 9, 1x1 gives 1, 4x2 gives 8 and 3x1 gives 3; the sum is 21 and the check
// digit 9. The text must hold digits only, as digitValue() is -1 for other characters.
int mod10(const QString &d)
{
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        int p = d[i].digitValue() * peso;
        // A product is at most 18, so tens plus units is its whole digit sum.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

// Weights climb from 2 to 9 from the right and then start again at 2. For "3419": 18 + 3 + 16 + 15
// = 52, 52 % 11 = 8, so the digit is 3. Results of 10 and 11 become 1, so the digit is never 0.
int mod11Barras(const QString &d)
{
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += d[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = 11 - soma % 11;
    return (r == 0 || r == 1 || r > 9) ? 1 : r;
}

// Days from the base date; from 22/02/2025 on the factor starts again at 1000 (FEBRABAN).
int fator(const QDate &vencimento)
{
    // The day before this date gives 9999 and the date itself 1000, so the factor stays at four
    // digits across the change; 01/03/2025 gives 1007.
    const QDate novaBase(2025, 2, 22);
    if (vencimento >= novaBase)
        return 1000 + int(novaBase.daysTo(vencimento));
    return int(QDate(1997, 10, 7).daysTo(vencimento));
}

} // namespace

SimuladorBancoItau::SimuladorBancoItau(const QString &clientId, const QString &clientSecret)
    : m_id(clientId), m_segredo(clientSecret)
{
    // The handler keeps a pointer to this object. m_http is declared last and is therefore
    // destroyed before the fields the handler reads.
    m_http.setHandler([this](const RecordedRequest &r) {
        if (r.path() == "/api/oauth/token") {
            const QUrlQuery form(QString::fromUtf8(r.body));
            // The secret is compared fully decoded, so characters the client had to percent-encode
            // in the form still match.
            if (form.queryItemValue(QStringLiteral("grant_type")) != QLatin1String("client_credentials") ||
                form.queryItemValue(QStringLiteral("client_id")) != m_id ||
                form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded) != m_segredo)
                return HttpReply::json(401, R"({"error":"invalid_client"})");
            return HttpReply::json(200, R"({"access_token":"tok-simulador","token_type":"Bearer","expires_in":300})");
        }
        if (r.path() == "/cash_management/v2/boletos" && r.method == "POST")
            return registra(r);
        return HttpReply::json(404, R"({"codigo":"404","mensagem":"recurso nao encontrado"})");
    });
}

// Reads the latest request whatever its path. After a token request the body is a form, not JSON,
// and the result is an empty object, so call it once a registration was sent.
QJsonObject SimuladorBancoItau::ultimoBoleto() const
{
    return QJsonDocument::fromJson(m_http.lastRequest().body).object();
}

QString SimuladorBancoItau::codigoBarras(const QJsonObject &corpo)
{
    const QJsonObject dado = corpo.value(QStringLiteral("dado_boleto")).toObject();
    // Only the first individual slip counts, and the list must not be empty, because first() needs
    // an element.
    const QJsonObject ind = dado.value(QStringLiteral("dados_individuais_boleto")).toArray().first().toObject();
    const QString beneficiario = corpo.value(QStringLiteral("beneficiario")).toObject().value(QStringLiteral("id_beneficiario")).toString();
    // In "150000123456" the agency is "1500", the two characters after it are skipped, the account
    // is "12345" and its digit "6".
    const QString agencia = beneficiario.left(4), conta = beneficiario.mid(6, 5), dac = beneficiario.right(1);
    const QString carteira = dado.value(QStringLiteral("codigo_carteira")).toString();
    const QString nosso = ind.value(QStringLiteral("numero_nosso_numero")).toString();
    // With a 3-digit wallet and an 8-digit number this makes 25 digits: 3+8+1+4+5+1+3. The check
    // digit is taken over agency and account first, an order different from the layout.
    const QString livre = carteira + nosso + QString::number(mod10(agencia + conta + carteira + nosso)) + agencia + conta + dac +
                          QStringLiteral("000");
    const QDate venc = QDate::fromString(ind.value(QStringLiteral("data_vencimento")).toString(), Qt::ISODate);
    // Keeps the last ten digits: "00000000000012345" gives "0000012345". A shorter value is not
    // padded, so the body must carry the leading zeros.
    const QString valor = ind.value(QStringLiteral("valor_titulo")).toString().right(10);
    const QString semDv = QStringLiteral("3419") + QString::number(fator(venc)).rightJustified(4, u'0') + valor + livre;
    // The digit is computed over the 43 others and then inserted in fifth place, giving 44.
    return semDv.left(4) + QString::number(mod11Barras(semDv)) + semDv.mid(4);
}

HttpReply SimuladorBancoItau::registra(const RecordedRequest &r)
{
    // Checked before the configured answer, so a wrong token or key gets 401 even when the test
    // asked for a rejection or an HTTP error.
    if (r.header("Authorization") != "Bearer tok-simulador" || r.header("x-itau-apikey") != m_id.toUtf8())
        return HttpReply::json(401, R"({"codigo":"401","mensagem":"token invalido"})");
    switch (m_resposta) {
    case Resposta::ErroHttp:
        return HttpReply::json(503, R"({"codigo":"503","mensagem":"Servico indisponivel"})");
    case Resposta::Rejeita:
        return HttpReply::json(422, R"({"codigo":"422","mensagem":"Erro de validacao","campos":[{"campo":"data_vencimento","mensagem":"data de vencimento menor que a data de emissao","valor":"2026-01-01"}]})");
    case Resposta::Aceita: break;
    }
    QJsonObject corpo = QJsonDocument::fromJson(r.body).object();
    const QString barras = codigoBarras(corpo);
    // Skips bank and currency (4), check digit (1), factor (4) and amount (10), leaving the 25
    // digits of the free field.
    const QString livre = barras.mid(19);
    const QString c1 = barras.left(4) + livre.left(5), c2 = livre.mid(5, 10), c3 = livre.mid(15, 10);
    // Three fields of 9, 10 and 10 digits each gain a modulo 10 digit; then come the bar code's
    // own check digit and the 14 digits of factor and amount, 47 in all.
    const QString linha = c1 + QString::number(mod10(c1)) + c2 + QString::number(mod10(c2)) + c3 + QString::number(mod10(c3)) +
                          barras.mid(4, 1) + barras.mid(5, 14);
    QJsonObject dado = corpo.value(QStringLiteral("dado_boleto")).toObject();
    QJsonObject ind = dado.value(QStringLiteral("dados_individuais_boleto")).toArray().first().toObject();
    ind.insert(QStringLiteral("id_boleto_individual"), QStringLiteral("b1f5e8c2-0000-4000-8000-000000000001"));
    ind.insert(QStringLiteral("codigo_barras"), barras);
    ind.insert(QStringLiteral("numero_linha_digitavel"), linha);
    // Qt's JSON objects are values, so each changed copy has to be put back into its parent, from
    // the inside out. The list in the reply holds just this one slip.
    dado.insert(QStringLiteral("dados_individuais_boleto"), QJsonArray{ind});
    corpo.insert(QStringLiteral("dado_boleto"), dado);
    return HttpReply::json(200, QJsonDocument(QJsonObject{{"data", corpo}}).toJson(QJsonDocument::Compact));
}

} // namespace testsupport
