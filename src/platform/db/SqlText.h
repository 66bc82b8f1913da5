// Scanning SQL text: named parameters and the marker comments of list templates.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace db::sqltext {

// The statement with every ":NAME" outside strings, quoted names and comments replaced by
// "?", and the names in order of appearance (upper case; a name may repeat). Procedural
// statements (EXECUTE BLOCK, CREATE/ALTER/RECREATE ...) are left as they are: their ":NAME"
// are the block's own variables.
struct Parsed {
    QString sql;
    QStringList names;
};
Parsed parseParams(const QString &sql);

// Walks `sql` and calls `code(from, to)` for each stretch outside strings, quoted names and
// comments. The one scanner for parameters, markers and the script splitter.
void forEachCode(const QString &sql, const std::function<void(qsizetype from, qsizetype to)> &code);

// Length of the string, quoted name or comment starting at `i`, or 0 when none starts there.
qsizetype skipLength(const QString &sql, qsizetype i);

// A statement that changes the schema (CREATE, ALTER, DROP, RECREATE, DECLARE, COMMENT, GRANT,
// REVOKE).
bool isDdl(const QString &sql);

// The first word of a statement after blanks and comments, upper case.
QString firstWords(const QString &sql, int count);

} // namespace db::sqltext
