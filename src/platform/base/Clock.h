// The one source of "now" and of random numbers, so that tests can fix both.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>

namespace base {

class Clock {
public:
    // Local date and time; the fixed time of a ClockOverride while one is alive.
    static QDateTime now();
    static QDate today();
    // A number between low and high, both included (given in either order).
    static int randomInt(int low, int high);
    // `count` random bytes from the system's secure source (or the override's seeded one).
    static QByteArray randomBytes(int count);
};

// For tests: fixes now() at `fixed` (moved on only by set/advance) and makes the random source
// repeat from `seed`, until the guard is destroyed; guards nest and restore the previous state.
class ClockOverride {
public:
    explicit ClockOverride(const QDateTime &fixed, quint32 seed = 1);
    ~ClockOverride();
    ClockOverride(const ClockOverride &) = delete;
    ClockOverride &operator=(const ClockOverride &) = delete;

    void set(const QDateTime &value);
    void advance(qint64 milliseconds);

    struct State; // defined in Clock.cpp

private:
    State *m_previous;
    State *m_state;
};

} // namespace base
