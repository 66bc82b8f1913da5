// The splash window: picture, timed close and the double click that changes the picture.
#include "core/ui/SplashForm.h"

#include "core/Dados.h"
#include "core/Splash.h"
#include "platform/ui/Visual.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Prepares a frameless window of fixed size with one label. The timer is configured here but
// started in showEvent, so time spent before the window appears does not count.
SplashForm::SplashForm(TfrmSplash &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Update Duvrane"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(511, 484);
    QFont f = font();
    f.setFamily(QStringLiteral("Segoe UI"));
    setFont(f);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    Image1->installEventFilter(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(Image1);
    m_relogio.setInterval(100);
    connect(&m_relogio, &QTimer::timeout, this, &SplashForm::tique);
}

void SplashForm::executa(TDados &dados, QWidget *parent)
{
    TfrmSplash logica(dados);
    SplashForm form(logica, parent);
    form.showModal();
}

void SplashForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The logic's FormShow comes first because mostraImagem reads the logic's imagem, and the
    // timer starts once the picture is in place.
    m_logica.FormShow();
    mostraImagem();
    m_relogio.start();
}

void SplashForm::mostraImagem()
{
    QPixmap pm;
    // An empty path skips the load, and a file that cannot be read leaves the pixmap null; both
    // cases fall through to the logo below.
    if (!m_logica.imagem.isEmpty())
        pm.load(m_logica.imagem);
    if (pm.isNull())
        pm = ui::logo(256);
    // Scales to fit the fixed 511x484 window without distortion: a 1022x484 picture becomes
    // 511x242.
    Image1->setPixmap(pm.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool SplashForm::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        if (m_logica.Image1DblClick())
            mostraImagem();
        // The double click is consumed even when the logic reports no new picture.
        return true;
    }
    return ui::Form::eventFilter(objeto, event);
}

void SplashForm::tique()
{
    m_logica.Timer1Timer();
    if (m_logica.fechar) {
        // Stopped before accept so that no further tick reaches the logic while the window closes.
        m_relogio.stop();
        accept();
    }
}

} // namespace coreui
