// The PIX dialogs' windows.
#include "pix/ui/PixForms.h"

#include "pix/AguardarGeracaoPix.h"
#include "pix/GeradorMultiPix.h"
#include "pix/GeradorPixMercadoPago.h"

#include "platform/ui/Visual.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pixui {

namespace {

// Builds the dialogs' widgets in code and ties them to logic objects that the caller owns. Input
// goes one way: a button or key runs a click handler of the logic, in some cases after the typed
// text is copied into it. Output comes back through public fields of the logic, which the form
// copies into its widgets. The two generator forms repeat that copy from a 200 ms timer and close
// themselves when the logic sets `fechar`; the other two close from their buttons. Each
// constructor creates its widgets before it calls FormShow() or reads the logic's fields.
QPushButton *botao(const QString &texto, const char *nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// With `pontos` 0 and `negrito` false the label gets no font of its own and keeps following its
// parent's; otherwise a copy of the current font is changed and set back.
QLabel *rotulo(const QString &texto, const char *nome, QWidget *pai, int pontos = 0, bool negrito = false)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    if (pontos > 0 || negrito) {
        QFont f = l->font();
        if (pontos > 0)
            f.setPointSize(pontos);
        f.setBold(negrito);
        l->setFont(f);
    }
    return l;
}

// A plain function with no captured state, so the logic can keep it as its copy callback even
// after the form is gone. It replaces whatever the clipboard held.
void copia(const QString &texto) { QApplication::clipboard()->setText(texto); }

} // namespace

// The form keeps a reference to `logica`, so the logic must outlive it. The order at the end
// matters: signals are connected, FormShow() prepares the logic, atualiza() shows the result, and
// the timer starts last.
GeradorMultiPixForm::GeradorMultiPixForm(pix::TfrmGeradorMultiPix &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmGeradorMultiPix"));
    setWindowTitle(pix::TfrmGeradorMultiPix::caption());
    // The logic gets its clipboard access from here, set before FormShow() so that it is ready for
    // whatever runs next.
    m_logica.copiaTexto = copia;
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(pix::TfrmGeradorMultiPix::caption(), this));
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 12);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Total do PIX"), this));
    esquerda->addWidget(lblTotPix = rotulo({}, "lblTotPix", this, 16, true));
    esquerda->addWidget(new QLabel(QStringLiteral("Restante"), this));
    esquerda->addWidget(lblRestantePix = rotulo({}, "lblRestantePix", this, 16, true));
    esquerda->addWidget(new QLabel(QStringLiteral("Valor da cobrança"), this));
    edtValorPix = new QLineEdit(this);
    edtValorPix->setObjectName(QStringLiteral("edtValorPix"));
    // This limits the characters, not the form of the number: "12,50" passes, and so do "1,,5" and
    // an empty field. Return therefore still reaches gera() with such texts, and judging the
    // amount is left to the logic.
    edtValorPix->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edtValorPix));
    esquerda->addWidget(edtValorPix);
    esquerda->addWidget(btnGerarPix = botao(QStringLiteral("F2 | Gerar PIX"), "btnGerarPix", this));
    esquerda->addWidget(btnImpQrCode = botao(QStringLiteral("F3 | Imp. QrCode"), "btnImpQrCode", this));
    esquerda->addWidget(btnCopiarChave = botao(QStringLiteral("F4 - Copiar Chave"), "btnCopiarChave", this));
    esquerda->addStretch();
    corpo->addLayout(esquerda);
    auto *direita = new QVBoxLayout;
    imgQrCode = rotulo({}, "imgQrCode", this);
    // The same 220 x 220 that atualiza() scales the picture to; change both together. The fixed
    // size also keeps the layout still when the text gives way to a picture.
    imgQrCode->setFixedSize(220, 220);
    imgQrCode->setAlignment(Qt::AlignCenter);
    direita->addWidget(imgQrCode, 0, Qt::AlignHCenter);
    pnlAguarde = rotulo(QStringLiteral("Aguarde Gerando Pix..."), "pnlAguarde", this, 12, true);
    pnlAguarde->setAlignment(Qt::AlignCenter);
    // Shown by gera() only, and hidden again once the charge attempt returns.
    pnlAguarde->hide();
    direita->addWidget(pnlAguarde);
    direita->addWidget(lblCodPIX = rotulo({}, "lblCodPIX", this));
    memChaveCopiaeCola = new QPlainTextEdit(this);
    memChaveCopiaeCola->setObjectName(QStringLiteral("memChaveCopiaeCola"));
    memChaveCopiaeCola->setReadOnly(true);
    memChaveCopiaeCola->setFixedHeight(70);
    direita->addWidget(memChaveCopiaeCola);
    cxProgressBar = new QProgressBar(this);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    // Positions must lie within 0 and kPassos: QProgressBar ignores a value outside its range and
    // would keep the former one.
    cxProgressBar->setRange(0, pix::TfrmGeradorMultiPix::kPassos);
    direita->addWidget(cxProgressBar);
    corpo->addLayout(direita);
    raiz->addLayout(corpo);
    setMinimumWidth(620);

    connect(btnGerarPix, &QPushButton::clicked, this, [this] { gera(); });
    connect(edtValorPix, &QLineEdit::returnPressed, this, [this] { gera(); });
    // The refresh follows at once, so a changed button state or text does not wait for the next
    // tick.
    connect(btnImpQrCode, &QPushButton::clicked, this, [this] { ui::trata([this] { m_logica.btnImpQrCodeClick(); }); atualiza(); });
    connect(btnCopiarChave, &QPushButton::clicked, this, [this] { m_logica.btnCopiarChaveClick(); });
    // The keys press the buttons instead of calling the logic, so key and mouse share one path,
    // and a disabled button ignores both.
    bindKey(Qt::Key_F2, [this] { btnGerarPix->click(); });
    bindKey(Qt::Key_F3, [this] { if (btnImpQrCode->isEnabled()) btnImpQrCode->click(); });
    bindKey(Qt::Key_F4, [this] { btnCopiarChave->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    // The logic has no timer of its own here: each tick first lets it move on through tique(),
    // then shows what changed. atualiza() may close the window during this call.
    connect(&m_relogio, &QTimer::timeout, this, [this] {
        m_logica.tique();
        atualiza();
    });
    // atualiza() uses every widget pointer and the fields FormShow() fills, so neither call may
    // move above the creation of the widgets.
    m_logica.FormShow();
    atualiza();
    m_relogio.start(200);
}

// Runs in two parts: the typed value is handed over now, and the charge is made later from the
// event loop. Between the two the window is repainted and the 200 ms timer goes on.
void GeradorMultiPixForm::gera()
{
    // The logic must hold the new text before the wait, since atualiza() writes the logic's value
    // back into the field whenever it lacks focus.
    m_logica.edtValorPix = edtValorPix->text();
    // The animation shows while the charge is made; the window keeps taking keys meanwhile.
    if (m_logica.mostraAguarde())
        pnlAguarde->show();
    // With the panel showing, the charge starts 3000 ms later; without it the delay is 0, which
    // still means after this method returns. Passing `this` as context cancels the call if the
    // form is destroyed first.
    QTimer::singleShot(pnlAguarde->isVisible() ? 3000 : 0, this, [this] {
        ui::trata([this] { m_logica.btnGerarPixClick(); });
        pnlAguarde->hide();
        atualiza();
    });
}

// Copies the logic's state into the widgets. It runs about five times a second, so it must not
// disturb what the user is typing or selecting.
void GeradorMultiPixForm::atualiza()
{
    lblTotPix->setText(m_logica.lblTotPix);
    lblRestantePix->setText(m_logica.lblRestantePix);
    lblCodPIX->setText(m_logica.lblCodPIX);
    // A focused field that has text is left alone, or a tick would overwrite a half-typed "12,"
    // with the logic's value. An empty field is filled even while focused.
    if (!edtValorPix->hasFocus() || edtValorPix->text().isEmpty())
        edtValorPix->setText(m_logica.edtValorPix);
    // Setting the text resets the cursor and selection, so it is done only on a real change;
    // otherwise each tick would undo the user's selection.
    if (memChaveCopiaeCola->toPlainText() != m_logica.memChaveCopiaeCola)
        memChaveCopiaeCola->setPlainText(m_logica.memChaveCopiaeCola);
    // Setting a text on a QLabel removes its picture, so a null image also clears the QR code of
    // an earlier charge.
    if (m_logica.imgQrCode.isNull())
        imgQrCode->setText(m_logica.imagemPadraoVisivel ? QStringLiteral("PIX") : QString());
    else
        imgQrCode->setPixmap(QPixmap::fromImage(m_logica.imgQrCode).scaled(220, 220, Qt::KeepAspectRatio));
    // The bar shows when the logic asks for it and also for as long as there is no `sIDPix`.
    cxProgressBar->setVisible(m_logica.progressoVisivel || m_logica.sIDPix.isEmpty());
    cxProgressBar->setValue(m_logica.progressoPosicao);
    cxProgressBar->setFormat(m_logica.progressoTexto);
    btnImpQrCode->setEnabled(m_logica.btnImpQrCodeHabilitado);
    // The timer stops before the dialog closes, so tique() is not called again for a finished
    // dialog.
    if (m_logica.fechar) {
        m_relogio.stop();
        accept();
    }
}

// Works like the form above with the same poll, but the amount is read-only and the charge is made
// directly in the click, with no waiting panel. `logica` must outlive the form.
GeradorPixMercadoPagoForm::GeradorPixMercadoPagoForm(pix::TfrmGeradorPixMercadoPago &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmGeradorPixMercadoPago"));
    setWindowTitle(pix::TfrmGeradorPixMercadoPago::caption());
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(pix::TfrmGeradorPixMercadoPago::caption(), this));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 12);
    corpo->addWidget(lblTotPix = rotulo({}, "lblTotPix", this, 18, true), 0, Qt::AlignHCenter);
    edtValorPix = new QLineEdit(this);
    edtValorPix->setObjectName(QStringLiteral("edtValorPix"));
    edtValorPix->setReadOnly(true);
    corpo->addWidget(edtValorPix);
    imgQrDefault = rotulo(QStringLiteral("PIX"), "imgQrDefault", this);
    imgQrDefault->setFixedSize(240, 240);
    imgQrDefault->setAlignment(Qt::AlignCenter);
    corpo->addWidget(imgQrDefault, 0, Qt::AlignHCenter);
    img_ok = rotulo(QStringLiteral("✔"), "img_ok", this, 48, true);
    img_ok->setAlignment(Qt::AlignCenter);
    corpo->addWidget(img_ok);
    corpo->addWidget(lblStatus = rotulo({}, "lblStatus", this, 12, true), 0, Qt::AlignHCenter);
    corpo->addWidget(btnGerarPix = botao(QStringLiteral("F2 | Gerar PIX"), "btnGerarPix", this));
    raiz->addLayout(corpo);
    raiz->addStretch(); // a hidden picture's room stays below, not in the title band
    setMinimumWidth(360);
    // Captures only `this`, so the copies held by the two connections stay valid after the
    // constructor returns.
    const auto gera = [this] {
        m_logica.edtValorPix = edtValorPix->text();
        ui::trata([this] { m_logica.btnGerarPixClick(); });
        atualiza();
    };
    connect(btnGerarPix, &QPushButton::clicked, this, gera);
    connect(edtValorPix, &QLineEdit::returnPressed, this, gera);
    bindKey(Qt::Key_F2, [this] { btnGerarPix->click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    connect(&m_relogio, &QTimer::timeout, this, [this] {
        m_logica.tique();
        atualiza();
    });
    m_logica.FormShow();
    // The amount is filled once, here, because atualiza() does not touch this field. It has to
    // come after FormShow().
    edtValorPix->setText(m_logica.edtValorPix);
    atualiza();
    m_relogio.start(200);
}

// Shows the logic's state after each tick and each click, and closes the dialog when the logic
// asks for it.
void GeradorPixMercadoPagoForm::atualiza()
{
    lblTotPix->setText(m_logica.lblTotPix);
    lblStatus->setText(m_logica.lblStatus);
    // A null image leaves the label as it is: the "PIX" text at first, the last picture later.
    // Whether the label is seen at all depends on the separate flag below.
    if (!m_logica.imgQrDefault.isNull())
        imgQrDefault->setPixmap(QPixmap::fromImage(m_logica.imgQrDefault).scaled(240, 240, Qt::KeepAspectRatio));
    imgQrDefault->setVisible(m_logica.imgQrDefaultVisivel);
    img_ok->setVisible(m_logica.img_okVisivel);
    if (m_logica.fechar) {
        m_relogio.stop();
        accept();
    }
}

// There is no timer here: the user decides the outcome. The logic's fields are read once after
// FormShow(), so later changes to them would not show.
AguardarGeracaoPixForm::AguardarGeracaoPixForm(pix::TfrmAguardarGeracaoPix &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmAguardarGeracaoPix"));
    setWindowTitle(pix::TfrmAguardarGeracaoPix::caption());
    m_logica.copiaTexto = copia;
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(pix::TfrmAguardarGeracaoPix::caption(), this));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 12);
    imgQrCode = rotulo({}, "imgQrCode", this);
    imgQrCode->setFixedSize(300, 300);
    imgQrCode->setAlignment(Qt::AlignCenter);
    corpo->addWidget(imgQrCode, 0, Qt::AlignHCenter);
    auto *linha = new QHBoxLayout;
    edtFluxoCopiaECola = new QLineEdit(this);
    edtFluxoCopiaECola->setObjectName(QStringLiteral("edtFluxoCopiaECola"));
    edtFluxoCopiaECola->setReadOnly(true);
    linha->addWidget(edtFluxoCopiaECola);
    linha->addWidget(btnFluxoCopiaECola = botao(QStringLiteral("Copiar"), "btnFluxoCopiaECola", this));
    btnFluxoCopiaECola->setToolTip(QStringLiteral("Copie a Chave Pix"));
    corpo->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnSaprovado = botao(QStringLiteral("Pix Recebido"), "btnSaprovado", this));
    botoes->addWidget(btnNaprovado = botao(QStringLiteral("Não Pagou"), "btnNaprovado", this));
    botoes->addWidget(btnImprimeQR = botao(QStringLiteral("Imprimir QR"), "btnImprimeQR", this));
    corpo->addLayout(botoes);
    raiz->addLayout(corpo);
    setMinimumWidth(420);
    // The logic records the answer before the dialog closes, so a caller resuming after the dialog
    // finds it set. "Pix Recebido" ends in accept(), "Não Pagou" in reject().
    connect(btnSaprovado, &QPushButton::clicked, this, [this] { m_logica.btnSaprovadoClick(); accept(); });
    connect(btnNaprovado, &QPushButton::clicked, this, [this] { m_logica.btnNaprovadoClick(); reject(); });
    connect(btnImprimeQR, &QPushButton::clicked, this, [this] { m_logica.btnImprimeQRClick(); });
    connect(btnFluxoCopiaECola, &QPushButton::clicked, this, [this] { m_logica.btnFluxoCopiaEColaClick(); });
    // Qt reports the main Return key and the keypad's Enter as different keys, hence two bindings.
    bindKey(Qt::Key_Return, [this] { btnSaprovado->click(); });
    bindKey(Qt::Key_Enter, [this] { btnSaprovado->click(); });
    // Escape presses the button because a bare reject() would close the window without calling
    // btnNaprovadoClick().
    bindKey(Qt::Key_Escape, [this] { btnNaprovado->click(); });
    bindKey(Qt::Key_P, Qt::ControlModifier, [this] { btnImprimeQR->click(); });
    m_logica.FormShow();
    edtFluxoCopiaECola->setText(m_logica.edtFluxoCopiaECola);
    // The picture keeps its own pixel size, centred in the 300 x 300 label; unlike in the
    // generator forms it is not scaled.
    if (!m_logica.imgQrCode.isNull())
        imgQrCode->setPixmap(QPixmap::fromImage(m_logica.imgQrCode));
}

// `logica` is not kept as a member; the button's handler holds the reference, so it must still
// outlive the form.
GerarPixNormalQrCodeForm::GerarPixNormalQrCodeForm(pix::TfrmGerarPixNormalQrCode &logica, QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmGerarPixNormalQrCode"));
    setWindowTitle(pix::TfrmGerarPixNormalQrCode::caption());
    // With CustomizeWindowHint only the listed parts are asked for: a title, but no close button
    // or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(rotulo(pix::TfrmGerarPixNormalQrCode::texto(), "lblPergunta", this, 14, true), 0, Qt::AlignHCenter);
    raiz->addWidget(btnGerarQrCode = botao(QStringLiteral("[ ENTER ] - Gerar QRCode"), "btnGerarQrCode", this));
    connect(btnGerarQrCode, &QPushButton::clicked, this, [this, &logica] {
        logica.btnGerarQrCodeClick();
        accept();
    });
    bindKey(Qt::Key_Return, [this] { btnGerarQrCode->click(); });
    bindKey(Qt::Key_Enter, [this] { btnGerarQrCode->click(); });
}

} // namespace pixui
