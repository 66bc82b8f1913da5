// Keys numbered as the column's maximum plus one or by a sequence, with the insert that retries on a
// taken key.
#include "platform/db/NextKey.h"

#include "platform/db/Value.h"

#include <utility>

namespace db {

namespace {

int integerOf(Connection &connection, const QString &sql, const std::vector<ParamValue> &params = {})
{
    std::vector<Row> rows;
    connection.run(sql, params, &rows);
    return rows.empty() || rows.front().empty() ? 0 : rows.front().front().toInt(); // null reads as 0
}

// Moves the sequence up to the column's largest key when it is behind; never back, since numbers
// above the visible maximum may belong to inserts not yet committed.
void catchUp(Connection &connection, const NumberedKey &key)
{
    const int largest = integerOf(connection, QStringLiteral("SELECT MAX(") + key.column + QStringLiteral(") FROM ") + key.table);
    const int current = integerOf(connection, QStringLiteral("SELECT GEN_ID(") + key.sequence + QStringLiteral(", 0) FROM RDB$DATABASE"));
    if (largest > current)
        integerOf(connection, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(key.sequence).arg(largest - current));
}

} // namespace

int nextKey(Connection &connection, const NumberedKey &key)
{
    if (!key.sequence.isEmpty())
        return integerOf(connection, QStringLiteral("SELECT GEN_ID(") + key.sequence + QStringLiteral(", 1) FROM RDB$DATABASE"));
    QString sql = QStringLiteral("SELECT MAX(") + key.column + QStringLiteral(")MAIOR FROM ") + key.table;
    std::vector<ParamValue> params;
    if (!key.parentColumn.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + key.parentColumn + QStringLiteral("=?");
        params.push_back(value::paramFrom(key.parentValue));
    }
    return integerOf(connection, sql, params) + 1; // nothing numbered yet: 1
}

void retryOnKeyViolation(Connection &connection, const std::function<void()> &attempt,
                         const std::function<bool()> &mayRetry)
{
    const bool startsClean = !connection.hasPendingWork();
    for (int tried = 1;; ++tried) {
        try {
            if (startsClean) {
                attempt();
            } else {
                // A refused try gives back everything it took (a number claimed, a row written
                // before the refused one), so that no later try keeps a claim another
                // connection waits on.
                Savepoint own(connection);
                attempt();
                own.commit();
            }
            return;
        } catch (const DatabaseError &e) {
            if (!e.isKeyViolation() || tried == kKeyAttempts || (mayRetry && !mayRetry()))
                throw;
            if (startsClean)
                connection.restartTransaction();
        }
    }
}

int insertWithNextKey(Connection &connection, const NumberedKey &key, const std::function<void(int key)> &insert)
{
    int used = 0;
    int refused = 0;
    bool again = false;
    retryOnKeyViolation(
        connection,
        [&] {
            if (std::exchange(again, true) && !key.sequence.isEmpty())
                catchUp(connection, key);
            used = nextKey(connection, key);
            Savepoint attempt(connection); // a refused try leaves nothing; the caller's other work stays
            insert(used);
            attempt.commit();
        },
        [&] {
            // The insert waits for the transaction holding the number, so a violation of the
            // numbered key means that number is now committed and the next try gets a higher one.
            // The same number refused twice means the violation lies in another unique column,
            // which no retry mends.
            const bool moved = used > refused;
            refused = used;
            return moved;
        });
    return used;
}

} // namespace db
