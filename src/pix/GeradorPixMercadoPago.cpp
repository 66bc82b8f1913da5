// The Mercado Pago PIX dialog's logic: the payment, its QR image, the status checks, the PIX row.
#include "pix/GeradorPixMercadoPago.h"

#include "pix/PixHttp.h"
#include "pix/RegistroPix.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace pix {

using base::Currency;

// The reference to dados is kept for the dialog's whole life, so the TDados object must outlive
// it.
TfrmGeradorPixMercadoPago::TfrmGeradorPixMercadoPago(core::TDados &dados) : m_dados(dados)
{
    lblStatus = QStringLiteral("Aguardando valor...");
}

void TfrmGeradorPixMercadoPago::FormShow()
{
    sDirQrCodePNG = base::pathJoin(base::programFolder(), QStringLiteral("QrCode.png"));
    lblTotPix = QStringLiteral("R$ ") + base::formatFloat(QStringLiteral(",0.00"), rValorTotalPix);
    // Formatted without a thousands separator, unlike lblTotPix, because btnGerarPixClick reads
    // this text back and refuses a second separator.
    edtValorPix = base::formatFloat(QStringLiteral("0.00"), rValorTotalPix);
    rValorRestante = rValorTotalPix;
    imgQrDefaultVisivel = true;
    img_okVisivel = false;
}

// Asked for again on each click and each status check, not kept in the dialog. Trimming makes a
// setting of blanks count as missing.
QString TfrmGeradorPixMercadoPago::token()
{
    return empresaPix(m_dados).value(QStringLiteral("ACCESSTOKEN_MERCADOPAGO")).toString().trimmed();
}

// The result goes unquoted into the request body, so it must be a valid JSON number: 25 gives
// "25.0", 25.50 gives "25.5".
QByteArray TfrmGeradorPixMercadoPago::numeroJson(const Currency &valor)
{
    const QString t = valor.round(2).toString(); // shortest form: "25", "25.5", "10.25"
    return (t.contains(u'.') ? t : t + QStringLiteral(".0")).toLatin1();
}

void TfrmGeradorPixMercadoPago::btnGerarPixClick()
{
    const QString chave = token();
    if (chave.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Configure a Access Token nos parâmetros empresa."));
        return;
    }
    // This returns before the amount is read, so editing edtValorPix has no effect on a pending
    // payment. It is also the way to resume polling after a failed check has left the timer off.
    if (!FIdPagamento.isEmpty() && !bAprovado) {
        lblStatus = QStringLiteral("Aguardando pagamento...");
        TimerCheckStatus.liga();
        return;
    }
    lblStatus = QStringLiteral("Gerando cobrança PIX...");
    QString texto = edtValorPix.trimmed();
    // "1,30" becomes "1.30". "1.234,50" becomes "1.234.50", whose two points make it invalid, and
    // a minus sign fails the digit test below.
    texto.replace(u',', u'.');
    Currency valor;
    bool ok = !texto.isEmpty() && texto.count(u'.') <= 1;
    for (QChar c : texto)
        ok = ok && (c.isDigit() || c == u'.');
    if (ok)
        valor = Currency::fromString(texto);
    if (!ok || valor <= Currency()) {
        ui::dialogs().warning(QStringLiteral("Valor inválido. Digite um número como 1,30 ou 1.30"));
        return;
    }
    // Cleared before the request, so a failed creation leaves no id behind and the next click
    // creates a payment instead of following an old one.
    FIdPagamento.clear();
    FLinkPagamento.clear();
    Pagamento p;
    if (!CriarPagamento(chave, valor, p)) {
        lblStatus = QStringLiteral("Erro ao gerar cobrança PIX.");
        return;
    }
    FIdPagamento = p.id;
    FLinkPagamento = p.ticketUrl;
    lblStatus = QStringLiteral("Cobrança gerada com sucesso!");
    // Data that cannot be decoded as an image gives a null QImage, not an error.
    imgQrDefault = QImage::fromData(QByteArray::fromBase64(p.qrCodeBase64.toLatin1()));
    // Matters when a click after an approval starts another payment: the old approval must not
    // count for the new one.
    bAprovado = false;
    TimerCheckStatus.liga();
    lblStatus = QStringLiteral("Aguardando pagamento...");
}

namespace {

void preparaCliente(net::HttpClient &http, const QString &ca)
{
    http.options().tlsMinimum = net::TlsMinimum::Tls12;
    http.options().verifyPeer = true;
    http.options().caFile = ca;
}

} // namespace

// A base::Error is logged and turned into false here, whereas ConsultarPagamento lets it reach the
// timer step, which shows it.
bool TfrmGeradorPixMercadoPago::CriarPagamento(const QString &token, const Currency &valor, Pagamento &pagamento)
{
    try {
        net::HttpClient http;
        preparaCliente(http, sCertificadosConfiaveis);
        http.addSecret(token);
        net::Request r("POST", sHost + QStringLiteral("/v1/payments"));
        r.setHeader("Content-Type", "application/json");
        r.setHeader("Authorization", "Bearer " + token.toUtf8());
        // Seventeen digits, from the year down to the millisecond, built anew for each creation
        // request.
        r.setHeader("X-Idempotency-Key", base::Clock::now().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLatin1());
        r.body = "{\"transaction_amount\":" + numeroJson(valor) + ",\"description\":" + textoJson(QStringLiteral("Pagamento via PIX")) +
                 ",\"payment_method_id\":\"pix\",\"payer\":{\"email\":" + textoJson(sEmailPagador) + "}}";
        const QJsonObject resposta = objetoResposta(http.send(r));
        // Through QVariant a numeric id also becomes text; toString() directly on a JSON number
        // would give an empty string.
        pagamento.id = resposta.value(QStringLiteral("id")).toVariant().toString();
        // A missing level yields an empty object, so an incomplete reply ends as empty strings and
        // is caught by the final test.
        const QJsonObject dados = resposta.value(QStringLiteral("point_of_interaction")).toObject().value(QStringLiteral("transaction_data")).toObject();
        pagamento.ticketUrl = dados.value(QStringLiteral("ticket_url")).toString();
        pagamento.qrCodeBase64 = dados.value(QStringLiteral("qr_code_base64")).toString();
    } catch (const base::Error &e) {
        registraLogPix(e.message());
        return false;
    }
    return !pagamento.ticketUrl.isEmpty() && !pagamento.qrCodeBase64.isEmpty();
}

bool TfrmGeradorPixMercadoPago::ConsultarPagamento(const QString &token, const QString &id)
{
    net::HttpClient http;
    preparaCliente(http, sCertificadosConfiaveis);
    http.addSecret(token);
    // Percent-encoding keeps the id within a single path segment.
    net::Request r("GET", sHost + QStringLiteral("/v1/payments/") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    r.setHeader("Authorization", "Bearer " + token.toUtf8());
    r.setHeader("Content-Type", "application/json");
    r.setHeader("Accept", "application/json");
    const QJsonObject resposta = objetoResposta(http.send(r));
    // A missing status reads as an empty string and counts as not yet approved.
    return resposta.value(QStringLiteral("status")).toString().compare(QLatin1String("approved"), Qt::CaseInsensitive) == 0;
}

void TfrmGeradorPixMercadoPago::tique()
{
    if (TimerCheckStatus.venceu())
        TimerCheckStatusTimer();
    if (TimerFechar.venceu()) {
        TimerFechar.desliga();
        fechar = true;
    }
}

void TfrmGeradorPixMercadoPago::TimerCheckStatusTimer()
{
    // Switched off first, so no further check falls due during the request or the error message.
    // Only the unapproved path switches it on again.
    TimerCheckStatus.desliga();
    bool aprovado = false;
    try {
        aprovado = ConsultarPagamento(token(), FIdPagamento);
    } catch (const base::Error &e) {
        // Polling ends here; F2 follows the same payment again, Esc cancels.
        ui::dialogs().error(e.message());
        return;
    }
    if (!aprovado) {
        lblStatus = QStringLiteral("Aguardando pagamento...");
        TimerCheckStatus.liga();
        return;
    }
    bAprovado = true;
    lblStatus = QStringLiteral("Pagamento confirmado!");
    imgQrDefaultVisivel = false;
    img_okVisivel = true;
    if (!FIdPagamento.isEmpty())
        GravarPix(m_dados, iCodVenda, FIdPagamento);
    // Started only after GravarPix has returned, so the window is not told to close before the PIX
    // row has been handled.
    TimerFechar.liga();
}

} // namespace pix
