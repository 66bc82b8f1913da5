// Keys numbered as the column's maximum plus one, with the insert that retries on a taken key.
#include "platform/db/NextKey.h"

#include "platform/db/Value.h"

namespace db {

int nextKey(Connection &connection, const NumberedKey &key)
{
    QString sql = QStringLiteral("SELECT MAX(") + key.column + QStringLiteral(")MAIOR FROM ") + key.table;
    std::vector<ParamValue> params;
    if (!key.parentColumn.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + key.parentColumn + QStringLiteral("=?");
        params.push_back(value::paramFrom(key.parentValue));
    }
    std::vector<Row> rows;
    connection.run(sql, params, &rows);
    const QVariant largest = rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
    return largest.toInt() + 1; // a null maximum (nothing numbered yet) reads as 0
}

void retryOnKeyViolation(const std::function<void()> &attempt, const std::function<bool()> &mayRetry)
{
    for (int tried = 1;; ++tried) {
        try {
            attempt();
            return;
        } catch (const DatabaseError &e) {
            if (!e.isKeyViolation() || tried == kKeyAttempts || (mayRetry && !mayRetry()))
                throw;
        }
    }
}

int insertWithNextKey(Connection &connection, const NumberedKey &key, const std::function<void(int key)> &insert)
{
    int used = 0;
    retryOnKeyViolation([&] {
        used = nextKey(connection, key);
        Savepoint attempt(connection); // a refused try leaves nothing; the caller's other work stays
        insert(used);
        attempt.commit();
    });
    return used;
}

} // namespace db
