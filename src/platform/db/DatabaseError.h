// The exception of the dataset layer: the database's own message with its error codes.
#pragma once

#include "platform/base/Error.h"

#include <QList>
#include <QString>

namespace db {

// Raised for every failure of the database or of the dataset layer. message() is the
// text the user sees (the database's own text for engine errors); the codes let callers
// branch on the kind of failure without parsing text.
class DatabaseError : public base::Error {
public:
    explicit DatabaseError(const QString &message, QList<qint64> gdsCodes = {}, QString sqlState = {})
        : base::Error(message), m_gdsCodes(std::move(gdsCodes)), m_sqlState(std::move(sqlState)) {}

    // The first engine code of the status (for Firebird the ISC/GDS number); 0 when the
    // error did not come from the engine.
    qint64 gdsCode() const { return m_gdsCodes.isEmpty() ? 0 : m_gdsCodes.first(); }
    // Every engine code of the status, outermost first.
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    bool hasCode(qint64 code) const { return m_gdsCodes.contains(code); }
    // The five-character SQLSTATE ("23000", "42S02", ...); empty when unknown.
    const QString &sqlState() const { return m_sqlState; }

    bool isTableUnknown() const;
    bool isColumnUnknown() const;
    // A primary-key or unique-constraint violation.
    bool isKeyViolation() const;
    bool isForeignKeyViolation() const;
    // The connection to the database was lost (network, shutdown, attachment killed).
    bool isConnectionLost() const;

private:
    QList<qint64> m_gdsCodes;
    QString m_sqlState;
};

// A failed statement of a script run in stop-at-first-error mode.
class ScriptError : public DatabaseError {
public:
    ScriptError(const DatabaseError &cause, QString statement, int line)
        : DatabaseError(cause), m_statement(std::move(statement)), m_line(line) {}
    const QString &statement() const { return m_statement; }
    // First line of the statement in the script, counted from 1.
    int line() const { return m_line; }

private:
    QString m_statement;
    int m_line = 0;
};

} // namespace db
