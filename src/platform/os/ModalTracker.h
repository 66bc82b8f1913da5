// Application-wide notice of the outermost modal dialog starting and ending.
#pragma once

#include <QObject>

namespace os {

// Every modal showing calls enter() before it shows and leave() after it ends (ModalScope
// does both); started() fires only when the first level opens and ended() when the last
// closes, so nested dialogs give one pair (the backdrop of the back office hangs on it).
class ModalTracker : public QObject {
    Q_OBJECT
public:
    static ModalTracker &instance();

    void enter();
    void leave();
    int depth() const { return m_depth; }

signals:
    void started();
    void ended();

private:
    ModalTracker() = default;
    int m_depth = 0;
};

// RAII pair of enter()/leave(), also when the modal showing throws.
class ModalScope {
public:
    ModalScope() { ModalTracker::instance().enter(); }
    ~ModalScope() { ModalTracker::instance().leave(); }
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

} // namespace os
