// Text helpers of the programs: digits only, accent removal, fixed-width padding, upper case.
#include "platform/base/Text.h"

namespace base {

QString onlyDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            out += ch;
    return out;
}

namespace {

// Pairs of accented letters and their plain forms, as the database function maps them.
const char16_t kAccented[] = u"ÁÀÂÃÄáàâãäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÕÖóòôõöÚÙÛÜúùûüÇç";
const char16_t kPlain[] = u"AAAAAaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCc";
static_assert(sizeof kAccented == sizeof kPlain);

} // namespace

QString removeAccents(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    const QStringView from(kAccented);
    for (QChar &ch : out) {
        const qsizetype at = from.indexOf(ch);
        if (at >= 0)
            ch = QChar(kPlain[at]);
    }
    return out;
}

QString upperCase(const QString &text)
{
    QString out = text;
    for (QChar &ch : out)
        if (ch != u'\u00B5') // the micro sign's capital is Greek, outside the code pages we write
            ch = ch.toUpper();
    return out;
}

QString padLeft(const QString &text, int size, QChar fill)
{
    return text.rightJustified(qMax(size, 0), fill, true);
}

QString padRight(const QString &text, int size, QChar fill)
{
    return text.leftJustified(qMax(size, 0), fill, true);
}

QString copy(const QString &text, int index, int count)
{
    if (count <= 0)
        return QString();
    const qsizetype start = qMax(index, 1) - 1;
    const qsizetype end = qMin<qsizetype>(start + count, text.size());
    return start >= end ? QString() : text.mid(start, end - start);
}

int pos(const QString &needle, const QString &text)
{
    return needle.isEmpty() ? 0 : int(text.indexOf(needle)) + 1;
}

} // namespace base
