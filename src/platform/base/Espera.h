// Waiting on the platform clock: a polling loop waits through here, so that a test that fixed the
// clock (base::ClockOverride) sees the time move on and never sleeps.
#pragma once

#include <QtGlobal>

namespace base {

// Waits `milliseconds`; while a ClockOverride is alive its fixed time moves on by that much instead.
void esperar(qint64 milliseconds);

} // namespace base
