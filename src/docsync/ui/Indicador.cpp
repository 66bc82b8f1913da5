// The activity indicator of Brimsel's window: a sector that turns while a run is busy.
#include "docsync/ui/Indicador.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace docsync {

namespace {
// Draws the activity indicator and the program's icon in code, without image files. The timer is
// the one record of the busy state: setAnimate starts or stops it, animate() reads it, and
// paintEvent adds the turning sector while it runs.
const QColor kAmetista(0x6a, 0x3d, 0x9a);
}

Indicador::Indicador(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(64, 64);
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees every 60 ms make a turn in about 720 ms; the remainder brings
        // 330 back to 0.
        m_angulo = (m_angulo + 30) % 360;
        update();
    });
}

void Indicador::setAnimate(bool on)
{
    if (on)
        m_timer->start();
    else
        m_timer->stop();
    // Stopping needs a repaint too, or the last sector would stay on screen.
    update();
}

bool Indicador::animate() const
{
    return m_timer->isActive();
}

void Indicador::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xd0, 0xec));
    p.drawEllipse(r);
    if (!animate())
        return;
    p.setBrush(kAmetista);
    // drawPie counts sixteenths of a degree, anticlockwise; the minus sign makes the sector turn
    // clockwise. At 30 degrees it starts at -480 and spans 1440.
    p.drawPie(r, -m_angulo * 16, 90 * 16);
}

QIcon iconeBrimsel(int quadro)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(quadro % 2 ? QColor(0xb3, 0x8b, 0xd9) : kAmetista);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("B"));
    p.end();
    return QIcon(pix);
}

} // namespace docsync
