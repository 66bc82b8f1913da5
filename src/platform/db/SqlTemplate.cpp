// List templates: marker comments replaced by clauses with bound parameters.
#include "platform/db/SqlTemplate.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace db {

// Builds filter clauses that carry their text and parameter values together, and puts them into a
// statement in place of marker comments. Clauses are joined with + or +=, and likeOnIndex makes
// one for a pattern search. applyTemplate expands the text first, then binds the values, so the
// two travel apart until the query holds both.
Clause &Clause::operator+=(const Clause &other)
{
    text += other.text;
    // A name present in both clauses keeps the value of the right-hand one.
    for (auto it = other.params.constBegin(); it != other.params.constEnd(); ++it)
        params.insert(it.key(), it.value());
    return *this;
}

Clause operator+(Clause a, const Clause &b)
{
    return a += b;
}

Clause likeOnIndex(const QString &column, const QString &param, const QString &pattern)
{
    // "CAN%" gives 3 fixed characters and needs STARTING WITH alone. "CA%N" gives 2 and keeps the
    // LIKE. "CAN" keeps it too, as the prefix test would also accept "CANO".
    qsizetype fixed = 0;
    while (fixed < pattern.size() && pattern.at(fixed) != u'%' && pattern.at(fixed) != u'_')
        ++fixed;
    if (fixed == 0)
        return Clause(column + QStringLiteral(" like :") + param, {{param, pattern}});
    const QString start = param + QStringLiteral("_INICIO");
    Clause c(column + QStringLiteral(" starting with :") + start, {{start, pattern.left(fixed)}});
    if (QStringView(pattern).sliced(fixed) != u"%") {
        c.text = QLatin1Char('(') + c.text + QStringLiteral(" and ") + column + QStringLiteral(" like :") + param + QLatin1Char(')');
        c.params.insert(param, pattern);
    }
    return c;
}

namespace {
void checkClause(const QString &marker, const Clause &clause)
{
    // Only the text is tested, so parameter values may hold these characters.
    for (const char *bad : {"'", "\"", ";", "--", "/*"}) {
        if (clause.text.contains(QLatin1String(bad)))
            throw DatabaseError(QStringLiteral("Cláusula de /*%1*/ recusada: valores devem ir em parâmetros (%2).")
                                    .arg(marker, clause.text.trimmed()));
    }
}
} // namespace

QString expandTemplate(const QString &sqlTemplate, const std::map<QString, Clause> &clauses)
{
    QString sql = sqlTemplate;
    for (const auto &[marker, clause] : clauses) {
        checkClause(marker, clause);
        sql.replace(QLatin1String("/*") + marker + QLatin1String("*/"), QLatin1Char(' ') + clause.text + QLatin1Char(' '),
                    Qt::CaseInsensitive);
    }
    return sql;
}

void applyTemplate(Query &query, const QString &sqlTemplate, const std::map<QString, Clause> &clauses)
{
    query.close();
    query.setSql(expandTemplate(sqlTemplate, clauses));
    for (const auto &[marker, clause] : clauses) {
        for (auto it = clause.params.constBegin(); it != clause.params.constEnd(); ++it)
            query.paramByName(it.key()).setValue(it.value());
    }
}

} // namespace db
