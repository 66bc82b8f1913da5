// Keys numbered as the column's maximum plus one, or by a sequence where the number means nothing
// beyond the row: taken inside the inserting transaction and tried again with the next number
// when another connection took it first.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace db {

// The column a key is numbered in, over the whole table or within one parent row (the items of
// one document). The names are written in the program, never taken from input; the parent value
// is always bound.
struct NumberedKey {
    QString table;
    QString column;
    QString parentColumn; // empty: the whole table
    QVariant parentValue;
    // When set (whole-table keys only), numbers come from this sequence: no scan of the table and
    // no two connections ever given the same number. The schema seeds it from the column's maximum.
    QString sequence;
};

// How many times a write that met a taken key is tried before its error reaches the caller: a
// violation that is not about the numbered key (another unique column) must not loop forever.
// Each lost race means another connection committed a row, so a writer loses at most as many
// races in a row as the others insert meanwhile: the bound sits far above what a shop's terminals
// insert at once, so that a slow terminal never gives up while the others keep winning.
inline constexpr int kKeyAttempts = 1000;

// The column's maximum plus one as this connection sees it (what others committed and its own
// pending writes), 1 for an empty table or parent; or the sequence's next number when the key
// has one. Runs on a statement of its own.
int nextKey(Connection &connection, const NumberedKey &key);

// Runs `attempt` on `connection` and runs it again while it fails on a key violation and
// `mayRetry` (when given) agrees, at most kKeyAttempts times; any other error, or the last
// violation, reaches the caller.
//
// A refused insert must not share its transaction with the insert that follows it: under
// concurrent writers the embedded engine (Firebird 3) was seen to drop that later row at commit
// without an error, once the refused one had been undone in the same transaction. So when the
// caller had written nothing before the first try (also under a guard that has written nothing
// yet), a refused try rolls the whole transaction back and the next one starts clean, for the
// same guard. Inside the caller's pending writes that is impossible; each try then runs under a
// savepoint of its own, so a refused try gives back all it wrote, the caller's earlier work stays.
void retryOnKeyViolation(Connection &connection, const std::function<void()> &attempt,
                         const std::function<bool()> &mayRetry = {});

// Inserts a row whose key is the next number: `insert` runs with it under a savepoint of its own
// inside the caller's transaction. Two connections that read the same maximum try the same key;
// the unique key refuses the second insert once the first commits (the transaction waits on the
// lock), that try alone is undone, and the next maximum is higher. Returns the key used; nothing
// is committed: the caller commits, as after any insert. With a sequence, a refused number (a
// writer that numbers by the maximum took it) moves the sequence up to the column's maximum.
int insertWithNextKey(Connection &connection, const NumberedKey &key, const std::function<void(int key)> &insert);

} // namespace db
