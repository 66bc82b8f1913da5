// The NF-e component's status window.
#include "fiscal/ui/Status.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace fiscalui {

TfrmStatus::TfrmStatus(QWidget *principal) : QWidget(nullptr), lblstatus(new QLabel(this)), m_principal(principal)
{
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("Status"));
    // A tool window with no buttons on its title: it goes away by itself when the call ends.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    lblstatus->setAlignment(Qt::AlignCenter);
    lblstatus->setFrameShape(QFrame::Panel);
    QFont negrito = lblstatus->font();
    negrito.setBold(true);
    lblstatus->setFont(negrito);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblstatus);
    resize(320, 60);
}

void TfrmStatus::Mostrar(const QString &texto)
{
    lblstatus->setText(texto);
    const QRect area = m_principal ? m_principal->frameGeometry()
                                   : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                       : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
}

} // namespace fiscalui
