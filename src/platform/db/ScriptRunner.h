// Runs SQL scripts: splits at the terminator in force (SET TERM), keeps procedural bodies whole,
// stops at the first error or skips failing statements, commits per statement when asked.
#pragma once

#include "platform/db/Connection.h"

#include <vector>

namespace db {

struct ScriptStatement {
    QString text;
    int line = 0; // first line in the script, from 1
};

struct ScriptFailure {
    int index = 0; // position among the script's statements, from 1
    int line = 0;
    QString statement;
    QString message;
    qint64 gdsCode = 0;
};

struct ScriptResult {
    int executed = 0; // statements that ran without error
    std::vector<ScriptFailure> failures;
    bool ok() const { return failures.empty(); }
};

class ScriptRunner {
public:
    enum class ErrorMode { StopAtFirstError, SkipAndContinue };

    explicit ScriptRunner(Connection &connection) : m_connection(connection) {}
    void setErrorMode(ErrorMode mode) { m_mode = mode; }
    // Commit after every statement that succeeded (otherwise the work stays pending for the caller).
    void setCommitEach(bool on) { m_commitEach = on; }
    // Commit after each DDL statement (on by default, as isql does): the engine does not let a
    // statement use a table or column created in the same, uncommitted transaction.
    void setAutoDdl(bool on) { m_autoDdl = on; }

    // Stop mode throws ScriptError for the failing statement (those before it have run);
    // skip mode reports every failure in the result and runs the rest.
    ScriptResult run(const QString &script);

    // The statements of a script: "SET TERM" changes the terminator (and is not a statement);
    // with ";" in force, a trigger, procedure, function or EXECUTE BLOCK body ends only after
    // its last END. Strings, quoted names and comments are never split.
    static std::vector<ScriptStatement> split(const QString &script);

private:
    void execute(const QString &statement);

    Connection &m_connection;
    ErrorMode m_mode = ErrorMode::StopAtFirstError;
    bool m_commitEach = false;
    bool m_autoDdl = true;
};

} // namespace db
