// One user action's writes as one unit of work, run again whole on an update conflict.
#include "platform/db/UnitOfWork.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>

namespace db {

namespace {

constexpr qint64 kDeadlock = 335544336;       // isc_deadlock
constexpr qint64 kUpdateConflict = 335544451; // isc_update_conflict
constexpr qint64 kLockConflict = 335544345;   // isc_lock_conflict
constexpr qint64 kLockTimeout = 335544510;    // isc_lock_timeout

std::atomic<int> g_lockTimeout{10};
std::atomic<qint64> g_units{0};
std::atomic<qint64> g_retried{0};
std::atomic<qint64> g_longest{0};

void noteDuration(qint64 ms)
{
    qint64 seen = g_longest.load();
    while (ms > seen && !g_longest.compare_exchange_weak(seen, ms)) {
    }
}

// The message the caller shows once the attempts are spent; the engine's codes stay on it.
DatabaseError giveUp(const DatabaseError &e, bool timedOut)
{
    const QString text =
        timedOut
            ? QStringLiteral("Outro terminal está usando os mesmos registros há mais de %1 segundos. A operação foi desfeita; "
                             "tente novamente.")
                  .arg(lockTimeoutSeconds())
            : QStringLiteral("Outros terminais alteraram os mesmos registros ao mesmo tempo (%1 tentativas). A operação foi "
                             "desfeita; tente novamente.")
                  .arg(kConflictAttempts);
    return DatabaseError(text, e.gdsCodes(), e.sqlState());
}

} // namespace

bool isUpdateConflict(const DatabaseError &e)
{
    return !isLockTimeout(e) && (e.hasCode(kUpdateConflict) || e.hasCode(kDeadlock) || e.hasCode(kLockConflict));
}

bool isLockTimeout(const DatabaseError &e)
{
    return e.hasCode(kLockTimeout);
}

void setLockTimeoutSeconds(int seconds)
{
    g_lockTimeout = std::max(0, seconds);
}

int lockTimeoutSeconds()
{
    return g_lockTimeout;
}

void unitOfWork(Connection &connection, const std::function<void()> &work, std::source_location where)
{
    if (connection.insideGuard()) {
        // A part of the guard's unit that runs: its owner commits, or runs the whole again.
        Transaction part(connection, Transaction::Mode::Savepoint, where);
        work();
        part.commit();
        return;
    }
    if (connection.hasPendingWork()) {
        // Writes of the caller's are pending, which a run again could not repeat: one run under
        // a savepoint, then everything committed, as the callers that commit explicitly expect.
        {
            Transaction part(connection, Transaction::Mode::Savepoint, where);
            work();
            part.commit();
        }
        connection.commit();
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (int conflicts = 0, timeouts = 0;;) {
        QElapsedTimer attempt;
        attempt.start();
        try {
            Transaction unit(connection, Transaction::Mode::Unit, where);
            work();
            unit.commit();
            ++g_units;
            noteDuration(elapsed.elapsed());
            return;
        } catch (const DatabaseError &e) {
            // The guard has rolled everything back.
            if (!isUpdateConflict(e) && !isLockTimeout(e))
                throw;
            // A wait on a row that ran out reads as an update conflict too (the engine gives the
            // same codes): a try that waited about the whole time-out (the engine counts it in
            // whole seconds) met a terminal that still holds the row, not one that has committed.
            const int timeout = lockTimeoutSeconds();
            const bool timedOut =
                isLockTimeout(e) || (timeout > 0 && attempt.elapsed() >= qint64(std::max(timeout - 1, 0)) * 1000);
            const bool lastTry = timedOut ? ++timeouts >= kLockTimeoutAttempts : ++conflicts >= kConflictAttempts;
            if (lastTry) {
                noteDuration(elapsed.elapsed());
                throw giveUp(e, timedOut);
            }
            ++g_retried;
        }
    }
}

void commitOutsideGuard(Connection &connection)
{
    if (!connection.insideGuard())
        connection.commit();
}

UnitOfWorkFigures unitOfWorkFigures()
{
    return {g_units.load(), g_retried.load(), g_longest.load()};
}

} // namespace db
