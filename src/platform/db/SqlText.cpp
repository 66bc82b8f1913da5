// Scanning SQL text for named parameters, outside strings, quoted names and comments.
#include "platform/db/SqlText.h"

namespace db::sqltext {

namespace {

// Separates the code of an SQL text from its strings, quoted names and comments, without parsing
// the grammar. skipLength measures one such piece, and forEachCode uses it to report the stretches
// between them. firstWords and parseParams work on those stretches, so quoted or commented text
// cannot pass for a keyword or a parameter.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

qsizetype skipLength(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    // At the last character this is a null QChar, so the two-character tests need no bounds check.
    const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s.at(j) == c) {
                // 'a''b' is one string of length 6: the doubled quote does not close it.
                if (j + 1 < s.size() && s.at(j + 1) == c) { // a doubled quote stays inside
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return s.size() - i;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // The line break is left out of the comment, so it still separates words and callers can
        // count it.
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return (end < 0 ? s.size() : end) - i;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return (end < 0 ? s.size() : end + 2) - i;
    }
    return 0;
}

void forEachCode(const QString &sql, const std::function<void(qsizetype, qsizetype)> &code)
{
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skip = skipLength(sql, i);
        if (skip == 0) {
            ++i;
            continue;
        }
        if (i > start)
            code(start, i);
        i += skip;
        start = i;
    }
    if (start < sql.size())
        code(start, sql.size());
}

QString firstWords(const QString &sql, int count)
{
    QStringList words;
    forEachCode(sql, [&](qsizetype from, qsizetype to) {
        // The walk cannot be stopped early, so later stretches are ignored once enough words are
        // found.
        if (words.size() >= count)
            return;
        // Words are cut at blanks only, so punctuation stays attached: "EXECUTE BLOCK(" keeps its
        // bracket, which parseParams tests for.
        const QStringList parts = sql.mid(from, to - from).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &p : parts) {
            if (words.size() < count)
                words.append(p.toUpper());
        }
    });
    return words.join(QLatin1Char(' '));
}

bool isDdl(const QString &sql)
{
    static const QStringList ddl{QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                 QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
                                 QStringLiteral("GRANT"), QStringLiteral("REVOKE")};
    return ddl.contains(firstWords(sql, 1));
}

Parsed parseParams(const QString &sql)
{
    Parsed out;
    const QString head = firstWords(sql, 2);
    if (head.startsWith(QLatin1String("CREATE ")) || head.startsWith(QLatin1String("ALTER "))
        || head.startsWith(QLatin1String("RECREATE ")) || head == QLatin1String("EXECUTE BLOCK")
        || head.startsWith(QLatin1String("EXECUTE BLOCK("))) {
        out.sql = sql;
        return out;
    }
    qsizetype copied = 0;
    forEachCode(sql, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i + 1 < to; ++i) {
            if (sql.at(i) != QLatin1Char(':') || !isNameStart(sql.at(i + 1)))
                continue;
            qsizetype end = i + 1;
            while (end < to && isNameChar(sql.at(end)))
                ++end;
            // Copying from the last parameter's end carries skipped strings and comments over
            // unchanged. "A = :ID OR B = :ID" becomes "A = ? OR B = ?" with the names ID, ID.
            out.sql += QStringView(sql).mid(copied, i - copied);
            out.sql += QLatin1Char('?');
            out.names.append(sql.mid(i + 1, end - i - 1).toUpper());
            copied = end;
            // The loop's own ++i then lands on the first character after the name.
            i = end - 1;
        }
    });
    out.sql += QStringView(sql).mid(copied);
    return out;
}

} // namespace db::sqltext
