// One user action's writes as one unit of work, run again whole when another connection changed
// the same rows at the same moment.
#pragma once

#include "platform/db/Connection.h"

#include <QtGlobal>

#include <functional>
#include <source_location>

namespace db {

// How many times a unit of work is run before an update conflict reaches its caller. Each
// conflict means another terminal committed a change of the same row meanwhile, so a unit loses
// only as often as others finish theirs over the same rows; a bound keeps a unit that always
// meets the same conflict from looping.
inline constexpr int kConflictAttempts = 25;
// How many lock time-outs in a row a unit of work takes before it gives up: each one already
// waited the connection's whole lock time-out on another terminal that holds the row.
inline constexpr int kLockTimeoutAttempts = 2;

// Another connection changed the same row and committed while this statement waited on it (the
// engine's "deadlock / update conflicts with concurrent update"): the statement was undone, and
// the same work run again from its start sees the other's change.
bool isUpdateConflict(const DatabaseError &e);
// A wait on another connection's lock ran past the lock time-out, as the engine says it for
// locks other than rows' (a wait on a row that runs out reads as an update conflict).
bool isLockTimeout(const DatabaseError &e);

// How long a write waits on a row or key that another connection holds, in seconds, before its
// statement fails with a lock time-out (0: as long as the other holds it). Two terminals can hold
// what the other waits for, so by default no wait is left without an end. Read by the
// transactions that start after it is set; the whole process shares it.
void setLockTimeoutSeconds(int seconds);
int lockTimeoutSeconds();

// Runs `work` as one unit of work on `connection`.
//
// Where nothing is pending, the unit owns the transaction: it begins it, runs `work` and commits
// once at the end. When a statement meets an update conflict or a lock time-out, everything the unit did
// is rolled back and `work` runs again from its start, so that its reads see what the other
// terminal committed; after the last attempt the error reaches the caller with a message in
// Portuguese (never the engine's text), the work rolled back. Inside the unit a commit or
// rollback of the whole transaction is refused (as inside every guard): `work` reads what it
// needs afresh on each run and keeps nothing of an earlier one.
//
// Inside an open guard (a running unit or a Transaction), a unit is a part of it: it runs once
// under a savepoint, and the guard's owner commits or runs the whole again. Over writes of the caller's already pending, which a second run
// could not repeat, it runs once under a savepoint and then commits them with its own, as the
// callers that commit explicitly expect.
// `where` names the unit in the error a commit inside it raises.
void unitOfWork(Connection &connection, const std::function<void()> &work,
                std::source_location where = std::source_location::current());

// The end of a dataset's save (its afterPost or afterDelete): outside every guard the row is
// committed at once, as the programs store a single row; inside a guard it joins the guard's unit,
// whose owner commits it with the rest.
void commitOutsideGuard(Connection &connection);

// Figures of this process's units of work, for the benchmarks and tools that run many at once.
struct UnitOfWorkFigures {
    qint64 units = 0;           // units that owned their transaction and committed
    qint64 conflictsRetried = 0; // runs undone and started again after a conflict or lock time-out
    qint64 longestMs = 0;       // the longest unit, from its first start to its commit
};
UnitOfWorkFigures unitOfWorkFigures();

} // namespace db
