// The expressions of report templates: [dataset."FIELD"], variables, arithmetic, IIF, SUM/COUNT,
// Page#, TotalPages#, Date. Parsed once into a tree, evaluated per band print.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

enum class Special { Page, TotalPages, Line, Date, Time, Now };

struct Node {
    enum class Kind { Literal, Field, Variable, Special, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    QVariant value;     // literal value; Special as int
    QString name;       // dataset (Field), variable, operator, function, aggregate function
    QString detail;     // field name (Field), band name (Aggregate)
    int flags = 0;      // aggregate flags: 2 = running total that is never reset
    std::vector<NodePtr> args;
};

// Answers what an expression asks of the report being prepared.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    virtual QVariant field(const QString &dataSet, const QString &field) = 0;
    virtual std::optional<QVariant> variable(const QString &name) = 0;
    virtual QVariant aggregate(const Node &node) = 0;
    virtual QVariant special(Special which) = 0;
};

// Parses one expression; nullptr when the text is not an expression this engine reads.
NodePtr parseExpression(const QString &text);
QVariant evaluate(const Node &node, ExpressionContext &context);
// Calls `visit` for every node of the tree, parents first.
void forEachNode(const NodePtr &node, const std::function<void(const Node &)> &visit);

// A memo's text split into literal pieces and expressions.
struct MemoSegment {
    QString text;     // literal text, or the expression's source when `node` is null
    NodePtr node;     // the parsed expression; null for literal text
    bool expression = false;
};
std::vector<MemoSegment> parseMemoText(const QString &text, const QString &open, const QString &close);

// The marker written for TotalPages# while pages are still being laid out; replaced when drawn.
inline QString totalPagesMarker() { return QStringLiteral("\uE000TP\uE000"); }

} // namespace report
