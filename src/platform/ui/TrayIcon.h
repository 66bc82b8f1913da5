// Tray icon of the tray programs, degrading to a plain window where the desktop has no tray.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace ui {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QWidget *window, const QIcon &icon, const QString &toolTip);
    ~TrayIcon() override;

    // Whether the desktop offers a tray (fixed when the object is made).
    bool available() const { return m_tray != nullptr; }

    // With a tray: the window hides and the icon shows. Without one the window must stay
    // reachable, so it is only minimised.
    void hideToTray();
    // The icon hides and the window comes back in its normal state, in front.
    void showFromTray();

    void setIcon(const QIcon &icon);
    void setIconVisible(bool visible);
    bool iconVisible() const;
    void setMenu(QMenu *menu);
    // A balloon message; shown only while the icon is visible (nothing without a tray).
    void showMessage(const QString &title, const QString &text);

signals:
    // The icon was clicked.
    void activated();

private:
    QPointer<QWidget> m_window;
    QSystemTrayIcon *m_tray = nullptr;
};

} // namespace ui
