// TfrmGeradorMultiPix, "Pagamento MultiPix": the PIX part of a sale as one or more partial
// charges on the bank's PIX API, each with its QR image and copy-and-paste text, followed once a
// second for up to an hour; every concluded charge becomes a PIX row, and the dialog closes
// approved when nothing remains.
#pragma once

#include "core/Temporizador.h"
#include "pix/Pix.h"
#include "platform/base/Currency.h"

#include <QImage>
#include <QString>

#include <functional>

namespace core {
class TDados;
class TDMImpressao;
}

namespace pix {

class TfrmGeradorMultiPix {
public:
    explicit TfrmGeradorMultiPix(core::TDados &dados);
    TfrmGeradorMultiPix(const TfrmGeradorMultiPix &) = delete;
    TfrmGeradorMultiPix &operator=(const TfrmGeradorMultiPix &) = delete;

    static QString caption() { return QStringLiteral("Pagamento MultiPix"); }
    // The count of status steps a charge is followed for: one an second, an hour.
    static constexpr int kPassos = 3600;

    // Set by the caller before showing, read after.
    base::Currency rValorTotalPix;
    int iCodVenda = 0;
    QString sDescricao, sNome, sSobreNome, sDoc, sEmail;
    int TipoBanco = 0;
    bool bAprovado = false;

    // The dialog's state as the window shows it.
    base::Currency rValorRestante;
    QString sIDPix;
    QString sDirQrCodePNG;
    QString edtValorPix;
    QString lblTotPix, lblRestantePix, lblCodPIX;
    QString memChaveCopiaeCola;
    QString progressoTexto;
    int progressoPosicao = kPassos;
    bool progressoVisivel = false;
    bool btnImpQrCodeHabilitado = false;
    bool imagemPadraoVisivel = true;
    QImage imgQrCode;  // null when there is no current charge
    bool fechar = false;

    core::Temporizador tmrStatus{1000};
    TPix Pix1;
    core::TDMImpressao *impressao = nullptr;  // the receipt printer (DMImpressao when null)
    // The clipboard, installed by the window.
    std::function<void(const QString &)> copiaTexto;

    void FormCreate();
    void FormShow();
    // The animation shown while the charge is made; false (with the message) when it is missing.
    bool mostraAguarde();
    // The guarded generation that F2 and Enter run, after the window's wait.
    void btnGerarPixClick();
    // Polled by the window: the status step once the timer has fallen due.
    void tique();
    void tmrStatusTimer();
    void btnImpQrCodeClick();
    void btnCopiarChaveClick();
    // The receipt of a concluded charge, in the receipt printer's markup, headed by the system's
    // title of the settings (CONFIG.TITULO_SISTEMA).
    QStringList linhasComprovante(const base::Currency &pago);
    // Saved as ComprovantePIX.txt, printed, and the file removed.
    void ImprimeComprovante(const base::Currency &pago);

private:
    void GerarCobranca();
    QString ConsultarStatus();
    void configuraPix();
    // A new txid number for the sale: its code and the next charge sequence (one per charge,
    // also after an expiry), so that no two charges of a sale share a txid.
    QString numeroCobranca();
    void limpaCobranca();
    void mostraRestante();

    core::TDados &m_dados;
    base::Currency m_valorCobranca;  // valor.original of the current charge
};

} // namespace pix
