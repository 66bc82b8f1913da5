// Input idle time through an application-wide event filter.
#include "platform/os/InputIdle.h"

#include "platform/base/Clock.h"

#include <QCoreApplication>
#include <QEvent>

namespace os {

InputIdle::InputIdle() { touch(); }

qint64 InputIdle::msecsSinceLastInput() const { return m_last.msecsTo(base::Clock::now()); }

void InputIdle::touch() { m_last = base::Clock::now(); }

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
        touch();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace os
