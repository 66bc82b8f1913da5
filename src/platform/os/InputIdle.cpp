// Input idle time through an application-wide event filter.
#include "platform/os/InputIdle.h"

#include <QCoreApplication>
#include <QEvent>

namespace os {

InputIdle::InputIdle() { m_last.start(); }

InputIdle &InputIdle::instance()
{
    static InputIdle watcher;
    static QCoreApplication *watchedApp = nullptr;
    // Installed on the application that exists now (once per application object).
    if (QCoreApplication::instance() && QCoreApplication::instance() != watchedApp) {
        watchedApp = QCoreApplication::instance();
        watchedApp->installEventFilter(&watcher);
    }
    return watcher;
}

bool InputIdle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_last.restart();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace os
