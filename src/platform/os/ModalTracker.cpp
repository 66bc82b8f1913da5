// Outermost-modal counting.
#include "platform/os/ModalTracker.h"

namespace os {

ModalTracker &ModalTracker::instance()
{
    static ModalTracker tracker;
    return tracker;
}

void ModalTracker::enter()
{
    if (m_depth++ == 0)
        emit started();
}

void ModalTracker::leave()
{
    // An unmatched leave() is ignored; a depth of -1 would make the next enter() find no zero and
    // skip started().
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        emit ended();
}

} // namespace os
