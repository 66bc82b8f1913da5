// The PIX dialogs of a company without a PIX API: the prompt TfrmGerarPixNormalQrCode ("Gerar Pix
// Normal ou QRCode") and TfrmAguardarGeracaoPix ("Aguardar Geração de Pix"), a static QR code of
// the company's PIX key for the sale's PIX total, confirmed by hand; no service is asked.
#pragma once

#include "platform/base/Currency.h"

#include <QImage>
#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace pix {

enum TGerar { TQRCode, TNormal };

class TfrmGerarPixNormalQrCode {
public:
    static QString caption() { return QStringLiteral("Gerar Pix Normal ou QRCode"); }
    static QString texto() { return QStringLiteral("Deseja gerar QRCode do Pix?"); }
    TGerar vGerar = TQRCode;
    bool fechar = false;
    // Enter or the button.
    void btnGerarQrCodeClick()
    {
        vGerar = TQRCode;
        fechar = true;
    }
};

class TfrmAguardarGeracaoPix {
public:
    explicit TfrmAguardarGeracaoPix(core::TDados &dados) : m_dados(dados) {}

    static QString caption() { return QStringLiteral("Aguardar Geração de Pix"); }

    // Set by the caller before showing, read after.
    base::Currency rValorTotalPix;
    QString iCodVenda;  // the sale code: the payload's transaction id
    QString nVenda;     // "PV" + the sale code: the payload's additional information
    bool bAprovado = false;
    QString sDirQrCodePNG;  // deleted by the caller after the dialog

    // The report's values.
    QString vEMPRESA, vRAZAO, vCNPJ, vCOD_PIX, vCHAVECC, vVALOR;

    QString edtFluxoCopiaECola;
    QImage imgQrCode;  // 300 × 300
    bool btnImprimeQRHabilitado = true;
    bool fechar = false;
    std::function<void(const QString &)> copiaTexto;  // the clipboard, installed by the window

    // On showing: the company's key and names, the payload, its file and its QR picture.
    void FormShow();
    void ConfigurarPixCD();
    void btnSaprovadoClick();  // Enter, "Pix Recebido"
    void btnNaprovadoClick();  // Esc, "Não Pagou"
    void btnFluxoCopiaEColaClick();
    void btnImprimeQRClick();  // Ctrl+P

private:
    core::TDados &m_dados;
    bool m_configurado = false;
    QString m_chave, m_cidade;
};

} // namespace pix
