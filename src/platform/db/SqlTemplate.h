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

// `column LIKE :param` with `pattern` (the user's text with its '%' and '_' wildcards), written so
// that the engine walks the column's index for the pattern's fixed beginning: a pattern bound as a
// parameter gives the engine no beginning to seek, so the whole index was read on every search.
// The characters before the first wildcard go in `column STARTING WITH :param_INICIO`; the LIKE
// stays beside it only when the pattern holds more than one final '%'. A pattern that begins with
// a wildcard (a search anywhere in the text) keeps its LIKE alone. The rows are those of the LIKE.
Clause likeOnIndex(const QString &column, const QString &param, const QString &pattern);

// The rows a search that may match most of a table shows at once (Query::setFirstPage): a short
// text (one letter) matches most products. More than a full-screen grid shows, so the rest is
// read only when the user scrolls past them.
constexpr int kFirstPageRows = 50;

// The template with every "/*<marker>*/" of `clauses` (keys "where", "where1", "ordem")
// replaced by the clause text. Refuses a clause holding a quoted literal, a comment or ';':
// values belong in parameters.
QString expandTemplate(const QString &sqlTemplate, const std::map<QString, Clause> &clauses);

// Closes the query, sets its statement from the template and binds the clauses' parameters.
void applyTemplate(Query &query, const QString &sqlTemplate, const std::map<QString, Clause> &clauses);

} // namespace db
