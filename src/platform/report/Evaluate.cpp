// Evaluation of parsed template expressions: operators and the functions templates commonly call.
#include "platform/report/Expression.h"

#include "platform/base/Format.h"
#include "platform/base/Text.h"
#include "platform/report/Value.h"

#include <QDateTime>

#include <cmath>

namespace report {
namespace {

using base::Currency;

// Computes the value of a parsed expression by walking its tree from evaluate(). Fields,
// variables, specials and aggregates are asked of the context, while operators and functions are
// worked out here on the values of their arguments. Arithmetic runs in Currency, and a null
// QVariant stands for no result, as with an unknown function or a zero divisor.
qint64 wholeNumber(const QVariant &v) { return toCurrency(v).trunc(0).raw() / Currency::kScale; }

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }
bool isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    // Both sides must be of a kind to compare as numbers or as dates; any other pair is compared
    // as text, where letter case counts.
    if (isNumeric(a) && isNumeric(b)) {
        const Currency x = toCurrency(a), y = toCurrency(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateLike(a) && isDateLike(b)) {
        // A plain date converts to the start of its day, so it equals a date and time at midnight
        // and is less than any later time that day.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return toText(a).compare(toText(b));
}

QVariant arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    // One text operand is enough to make this a join, so "1" + "2" gives "12", not 3.
    if (op == QLatin1String("+") && (isText(a) || isText(b)))
        return toText(a) + toText(b);
    const Currency x = toCurrency(a), y = toCurrency(b);
    if (op == QLatin1String("+"))
        return fromCurrency(x + y);
    if (op == QLatin1String("-"))
        return fromCurrency(x - y);
    if (op == QLatin1String("*"))
        return fromCurrency(x * y);
    if (y.isZero())
        return QVariant(); // a division by zero prints nothing rather than stopping the report
    if (op == QLatin1String("/"))
        return fromCurrency(x / y);
    // div and mod drop the fractions of both operands first: 7.9 div 2 is 7 / 2 = 3. A divisor
    // such as 0.5 passes the zero test above but becomes 0 here, hence the second test.
    const qint64 xi = wholeNumber(a), yi = wholeNumber(b);
    if (yi == 0)
        return QVariant();
    return QVariant(op == QLatin1String("div") ? xi / yi : xi % yi);
}

QVariant binary(const Node &node, ExpressionContext &ctx)
{
    const QString &op = node.name;
    const QVariant a = evaluate(*node.args[0], ctx);
    // The right side is evaluated only when the left one doesn't settle the result, so its context
    // lookups may not happen at all.
    if (op == QLatin1String("and") && !toBool(a))
        return false;
    if (op == QLatin1String("or") && toBool(a))
        return true;
    const QVariant b = evaluate(*node.args[1], ctx);
    if (op == QLatin1String("and") || op == QLatin1String("or"))
        return toBool(b);
    if (op == QLatin1String("xor"))
        return toBool(a) != toBool(b);
    if (op == QLatin1String("="))
        return compareValues(a, b) == 0;
    if (op == QLatin1String("<>"))
        return compareValues(a, b) != 0;
    if (op == QLatin1String("<"))
        return compareValues(a, b) < 0;
    if (op == QLatin1String(">"))
        return compareValues(a, b) > 0;
    if (op == QLatin1String("<="))
        return compareValues(a, b) <= 0;
    if (op == QLatin1String(">="))
        return compareValues(a, b) >= 0;
    return arithmetic(op, a, b);
}

QVariant dateFormat(const QString &pattern, const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return base::formatDateTime(pattern, v.toDate());
    return base::formatDateTime(pattern, v.toDateTime());
}

QVariant textFunction(const QString &f, const QVariantList &a)
{
    const QString s = toText(a.value(0));
    if (f == QLatin1String("UPPERCASE") || f == QLatin1String("ANSIUPPERCASE"))
        return base::upperCase(s);
    if (f == QLatin1String("LOWERCASE") || f == QLatin1String("ANSILOWERCASE"))
        return s.toLower();
    if (f == QLatin1String("TRIM"))
        return s.trimmed();
    if (f == QLatin1String("LENGTH"))
        return qint64(s.size());
    if (f == QLatin1String("COPY"))
        return base::copy(s, int(wholeNumber(a.value(1))), int(wholeNumber(a.value(2))));
    // The sought text is the first argument and the searched one the second. Positions count from
    // 1: "b" in "abc" is found at index 1 and gives 2, and a miss gives -1 + 1 = 0.
    if (f == QLatin1String("POS"))
        return qint64(toText(a.value(1)).indexOf(s) + 1);
    return QVariant();
}

QVariant numberFunction(const QString &f, const QVariantList &a)
{
    const Currency x = toCurrency(a.value(0));
    // Dividing the raw amount by the scale yields a plain integer: 2.7 becomes 3 here and 2 under
    // TRUNC.
    if (f == QLatin1String("ROUND"))
        return QVariant(qint64(x.round(0).raw() / Currency::kScale));
    if (f == QLatin1String("TRUNC") || f == QLatin1String("INT"))
        return QVariant(wholeNumber(a.value(0)));
    if (f == QLatin1String("ABS"))
        return fromCurrency(x.abs());
    if (f == QLatin1String("INTTOSTR"))
        return base::formatFloat(QStringLiteral("0"), x);
    if (f == QLatin1String("FLOATTOSTR") || f == QLatin1String("CURRTOSTR"))
        return base::formatFloat(QString(), x);
    if (f == QLatin1String("FORMATFLOAT") || f == QLatin1String("FORMATCURR")) {
        const QVariant v = a.value(1);
        // A double is formatted directly, as going through Currency would first cut it to that
        // type's fixed number of decimals.
        return v.typeId() == QMetaType::Double ? base::formatFloat(toText(a.value(0)), v.toDouble())
                                               : base::formatFloat(toText(a.value(0)), toCurrency(v));
    }
    return QVariant();
}

QVariant call(const Node &node, ExpressionContext &ctx)
{
    // Names are compared exactly, so they must arrive in upper case.
    const QString &f = node.name;
    if (f == QLatin1String("IIF")) {
        if (node.args.size() != 3)
            return QVariant();
        // Only the chosen branch is evaluated, which is why IIF is handled before the arguments
        // are collected.
        return evaluate(*node.args[toBool(evaluate(*node.args[0], ctx)) ? 1 : 2], ctx);
    }
    // Reading past the end of this list with value() gives a null QVariant, so a call with too few
    // arguments stays within bounds.
    QVariantList a;
    for (const NodePtr &arg : node.args)
        a.append(evaluate(*arg, ctx));
    if (f == QLatin1String("FORMATDATETIME"))
        return dateFormat(toText(a.value(0)), a.value(1));
    if (f == QLatin1String("DATETOSTR"))
        return dateFormat(QStringLiteral("dd/mm/yyyy"), a.value(0));
    if (f == QLatin1String("TIMETOSTR"))
        return dateFormat(QStringLiteral("hh:nn:ss"), a.value(0));
    if (f == QLatin1String("DATETIMETOSTR") || f == QLatin1String("VARTOSTR"))
        return toText(a.value(0));
    const QVariant text = textFunction(f, a);
    // An invalid result means the name isn't a text function. An empty string is still valid, so
    // TRIM of blanks doesn't fall through to the number functions.
    return text.isValid() ? text : numberFunction(f, a);
}

} // namespace

QVariant evaluate(const Node &node, ExpressionContext &ctx)
{
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.value;
    case Node::Kind::Field:
        return ctx.field(node.name, node.detail);
    case Node::Kind::Variable:
        return ctx.variable(node.name).value_or(QVariant());
    case Node::Kind::Special:
        return ctx.special(Special(node.value.toInt()));
    case Node::Kind::Aggregate:
        // The whole node is passed with its arguments unevaluated, since they have to be worked
        // out by the context and not once here.
        return ctx.aggregate(node);
    case Node::Kind::Call:
        return call(node, ctx);
    case Node::Kind::Binary:
        return binary(node, ctx);
    case Node::Kind::Unary: {
        const QVariant v = evaluate(*node.args[0], ctx);
        if (node.name == QLatin1String("not"))
            return !toBool(v);
        return fromCurrency(-toCurrency(v));
    }
    }
    return QVariant();
}

} // namespace report
