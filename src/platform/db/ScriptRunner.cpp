// Runs SQL scripts statement by statement.
#include "platform/db/ScriptRunner.h"

#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace db {

namespace {

// Cuts a script into statements and runs them one by one over a Connection. split scans the text
// once, gathering characters until the terminator in force, and asks complete whether a ";"
// belongs to a procedural body. run splits the whole script before the first statement executes,
// then passes each text to execute, which handles commits, rollbacks and isql settings apart from
// ordinary SQL. Failures end the run or gather in the result, according to the error mode.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QStringList codeWords(const QString &text)
{
    QStringList words;
    // Words come from code stretches alone, so an END inside a string or comment cannot upset the
    // depth count in complete.
    sqltext::forEachCode(text, [&](qsizetype from, qsizetype to) {
        qsizetype i = from;
        while (i < to) {
            if (!isNameChar(text.at(i))) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < to && isNameChar(text.at(end)))
                ++end;
            words.append(text.mid(i, end - i).toUpper());
            i = end;
        }
    });
    return words;
}

bool hasBody(const QStringList &w)
{
    // value() gives an empty string past the end, so short statements fail the comparisons without
    // a bounds check.
    auto at = [&](int i) { return w.value(i); };
    int i = 0;
    if (at(0) == QLatin1String("EXECUTE"))
        return at(1) == QLatin1String("BLOCK");
    // The object kind follows the verb: word 3 in CREATE OR ALTER TRIGGER, word 1 in CREATE
    // TRIGGER.
    if (at(0) == QLatin1String("CREATE") && at(1) == QLatin1String("OR") && at(2) == QLatin1String("ALTER"))
        i = 3;
    else if (at(0) == QLatin1String("CREATE") || at(0) == QLatin1String("ALTER") || at(0) == QLatin1String("RECREATE"))
        i = 1;
    else
        return false;
    static const QStringList kinds{QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER"), QStringLiteral("FUNCTION"),
                                   QStringLiteral("PACKAGE")};
    return kinds.contains(at(i));
}

// With ";" as terminator, a procedural statement goes on until the END that closes its body.
bool complete(const QString &statement)
{
    const QStringList words = codeWords(statement);
    if (!hasBody(words))
        return true;
    bool seenAs = false, seenBegin = false;
    int depth = 0;
    // CASE counts because it also closes with END. BEGIN, BEGIN, END, END takes the depth through
    // 1, 2, 1, 0.
    for (const QString &w : words) {
        if (w == QLatin1String("AS"))
            seenAs = true;
        else if (w == QLatin1String("BEGIN") || (seenBegin && w == QLatin1String("CASE")))
            depth += 1, seenBegin = seenBegin || w == QLatin1String("BEGIN");
        else if (w == QLatin1String("END"))
            --depth;
    }
    // Without AS there is no body to wait for, as in ALTER TRIGGER X INACTIVE. After AS, the ";"
    // of a variable declaration does not finish the statement, since no BEGIN has been seen.
    return !seenAs || (seenBegin && depth <= 0);
}

// The statement from its first code character: comments before it are not part of it.
QString withoutLeadingComments(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        const QChar c = text.at(i);
        // skipLength would step over a quoted text as it does a comment, but here a quote is the
        // statement's own beginning.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            break;
        const qsizetype skip = sqltext::skipLength(text, i);
        if (skip == 0)
            break;
        i += skip;
    }
    return text.mid(i).trimmed();
}

} // namespace

std::vector<ScriptStatement> ScriptRunner::split(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<ScriptStatement> out;
    QString term = QStringLiteral(";");
    QString current;
    int line = 1, startLine = 0;
    auto finish = [&] {
        const QString text = withoutLeadingComments(current);
        current.clear();
        if (sqltext::firstWords(text, 1).isEmpty())
            return; // blanks and comments only
        // SET TERM is recognised after its own terminator was found: "SET TERM ^ ;" arrives as
        // "SET TERM ^" and makes "^" the terminator.
        const QRegularExpressionMatch m = setTerm.match(text);
        if (m.hasMatch())
            term = m.captured(1);
        else
            out.push_back({text, startLine});
    };
    bool hasCode = false;
    qsizetype i = 0;
    while (i < script.size()) {
        const qsizetype skip = sqltext::skipLength(script, i);
        if (skip > 0) {
            const QString part = script.mid(i, skip);
            const QChar c = script.at(i);
            // A statement may open with a quote, which the skip branch consumes before the code
            // test below could record its line.
            if (!hasCode && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
                hasCode = true;
                startLine = line;
            }
            // Line breaks inside strings and block comments count too, or later statements would
            // report too low a line.
            line += int(part.count(QLatin1Char('\n')));
            current += part;
            i += skip;
            continue;
        }
        // A terminator other than ";" ends the statement at once, whatever its body. This test
        // comes after the skip, so a terminator within a string or comment is plain text.
        if (QStringView(script).mid(i).startsWith(term, Qt::CaseInsensitive) && (term != QLatin1String(";") || complete(current))) {
            finish();
            hasCode = false;
            i += term.size();
            continue;
        }
        const QChar c = script.at(i);
        if (!c.isSpace() && !hasCode) {
            hasCode = true;
            startLine = line;
        }
        if (c == QLatin1Char('\n'))
            ++line;
        current += c;
        ++i;
    }
    // The last statement needs no terminator.
    finish();
    return out;
}

void ScriptRunner::execute(const QString &statement)
{
    const QString head = sqltext::firstWords(statement, 2);
    if (head == QLatin1String("COMMIT") || head == QLatin1String("COMMIT WORK")) {
        m_connection.commit();
        return;
    }
    if (head == QLatin1String("ROLLBACK") || head == QLatin1String("ROLLBACK WORK")) {
        m_connection.rollback();
        return;
    }
    // isql's own settings mean nothing to the engine.
    if (head == QLatin1String("SET AUTODDL") || head == QLatin1String("SET NAMES") || head == QLatin1String("SET SQL")
        || head == QLatin1String("SET BAIL") || head == QLatin1String("SET ECHO"))
        return;
    m_connection.run(statement, {}, nullptr, nullptr, false);
    if (m_autoDdl && sqltext::isDdl(statement))
        m_connection.commit();
}

ScriptResult ScriptRunner::run(const QString &script)
{
    ScriptResult result;
    m_connection.clearPrepared(); // DDL would find cached statements "in use"
    const std::vector<ScriptStatement> statements = split(script);
    for (size_t k = 0; k < statements.size(); ++k) {
        const ScriptStatement &s = statements[k];
        try {
            execute(s.text);
            // The commit is inside the try: if it throws a DatabaseError, the statement counts as
            // failed and not as executed.
            if (m_commitEach)
                m_connection.commit();
            ++result.executed;
        } catch (const DatabaseError &e) {
            if (m_mode == ErrorMode::StopAtFirstError)
                throw ScriptError(e, s.text, s.line);
            result.failures.push_back({int(k + 1), s.line, s.text, e.message(), e.gdsCode()});
        }
    }
    return result;
}

} // namespace db
