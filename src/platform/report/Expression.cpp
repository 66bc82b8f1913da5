// Parser of template expressions (a small Pascal-like language) into trees, and memo text splitting.
#include "platform/report/Expression.h"

#include "platform/report/Value.h"

namespace report {
namespace {

// Turns the text of a template expression into a tree of shared, read-only nodes, and cuts memo
// text into literal pieces and such expressions. The parser works by recursive descent: each
// precedence level is a method that calls the next tighter one, from orExpr down to primary, while
// parentheses and call arguments start again at orExpr. These methods share one position in the
// text, m_i, and report failure by throwing, which parseExpression turns into a null tree.
// parseMemoText finds the delimiters first and hands the text between them to parseExpression.
const QStringList &aggregateNames()
{
    static const QStringList names = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                      QStringLiteral("MIN"), QStringLiteral("MAX")};
    return names;
}

// Carries no details, as callers learn only that the text did not parse. It does not derive from
// std::exception, so parseExpression catches it separately.
struct ParseError {};

class Parser {
public:
    explicit Parser(const QString &text) : m_s(text) {}

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        skipSpace();
        // Left-over text is a failure: in `1 2` the tree for 1 is complete, but the 2 has no place
        // in it.
        if (m_i != m_s.size())
            throw ParseError();
        return n;
    }

private:
    // A reference, not a copy: the text must outlive the parser, which holds because
    // parseExpression creates and uses the parser in one statement.
    const QString &m_s;
    qsizetype m_i = 0;

    void skipSpace()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }
    // Gives a null character past the end, so callers can look ahead without checking the length
    // first.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_i + ahead < m_s.size() ? m_s.at(m_i + ahead) : QChar();
    }
    // Matches the characters without looking at what follows them, so a longer operator has to be
    // tried before its own prefix. Leading space is consumed even when the match fails.
    bool eat(const char *op)
    {
        skipSpace();
        const QLatin1String o(op);
        if (m_s.mid(m_i, o.size()) != o)
            return false;
        m_i += o.size();
        return true;
    }
    // A word operator ("and", "div") that is not the start of a longer identifier.
    bool eatWord(const char *word)
    {
        skipSpace();
        const QLatin1String w(word);
        if (m_s.mid(m_i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // `order` starts with `or`, but the `d` that follows makes it a name and not the operator.
        const QChar after = peek(w.size());
        if (after.isLetterOrNumber() || after == u'_')
            return false;
        m_i += w.size();
        return true;
    }

    static NodePtr make(Node n) { return std::make_shared<const Node>(std::move(n)); }
    // Operator chains are bounded too: evaluating a tree recurses once per operator.
    static constexpr int kMaxOperators = 1000;
    // Counts over the whole expression and never goes down. A chain such as 1+1+1 is built in a
    // loop, so the nesting limit does not see it, yet its tree gets one level deeper with each
    // operator.
    int m_operators = 0;

    NodePtr binary(const QString &op, NodePtr l, NodePtr r)
    {
        if (++m_operators > kMaxOperators)
            throw ParseError();
        Node n;
        n.kind = Node::Kind::Binary;
        n.name = op;
        n.args = {std::move(l), std::move(r)};
        return make(std::move(n));
    }

    // Nesting is bounded so that a malformed template cannot exhaust the stack.
    struct Depth {
        // Entering orExpr, notExpr and unary each adds one, so a pair of parentheses costs three:
        // 65 nested pairs reach 198, and a 66th would reach 201 and throw. A throw here skips the
        // destructor, which does not matter because the whole parse is then abandoned.
        explicit Depth(int &d) : depth(d) { if (++depth > kMaxDepth) throw ParseError(); }
        ~Depth() { --depth; }
        int &depth;
    };
    static constexpr int kMaxDepth = 200;
    int m_depth = 0;

    // `or` and `xor` share the loosest level and group from the left, so `a or b and c` becomes
    // or(a, and(b, c)). In each round the new node takes the old l as its left operand.
    NodePtr orExpr()
    {
        const Depth guard(m_depth);
        NodePtr l = andExpr();
        for (;;) {
            if (eatWord("or"))
                l = binary(QStringLiteral("or"), l, andExpr());
            else if (eatWord("xor"))
                l = binary(QStringLiteral("xor"), l, andExpr());
            else
                return l;
        }
    }
    NodePtr andExpr()
    {
        NodePtr l = notExpr();
        while (eatWord("and"))
            l = binary(QStringLiteral("and"), l, notExpr());
        return l;
    }
    // Sits above comparison, so `not a = b` negates the whole comparison.
    NodePtr notExpr()
    {
        const Depth guard(m_depth);
        if (eatWord("not")) {
            Node n;
            n.kind = Node::Kind::Unary;
            n.name = QStringLiteral("not");
            n.args = {notExpr()};
            return make(std::move(n));
        }
        return comparison();
    }
    // Takes at most one comparison: in `a < b < c` the second sign is left over and the parse
    // fails. Comparisons bind tighter than `and`, so `a = 1 and b = 2` needs no parentheses.
    NodePtr comparison()
    {
        NodePtr l = additive();
        // Two-character signs come first, since `<` alone would also match the start of `<=` and
        // leave a stray `=`.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (eat(op))
                return binary(QLatin1String(op), l, additive());
        }
        return l;
    }
    NodePtr additive()
    {
        NodePtr l = multiplicative();
        for (;;) {
            if (eat("+"))
                l = binary(QStringLiteral("+"), l, multiplicative());
            else if (eat("-"))
                l = binary(QStringLiteral("-"), l, multiplicative());
            else
                return l;
        }
    }
    NodePtr multiplicative()
    {
        NodePtr l = unary();
        for (;;) {
            if (eat("*"))
                l = binary(QStringLiteral("*"), l, unary());
            else if (eat("/"))
                l = binary(QStringLiteral("/"), l, unary());
            else if (eatWord("div"))
                l = binary(QStringLiteral("div"), l, unary());
            else if (eatWord("mod"))
                l = binary(QStringLiteral("mod"), l, unary());
            else
                return l;
        }
    }
    // The sign binds tighter than the binary operators: `-2 * 3` is (-2) * 3.
    NodePtr unary()
    {
        const Depth guard(m_depth);
        if (eat("-")) {
            Node n;
            n.kind = Node::Kind::Unary;
            n.name = QStringLiteral("-");
            n.args = {unary()};
            return make(std::move(n));
        }
        // A leading plus changes nothing, so it leaves no node.
        eat("+");
        return primary();
    }

    NodePtr primary()
    {
        skipSpace();
        const QChar c = peek();
        // Empty text and a missing operand, as in `1 +`, both end here.
        if (c.isNull())
            throw ParseError();
        if (c == u'(') {
            ++m_i;
            NodePtr n = orExpr();
            if (!eat(")"))
                throw ParseError();
            return n;
        }
        if (c == u'\'' || c == u'#')
            return stringLiteral();
        if (c.isDigit())
            return numberLiteral();
        // A `<` where an operand is due opens a reference; one that follows an operand has already
        // been taken by comparison().
        if (c == u'<')
            return bracketReference();
        if (c.isLetter() || c == u'_')
            return identifier();
        throw ParseError();
    }

    NodePtr literal(QVariant v)
    {
        Node n;
        n.value = std::move(v);
        return make(std::move(n));
    }

    // 'text' with '' for a quote, joined with #13-style character codes.
    NodePtr stringLiteral()
    {
        QString out;
        // Each round takes one piece, and the pieces must touch: `'It''s'#13#10'x'` gives one
        // literal of It's, a carriage return, a line feed and x.
        for (;;) {
            if (peek() == u'\'') {
                ++m_i;
                for (;;) {
                    if (m_i >= m_s.size())
                        throw ParseError();
                    const QChar ch = m_s.at(m_i++);
                    if (ch == u'\'') {
                        // A quote directly followed by another stands for one quote, which is
                        // still in ch; a single quote ends the piece.
                        if (peek() != u'\'')
                            break;
                        ++m_i;
                    }
                    out += ch;
                }
            } else if (peek() == u'#' && peek(1).isDigit()) {
                ++m_i;
                int code = 0;
                while (peek().isDigit())
                    code = code * 10 + peek().digitValue(), ++m_i;
                out += QChar(code);
            } else {
                return literal(out);
            }
        }
    }

    // Digits alone give a 64-bit integer, while a decimal point switches to the money type. The
    // point is taken only when a digit follows it.
    NodePtr numberLiteral()
    {
        const qsizetype start = m_i;
        while (peek().isDigit() || (peek() == u'.' && peek(1).isDigit()))
            ++m_i;
        const QString digits = m_s.mid(start, m_i - start);
        if (!digits.contains(u'.'))
            return literal(QVariant(digits.toLongLong()));
        return literal(fromCurrency(base::Currency::fromString(digits)));
    }

    QString word()
    {
        const qsizetype start = m_i;
        while (peek().isLetterOrNumber() || peek() == u'_')
            ++m_i;
        // The `#` belongs to the word, so that Page# reaches named() whole.
        if (peek() == u'#')
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    // "FIELD" after a dataset name and a dot.
    QString quotedField()
    {
        if (peek() != u'"')
            return word();
        const qsizetype end = m_s.indexOf(u'"', m_i + 1);
        if (end < 0)
            throw ParseError();
        const QString f = m_s.mid(m_i + 1, end - m_i - 1);
        m_i = end + 1;
        return f;
    }

    // Constants and specials are matched before variables and without regard to case, so the name
    // Date gives the special node even if the template has a variable called that. A Variable node
    // keeps the spelling it was given.
    static NodePtr named(const QString &name)
    {
        static const QHash<QString, Special> specials = {
            {QStringLiteral("page#"), Special::Page}, {QStringLiteral("page"), Special::Page},
            {QStringLiteral("totalpages#"), Special::TotalPages}, {QStringLiteral("totalpages"), Special::TotalPages},
            {QStringLiteral("line#"), Special::Line}, {QStringLiteral("line"), Special::Line},
            {QStringLiteral("date"), Special::Date}, {QStringLiteral("time"), Special::Time},
            {QStringLiteral("now"), Special::Now}};
        Node n;
        const QString lower = name.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
            n.value = lower == QLatin1String("true");
        } else if (specials.contains(lower)) {
            n.kind = Node::Kind::Special;
            n.value = int(specials.value(lower));
        } else {
            n.kind = Node::Kind::Variable;
            n.name = name;
        }
        return make(std::move(n));
    }

    // <dataset."FIELD">, <Variable name>, <Page#>
    NodePtr bracketReference()
    {
        ++m_i;
        const qsizetype end = m_s.indexOf(u'>', m_i);
        if (end < 0)
            throw ParseError();
        const QString inner = m_s.mid(m_i, end - m_i).trimmed();
        m_i = end + 1;
        // For `Orders."ID"` dot is 6 and the size is 11, so the field name is the 2 characters
        // from position 8. Other text, inner spaces included, goes to named() as a single name.
        const qsizetype dot = inner.indexOf(QLatin1String(".\""));
        if (dot > 0 && inner.endsWith(u'"')) {
            Node n;
            n.kind = Node::Kind::Field;
            n.name = inner.left(dot).trimmed();
            n.detail = inner.mid(dot + 2, inner.size() - dot - 3);
            return make(std::move(n));
        }
        return named(inner);
    }

    // A dot makes a field only when it touches the name and a quote or letter follows at once.
    // Space is allowed before the parenthesis of a call.
    NodePtr identifier()
    {
        const QString name = word();
        if (peek() == u'.' && (peek(1) == u'"' || peek(1).isLetter())) {
            ++m_i;
            Node n;
            n.kind = Node::Kind::Field;
            n.name = name;
            n.detail = quotedField();
            return make(std::move(n));
        }
        skipSpace();
        if (peek() != u'(')
            return named(name);
        ++m_i;
        std::vector<NodePtr> args;
        if (!eat(")")) {
            do {
                args.push_back(orExpr());
            } while (eat(","));
            if (!eat(")"))
                throw ParseError();
        }
        // Upper case lets call() compare directly with aggregateNames(), so `sum` and `SUM` are
        // the same function.
        return call(name.toUpper(), std::move(args));
    }

    // SUM(<expr>, Band[, flags]) and COUNT(Band[, flags]) keep the band as a name, not a value.
    static NodePtr call(const QString &name, std::vector<NodePtr> args)
    {
        Node n;
        n.name = name;
        if (!aggregateNames().contains(name)) {
            n.kind = Node::Kind::Call;
            n.args = std::move(args);
            return make(std::move(n));
        }
        n.kind = Node::Kind::Aggregate;
        // In SUM(x, Band1, 2) the band is args[1]: x stays as the only argument, detail becomes
        // Band1 and flags 2. In COUNT(Band1, 2) the band is args[0] and no argument is kept.
        const size_t bandArg = name == QLatin1String("COUNT") ? 0 : 1;
        // The band has to parse as a plain name; a missing band, a string or a field fails the
        // whole expression.
        if (args.size() <= bandArg || args[bandArg]->kind != Node::Kind::Variable)
            throw ParseError();
        n.detail = args[bandArg]->name;
        if (bandArg == 1)
            n.args = {args[0]};
        // The flags are read from the parsed node without evaluating it, so they have to be
        // written as a plain number.
        if (args.size() > bandArg + 1)
            n.flags = args[bandArg + 1]->value.toInt();
        return make(std::move(n));
    }
};

// The end of an expression that starts after `open` at `from`: nested delimiters and quoted
// text are skipped; -1 when it is never closed.
qsizetype closingDelimiter(const QString &text, qsizetype from, const QString &open, const QString &close)
{
    // In `a[b]]` the inner opener raises depth to 1, the first closer lowers it to 0 and the
    // second one is the result. A doubled quote flips `quoted` twice and so leaves it unchanged.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (text.mid(i, close.size()) == close) {
            if (depth == 0)
                return i;
            --depth;
        } else if (text.mid(i, open.size()) == open) {
            ++depth;
        }
    }
    return -1;
}

} // namespace

NodePtr parseExpression(const QString &text)
{
    try {
        return Parser(text).parseAll();
    } catch (const ParseError &) {
        return nullptr;
    } catch (const std::exception &) { // a number the money type cannot hold
        return nullptr;
    }
}

// Accepts null, so a result of parseExpression can be passed on unchecked.
void forEachNode(const NodePtr &node, const std::function<void(const Node &)> &visit)
{
    if (!node)
        return;
    visit(*node);
    for (const NodePtr &arg : node->args)
        forEachNode(arg, visit);
}

std::vector<MemoSegment> parseMemoText(const QString &text, const QString &open, const QString &close)
{
    std::vector<MemoSegment> out;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(open, i);
        const qsizetype end = start < 0 ? -1 : closingDelimiter(text, start + open.size(), open, close);
        // No complete expression follows: the rest of the text, with its unclosed opener if there
        // is one, stays literal.
        if (start < 0 || end < 0) {
            literal += text.mid(i);
            break;
        }
        literal += text.mid(i, start - i);
        if (!literal.isEmpty())
            out.push_back({literal, nullptr, false});
        literal.clear();
        const QString source = text.mid(start + open.size(), end - start - open.size());
        // The node is null when the source does not parse, but the segment still counts as an
        // expression and keeps its source. With square brackets as delimiters, `Total: [x] EUR`
        // gives a literal, an expression and a literal.
        out.push_back({source, parseExpression(source), true});
        i = end + close.size();
    }
    if (!literal.isEmpty())
        out.push_back({literal, nullptr, false});
    return out;
}

} // namespace report
