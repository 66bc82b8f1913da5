// Time since the user last pressed a key or used the mouse in this program.
#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace os {

// Watches the application's input events (installed once on the application object);
// the terminal's inactivity lock reads the idle time from it.
class InputIdle : public QObject {
    Q_OBJECT
public:
    // The watcher of the running application, installed on first use.
    static InputIdle &instance();

    qint64 msecsSinceLastInput() const { return m_last.elapsed(); }
    int secondsSinceLastInput() const { return int(m_last.elapsed() / 1000); }
    // Counts as input (a program may call it after an action that is not a key or click).
    void touch() { m_last.restart(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputIdle();
    QElapsedTimer m_last;
};

} // namespace os
