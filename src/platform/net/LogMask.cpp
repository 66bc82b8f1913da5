// Masking of secrets in log text: credentials headers, secret-named fields and known values.
#include "platform/net/LogMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace net {

namespace {

// Name fragments that mark a credential; matched case-insensitively inside the name.
const char *const kSecretFragments[] = {
    "authorization", "secret", "password", "passwd", "senha", "token",
    "client_id",     "app-key", "app_key", "api-key", "api_key", "apikey", "cookie",
};

// Each match of `pattern` that `masked` accepts gets its capture `group` replaced by `by`.
QString replaceCaptured(const QString &text, const QRegularExpression &pattern,
                        const std::function<bool(const QRegularExpressionMatch &)> &masked, int group,
                        const QString &by)
{
    QString result;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!masked(m))
            continue;
        result += text.mid(last, m.capturedStart(group) - last) + by;
        last = m.capturedEnd(group);
    }
    return result + text.mid(last);
}

// A value as a JSON string's content: as Qt writes it, with every non-ASCII character as
// \uXXXX (lower- and upper-case digits), and each with the slash written "\/".
QStringList jsonForms(const QString &value)
{
    QString qt = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    qt = qt.mid(2, qt.size() - 4); // ["..."]
    QStringList forms{qt};
    for (const bool upper : {false, true}) {
        QString ascii;
        for (const QChar c : qt) {
            if (c.unicode() < 32 || c.unicode() > 127) {
                const QString hex = QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                ascii += QLatin1String("\\u") + (upper ? hex.toUpper() : hex);
            } else {
                ascii += c;
            }
        }
        forms << ascii;
    }
    for (qsizetype i = 0, n = forms.size(); i < n; ++i)
        forms << QString(forms.at(i)).replace(u'/', QLatin1String("\\/"));
    return forms;
}

// A value URL-encoded: upper- and lower-case hexadecimal, blanks as %20 or '+'.
QStringList urlForms(const QString &value)
{
    const QString upper = QString::fromLatin1(QUrl::toPercentEncoding(value));
    QString lower = upper;
    for (qsizetype i = lower.indexOf(u'%'); i >= 0 && i + 2 < lower.size(); i = lower.indexOf(u'%', i + 1)) {
        lower[i + 1] = lower[i + 1].toLower();
        lower[i + 2] = lower[i + 2].toLower();
    }
    return {upper, lower, QString(upper).replace(QLatin1String("%20"), QLatin1String("+"))};
}

// HTML's names of the Latin-1 characters U+00A0 to U+00FF, in order.
const char *const kHtmlLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// A value as an XML or HTML text may echo it: the markup characters (& < > " ') as they are, by
// their XML names or as decimal references; every other non-ASCII character as it is, as a
// decimal or hexadecimal reference, by its HTML name, or as the replacement character that a
// Latin-1 byte becomes when the text is read as UTF-8.
QStringList escapedForms(const QString &value)
{
    enum class Markup { Raw, Named, Numeric };
    enum class Wide { Raw, Decimal, HexLower, HexUpper, Html, Replaced };
    static const QString markup = QStringLiteral("&<>\"'");
    static const char *const names[] = {"amp", "lt", "gt", "quot", "apos"};
    QStringList forms;
    for (const Markup m : {Markup::Raw, Markup::Named, Markup::Numeric}) {
        for (const Wide w : {Wide::Raw, Wide::Decimal, Wide::HexLower, Wide::HexUpper, Wide::Html, Wide::Replaced}) {
            QString form;
            for (const QChar c : value) {
                const qsizetype k = markup.indexOf(c);
                const char16_t u = c.unicode();
                if (k >= 0 && m == Markup::Named)
                    form += u'&' + QLatin1String(names[k]) + u';';
                else if (k >= 0 && m == Markup::Numeric)
                    form += QStringLiteral("&#%1;").arg(int(u));
                else if (u < 128 || w == Wide::Raw)
                    form += c;
                else if (w == Wide::Decimal)
                    form += QStringLiteral("&#%1;").arg(int(u));
                else if (w == Wide::HexLower || w == Wide::HexUpper)
                    form += QStringLiteral("&#x%1;").arg(w == Wide::HexUpper ? QString::number(u, 16).toUpper()
                                                                            : QString::number(u, 16));
                else if (w == Wide::Html && u >= 0xA0 && u <= 0xFF)
                    form += u'&' + QLatin1String(kHtmlLatin1[u - 0xA0]) + u';';
                else if (w == Wide::Html)
                    form += QStringLiteral("&#%1;").arg(int(u));
                else
                    form += QChar(QChar::ReplacementCharacter);
            }
            forms << form;
        }
    }
    forms.removeDuplicates();
    return forms;
}

// Every form of the values, longest first: a longer form may contain a shorter one.
QStringList secretForms(const QStringList &values)
{
    QStringList forms;
    for (const QString &v : values) {
        for (const QString &escaped : escapedForms(v))
            forms << escaped << jsonForms(escaped) << urlForms(escaped);
        const QByteArray utf8 = v.toUtf8();
        forms << QString::fromLatin1(utf8.toBase64())
              << QString::fromLatin1(utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return forms;
}

// Base64 runs whose decoded bytes hold one of the values ("user:key" of basic authentication,
// where the key's own Base64 depends on what precedes it) are masked whole.
QString maskBase64(const QString &text, const QStringList &values, const QString &mask)
{
    if (values.isEmpty())
        return text;
    static const QRegularExpression run(QStringLiteral(R"re([A-Za-z0-9+/_\-]{6,}={0,2})re"));
    return replaceCaptured(text, run, [&](const QRegularExpressionMatch &m) {
        QString token = m.captured(0);
        token.replace(u'-', u'+').replace(u'_', u'/');
        const QString decoded = QString::fromUtf8(QByteArray::fromBase64(token.toLatin1()));
        for (const QString &v : values)
            if (decoded.contains(v))
                return true;
        return false;
    }, 0, mask);
}

} // namespace

bool isSecretName(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    for (const char *fragment : kSecretFragments)
        if (lower.contains(fragment))
            return true;
    return false;
}

QString withoutUserInfo(const QString &text)
{
    static const QRegularExpression userInfo(QStringLiteral(R"re(\b([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/?#@]*@)re"));
    QString out = text;
    return out.replace(userInfo, QStringLiteral("\\1"));
}

QByteArray maskSecrets(const QByteArray &text, const QList<QByteArray> &secrets, const QByteArray &mask)
{
    const QString maskText = QString::fromUtf8(mask);
    QString out = withoutUserInfo(QString::fromUtf8(text));
    // Known values first: they may sit anywhere, also inside text that no pattern below matches.
    QStringList values;
    for (const QByteArray &secret : secrets)
        if (secret.size() >= 3)
            values << QString::fromUtf8(secret);
    for (const QString &form : secretForms(values))
        out.replace(form, maskText);
    out = maskBase64(out, values, maskText);

    // JSON members: "name" : "value" (or a bare number/literal).
    static const QRegularExpression json(
        QStringLiteral(R"re("([^"\\]{1,64})"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"));
    // Form fields and query parameters: name=value up to '&', whitespace or a quote.
    static const QRegularExpression form(QStringLiteral(R"re((^|[?&\s])([A-Za-z0-9_.\-]{1,64})=([^&\s"]*))re"));
    // Credentials headers: "Authorization: Basic dXNlcjprZXk=", the scheme kept out of the mask.
    static const QRegularExpression header(
        QStringLiteral(R"re(\b([A-Za-z\-]*authorization)\s*:\s*(?:(?:basic|bearer|digest|negotiate)\s+)?([^\s",;&]+))re"),
        QRegularExpression::CaseInsensitiveOption);

    out = replaceCaptured(out, json, [](const QRegularExpressionMatch &m) { return isSecretName(m.captured(1).toUtf8()); },
                          2, u'"' + maskText + u'"');
    out = replaceCaptured(out, form, [](const QRegularExpressionMatch &m) {
        return isSecretName(m.captured(2).toUtf8()) && !m.captured(3).isEmpty();
    }, 3, maskText);
    out = replaceCaptured(out, header, [&](const QRegularExpressionMatch &m) { return m.captured(2) != maskText; },
                          2, maskText);
    return out.toUtf8();
}

} // namespace net
