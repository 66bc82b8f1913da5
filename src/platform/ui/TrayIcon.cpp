// Tray icon or plain-window fallback.
#include "platform/ui/TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace ui {

// Lets a window hide behind a tray icon and come back. Without a system tray m_tray stays null for
// the object's life: hideToTray then minimises the window and the icon methods do nothing. The
// object is a child of the window, and the icon is a child of the object.
TrayIcon::TrayIcon(QWidget *window, const QIcon &icon, const QString &toolTip) : QObject(window), m_window(window)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(icon, this);
    m_tray->setToolTip(toolTip);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as the right click that opens the context menu, do not count as
        // activation.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit activated();
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::hideToTray()
{
    if (!m_window)
        return;
    if (!m_tray) {
        m_window->showMinimized();
        return;
    }
    m_window->hide();
    m_tray->show();
}

void TrayIcon::showFromTray()
{
    // Comes before the window test, so the icon goes even when the window no longer exists.
    if (m_tray)
        m_tray->hide();
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::setIcon(const QIcon &icon)
{
    if (m_tray)
        m_tray->setIcon(icon);
}

void TrayIcon::setIconVisible(bool visible)
{
    if (m_tray)
        m_tray->setVisible(visible);
}

bool TrayIcon::iconVisible() const { return m_tray && m_tray->isVisible(); }

void TrayIcon::setMenu(QMenu *menu)
{
    // QSystemTrayIcon does not take ownership, so the caller must keep the menu alive.
    if (m_tray)
        m_tray->setContextMenu(menu);
}

void TrayIcon::showMessage(const QString &title, const QString &text)
{
    if (m_tray && m_tray->isVisible())
        m_tray->showMessage(title, text);
}

} // namespace ui
