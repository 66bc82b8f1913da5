// TfrmGeradorPixMercadoPago, "Pagamento com PIX": the PIX part of a sale as one PIX payment on the
// Mercado Pago payments API, its QR image shown, followed every 3 seconds until approved; the
// approved payment becomes a PIX row and the dialog closes 3 seconds later.
#pragma once

#include "core/Temporizador.h"
#include "platform/base/Currency.h"

#include <QImage>
#include <QString>

namespace core {
class TDados;
}

namespace pix {

class TfrmGeradorPixMercadoPago {
public:
    explicit TfrmGeradorPixMercadoPago(core::TDados &dados);

    static QString caption() { return QStringLiteral("Pagamento com PIX"); }
    static QString hostPadrao() { return QStringLiteral("https://api.mercadopago.com"); }

    // Set by the caller before showing, read after.
    base::Currency rValorTotalPix;
    int iCodVenda = 0;  // the sale being closed, for its PIX row
    QString sDescricao, sEmail, sNome, sSobreNome, sDoc;
    bool bAprovado = false;

    // Settings: the service's address, the payer address the payments carry, and an extra trusted
    // authority (PEM file) for the service's certificate, empty for the system's store.
    QString sHost = hostPadrao();
    QString sEmailPagador = QStringLiteral("pagador.pix@example.com");
    QString sCertificadosConfiaveis;

    // The dialog's state as the window shows it.
    base::Currency rValorRestante;
    QString FIdPagamento, FLinkPagamento;
    QString sDirQrCodePNG;
    QString edtValorPix, lblTotPix, lblStatus;
    QImage imgQrDefault;
    bool imgQrDefaultVisivel = true;
    bool img_okVisivel = false;
    bool fechar = false;

    core::Temporizador TimerCheckStatus{3000};
    core::Temporizador TimerFechar{3000};

    void FormShow();
    // F2 and Enter: a new payment; while one is pending and unpaid, it is followed on instead,
    // so that the customer is never asked to pay twice.
    void btnGerarPixClick();
    // Polled by the window: the status check and the closing once their timers fall due.
    void tique();
    void TimerCheckStatusTimer();

    struct Pagamento {
        QString id, ticketUrl, qrCodeBase64;
    };
    // Success when the reply carries both the ticket address and the QR image.
    bool CriarPagamento(const QString &token, const base::Currency &valor, Pagamento &pagamento);
    bool ConsultarPagamento(const QString &token, const QString &id);
    // The amount as a JSON number: '.' as separator, ".0" for a whole amount.
    static QByteArray numeroJson(const base::Currency &valor);

private:
    QString token();
    core::TDados &m_dados;
};

} // namespace pix
