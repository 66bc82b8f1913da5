// System clock and random source, or the fixed ones a test installed.
#include "platform/base/Clock.h"
#include "platform/base/Espera.h"

#include <QRandomGenerator>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace base {

// Serves time, random numbers and waits from the system, or from the State that `g_override`
// points to. One mutex guards both the pointer and the State's contents. Each ClockOverride
// remembers the pointer it replaced, so guards must be destroyed in reverse order of creation.
struct ClockOverride::State {
    QDateTime now;
    QRandomGenerator random;
};

namespace {

// Background threads ask for "now" too, so the override pointer is read under a lock.
std::mutex g_mutex;
ClockOverride::State *g_override = nullptr;

} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(g_mutex);
    return g_override ? g_override->now : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

int Clock::randomInt(int low, int high)
{
    if (high < low)
        std::swap(low, high);
    std::lock_guard lock(g_mutex);
    QRandomGenerator *gen = g_override ? &g_override->random : QRandomGenerator::system();
    // bounded() excludes its upper end, hence the + 1, done in 64 bits so that a `high` of INT_MAX
    // does not overflow.
    return int(gen->bounded(qint64(low), qint64(high) + 1));
}

QByteArray Clock::randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    std::lock_guard lock(g_mutex);
    QRandomGenerator *gen = g_override ? &g_override->random : QRandomGenerator::system();
    for (char &byte : out)
        byte = char(gen->bounded(256));
    return out;
}

void esperar(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    {
        std::lock_guard lock(g_mutex);
        if (g_override) {
            // Under an override nobody sleeps: a wait of 3000 moves the fixed time on by three
            // seconds and returns at once.
            g_override->now = g_override->now.addMSecs(milliseconds);
            return;
        }
    }
    // The lock is already released here, so other threads can read the clock during the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ClockOverride::ClockOverride(const QDateTime &fixed, quint32 seed)
    : m_state(new State{fixed, QRandomGenerator(seed)})
{
    std::lock_guard lock(g_mutex);
    m_previous = g_override;
    g_override = m_state;
}

ClockOverride::~ClockOverride()
{
    {
        std::lock_guard lock(g_mutex);
        g_override = m_previous;
    }
    // Deleted only after the pointer was switched under the lock, so no reader still holds this
    // State.
    delete m_state;
}

void ClockOverride::set(const QDateTime &value)
{
    std::lock_guard lock(g_mutex);
    m_state->now = value;
}

void ClockOverride::advance(qint64 milliseconds)
{
    std::lock_guard lock(g_mutex);
    m_state->now = m_state->now.addMSecs(milliseconds);
}

} // namespace base
