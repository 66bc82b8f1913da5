// The windows of the PIX dialogs: thin Qt forms over the logic of pix, each polling its logic's
// timers from a window timer so that every wait runs on the program clock.
#pragma once

#include "platform/ui/Form.h"

#include <QTimer>

// Declares the dialogs with their widgets as public pointers, which the constructors create under
// the form as parent, so Qt frees them with it. Widget and logic classes are only named here,
// which spares users of this header their full definitions. The forms refer to their logic without
// owning it, so it has to live longer than the window.
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace pix {
class TfrmGeradorMultiPix;
class TfrmGeradorPixMercadoPago;
class TfrmAguardarGeracaoPix;
class TfrmGerarPixNormalQrCode;
}

namespace pixui {

class GeradorMultiPixForm : public ui::Form {
    Q_OBJECT
public:
    explicit GeradorMultiPixForm(pix::TfrmGeradorMultiPix &logica, QWidget *parent = nullptr);
    // Redraws from the logic and may close the dialog, so the form can be finished when it
    // returns.
    void atualiza();

    QLineEdit *edtValorPix;
    QLabel *lblTotPix, *lblRestantePix, *lblCodPIX, *imgQrCode, *pnlAguarde;
    QPlainTextEdit *memChaveCopiaeCola;
    QProgressBar *cxProgressBar;
    QPushButton *btnGerarPix, *btnImpQrCode, *btnCopiarChave;

private:
    // Returns before the charge is made, which happens later from the event loop.
    void gera();
    pix::TfrmGeradorMultiPix &m_logica;
    QTimer m_relogio;
};

class GeradorPixMercadoPagoForm : public ui::Form {
    Q_OBJECT
public:
    explicit GeradorPixMercadoPagoForm(pix::TfrmGeradorPixMercadoPago &logica, QWidget *parent = nullptr);
    void atualiza();

    QLineEdit *edtValorPix;
    QLabel *lblTotPix, *lblStatus, *imgQrDefault, *img_ok;
    QPushButton *btnGerarPix;

private:
    pix::TfrmGeradorPixMercadoPago &m_logica;
    // Drives the logic's tique(); stopped when the logic asks to close.
    QTimer m_relogio;
};

class AguardarGeracaoPixForm : public ui::Form {
    Q_OBJECT
public:
    explicit AguardarGeracaoPixForm(pix::TfrmAguardarGeracaoPix &logica, QWidget *parent = nullptr);

    QLineEdit *edtFluxoCopiaECola;
    QLabel *imgQrCode;
    QPushButton *btnSaprovado, *btnNaprovado, *btnImprimeQR, *btnFluxoCopiaECola;

private:
    // No timer beside it: this dialog ends by a button or key.
    pix::TfrmAguardarGeracaoPix &m_logica;
};

class GerarPixNormalQrCodeForm : public ui::Form {
    Q_OBJECT
public:
    explicit GerarPixNormalQrCodeForm(pix::TfrmGerarPixNormalQrCode &logica, QWidget *parent = nullptr);
    QPushButton *btnGerarQrCode;
};

} // namespace pixui
