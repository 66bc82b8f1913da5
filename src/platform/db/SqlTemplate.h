// List templates: the marker comments /*where*/, /*where1*/ and /*ordem*/ replaced by clauses
// whose values are always bound parameters.
#pragma once

#include <QString>
#include <QVariantMap>

#include <map>

namespace db {

class Query;

// A filter or order clause: text with ":NAME" parameters and their values. Its text is fixed
// by the program (names, keywords, operators); a value never goes into it.
struct Clause {
    QString text;
    QVariantMap params;

    Clause() = default;
    Clause(const char *t) : text(QString::fromUtf8(t)) {}
    Clause(QString t, QVariantMap p = {}) : text(std::move(t)), params(std::move(p)) {}
    Clause &operator+=(const Clause &other);
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};
Clause operator+(Clause a, const Clause &b);

// The template with every "/*<marker>*/" of `clauses` (keys "where", "where1", "ordem")
// replaced by the clause text. Refuses a clause holding a quoted literal, a comment or ';':
// values belong in parameters.
QString expandTemplate(const QString &sqlTemplate, const std::map<QString, Clause> &clauses);

// Closes the query, sets its statement from the template and binds the clauses' parameters.
void applyTemplate(Query &query, const QString &sqlTemplate, const std::map<QString, Clause> &clauses);

} // namespace db
