// The timed message box's window.
#include "terminal/ui/FormExibeMensagemForm.h"

#include "terminal/FormExibeMensagem.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace terminalui {

// Shows the logic object's message in a dialog whose OK button also carries the countdown caption.
// Showing the window starts a one-second timer if the logic is counting, and each tick asks the
// logic whether to close and redraws the caption. A press on the window or the text, or a key on
// the button, stops the timer, so the box then waits for the operator. Only a reference to the
// logic is kept, so the logic must outlive the window.
FormExibeMensagemForm::FormExibeMensagemForm(terminal::TFormExibeMensagem &logica, QWidget *parent)
    : QDialog(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FormExibeMensagem"));
    setWindowTitle(QStringLiteral("TEF"));
    auto *raiz = new QVBoxLayout(this);
    lMensagem = new QLabel(m_logica.Mensagem(), this);
    lMensagem->setObjectName(QStringLiteral("lMensagem"));
    lMensagem->setAlignment(Qt::AlignCenter);
    lMensagem->setWordWrap(true);
    lMensagem->installEventFilter(this);
    raiz->addWidget(lMensagem, 1);
    bOK = new QPushButton(m_logica.captionBotao(), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    bOK->installEventFilter(this);
    raiz->addWidget(bOK, 0, Qt::AlignHCenter);
    tEspera = new QTimer(this);
    tEspera->setInterval(1000);
    connect(tEspera, &QTimer::timeout, this, &FormExibeMensagemForm::tick);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    // The box grows by one text line per carriage return of the message.
    const int linha = QFontMetrics(lMensagem->font()).height();
    resize(360, 120 + linha * m_logica.linhasExtras());
}

void FormExibeMensagemForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_logica.FormShow();
    bOK->setText(m_logica.captionBotao());
    if (m_logica.contando())
        tEspera->start();
}

void FormExibeMensagemForm::tick()
{
    const bool fecha = m_logica.TimerTimer();
    bOK->setText(m_logica.captionBotao());
    // The timeout ends the dialog through accept, as a click on OK does, so the dialog result does
    // not tell the two apart.
    if (fecha) {
        tEspera->stop();
        accept();
    }
}

void FormExibeMensagemForm::interrompe()
{
    tEspera->stop();
    m_logica.Interrompe();
    bOK->setText(m_logica.captionBotao());
}

void FormExibeMensagemForm::mousePressEvent(QMouseEvent *event)
{
    interrompe();
    QDialog::mousePressEvent(event);
}

bool FormExibeMensagemForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on after the countdown stops, so a key that activates the button still
    // closes the box.
    if ((watched == lMensagem && event->type() == QEvent::MouseButtonPress) || (watched == bOK && event->type() == QEvent::KeyPress))
        interrompe();
    return QDialog::eventFilter(watched, event);
}

} // namespace terminalui
