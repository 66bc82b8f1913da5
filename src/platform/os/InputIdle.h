// Time since the user last pressed a key or used the mouse in this program.
#pragma once

#include <QDateTime>
#include <QObject>

namespace os {

// Watches the application's input events (installed once on the application object);
// the terminal's inactivity lock reads the idle time from it.
class InputIdle : public QObject {
    Q_OBJECT
public:
    // The watcher of the running application, installed on first use.
    static InputIdle &instance();

    // Measured on the suite's clock, so that tests can move time on.
    qint64 msecsSinceLastInput() const;
    int secondsSinceLastInput() const { return int(msecsSinceLastInput() / 1000); }
    // Counts as input (a program may call it after an action that is not a key or click).
    void touch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputIdle();
    QDateTime m_last;
};

} // namespace os
