// Windows-1252 codec (Latin-1 plus the 0x80-0x9F block of typographic characters) and the plain
// forms of characters outside ISO-8859-1 or ASCII.
#include "platform/base/Encoding.h"

#include "platform/base/Error.h"

#include <QList>
#include <QStringDecoder>

namespace base {

namespace {

// Code points of bytes 0x80..0x9F; the undefined bytes keep their C1 control code point.
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte for a code point, or -1 when the code page has none. The euro sign is entry 0
// of the table and gives 0x80, while U+0080 itself gives -1.
int byteOf(char16_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return cp;
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == cp)
            return 0x80 + i;
    return -1;
}

// `replacement` points to a single character, not to a string; null means that a character without
// a byte throws.
QByteArray encode(const QString &text, const char *replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Half of a surrogate pair never has a byte: pairs stand for characters above U+FFFF,
        // outside this code page.
        const int b = ch.isSurrogate() ? -1 : byteOf(ch.unicode());
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        if (!replacement) {
            // Joins a pair so that the message names the whole character and its real code point,
            // not one half.
            const uint cp = ch.isHighSurrogate() && i + 1 < text.size()
                ? QChar::surrogateToUcs4(ch, text.at(i + 1)) : ch.unicode();
            throw Error(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado na página de código Windows-1252.")
                            .arg(QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1))
                            .arg(cp, 4, 16, QChar(u'0')).toUpper());
        }
        out.append(*replacement);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one replacement per character, not per UTF-16 unit
    }
    return out;
}

bool inCharset(char32_t cp, PlainCharset charset)
{
    // Control characters are outside both sets, tab and line breaks included, which is why
    // plainForm() has to turn those into spaces.
    const char32_t limit = charset == PlainCharset::Ascii ? 0x7F : 0xFF;
    return cp >= 0x20 && cp <= limit && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}

// Plain forms that a decomposition does not give.
QString plainForm(char32_t cp)
{
    switch (cp) {
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB:
        return QStringLiteral("\"");
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x00B4:
        return QStringLiteral("'");
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: case 0x2022:
    case 0x00AD:
        return QStringLiteral("-");
    case 0x20AC: return QStringLiteral("E");
    case 0x2026: return QStringLiteral("...");
    case 0x2122: return QStringLiteral("TM");
    case 0x0152: return QStringLiteral("OE");
    case 0x0153: return QStringLiteral("oe");
    case 0x0192: return QStringLiteral("f");
    case 0x02C6: return QStringLiteral("^");
    case 0x02DC: return QStringLiteral("~");
    case 0x2039: return QStringLiteral("<");
    case 0x203A: return QStringLiteral(">");
    case 0x00C6: return QStringLiteral("AE");
    case 0x00E6: return QStringLiteral("ae");
    case 0x00D8: return QStringLiteral("O");
    case 0x00F8: return QStringLiteral("o");
    case 0x00DF: return QStringLiteral("ss");
    case 0x00D0: return QStringLiteral("D");
    case 0x00F0: return QStringLiteral("d");
    case 0x00DE: return QStringLiteral("TH");
    case 0x00FE: return QStringLiteral("th");
    case 0x00D7: return QStringLiteral("x");
    case 0x00F7: case 0x2044: return QStringLiteral("/");
    case 0x00BF: return QStringLiteral("?");
    case 0x00A1: return QStringLiteral("!");
    case 0x00BA: case 0x00B0: return QStringLiteral("o");
    case 0x00AA: return QStringLiteral("a");
    case 0x00A0: return QStringLiteral(" ");
    case 0x00B7: return QStringLiteral(".");
    case 0x00A9: return QStringLiteral("(C)");
    case 0x00AE: return QStringLiteral("(R)");
    case u'\t': case u'\n': case u'\r': case 0x2028: case 0x2029:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

// One character in `charset`: itself, its plain form, its compatibility decomposition without
// marks (é -> e, ™ -> TM, ½ -> 1/2 only when every part fits), or "?".
QString plainCharacter(char32_t cp, PlainCharset charset)
{
    // A code point in 0x80-0x9F is taken as a Windows-1252 byte that was read as Latin-1: U+0080
    // becomes the euro sign and then "E". Table entries without a character stay as they are and
    // end as "?".
    if (cp >= 0x80 && cp < 0xA0 && kHighBlock[cp - 0x80] >= 0xA0)
        cp = kHighBlock[cp - 0x80];
    if (inCharset(cp, charset))
        return QString::fromUcs4(&cp, 1);
    // Tried before the decomposition so that the table's choice wins. Its results are plain ASCII
    // and so fit either charset.
    if (QString plain = plainForm(cp); !plain.isEmpty())
        return plain;
    QString parts;
    // "é" splits into "e" and an accent, which is skipped. "½" splits into 1, U+2044 and 2, and
    // the table turns the middle one into "/". One part without a plain form makes the whole
    // character "?".
    for (char32_t p : QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (QChar::category(p) == QChar::Mark_NonSpacing)
            continue;
        const QString plain = inCharset(p, charset) ? QString::fromUcs4(&p, 1) : plainForm(p);
        if (plain.isEmpty())
            return QStringLiteral("?");
        parts += plain;
    }
    // Nothing is left when the character was itself a combining mark.
    return parts.isEmpty() ? QStringLiteral("?") : parts;
}

} // namespace

QString toPlainText(const QString &text, PlainCharset charset)
{
    qsizetype i = 0;
    // Surrogates lie above both limits, so the scan stops at the first half of a pair and never
    // splits one.
    while (i < text.size() && inCharset(text.at(i).unicode(), charset))
        ++i;
    if (i == text.size())
        return text; // the usual case: nothing to replace, nothing copied
    QString out = text.left(i);
    // Walks whole characters, not UTF-16 units. The result can be longer than the input, as one
    // ellipsis becomes three dots.
    for (char32_t cp : QStringView(text).mid(i).toUcs4())
        out += plainCharacter(cp, charset);
    return out;
}

// Throws base::Error at the first character without a byte; fitsWindows1252() tells beforehand
// whether that would happen.
QByteArray toWindows1252(const QString &text)
{
    return encode(text, nullptr);
}

// Does not throw for a missing character: each one becomes a single `replacement` byte, which is
// written as given.
QByteArray toWindows1252(const QString &text, char replacement)
{
    return encode(text, &replacement);
}

bool fitsWindows1252(const QString &text)
{
    for (QChar ch : text)
        if (ch.isSurrogate() || byteOf(ch.unicode()) < 0)
            return false;
    return true;
}

// Cannot fail, since every byte has a code point. Undefined bytes such as 0x81 keep their value,
// and byteOf() maps them back to the same byte.
QString fromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHighBlock[b - 0x80] : char16_t(b)));
    }
    return out;
}

std::optional<QString> fromUnicode(const QByteArray &bytes)
{
    // Looks for a byte order mark at the start; without one the bytes are tried as UTF-8.
    const auto marked = QStringConverter::encodingForData(bytes);
    // Stateless: a sequence cut off at the end of the file is an error, not pending input.
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // A leading U+FEFF is a mark and not text, so it goes if the decoder left it in.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString fromUnicodeOrWindows1252(const QByteArray &bytes, bool *windows1252)
{
    // Unicode must come first because the Windows-1252 reading accepts any bytes. C3 A9 is valid
    // UTF-8 for "é"; a lone E9 is not and falls back to the code page, where it is also "é".
    std::optional<QString> text = fromUnicode(bytes);
    // Pure ASCII reports false, as it is valid UTF-8. The caller may pass null when the answer is
    // not needed.
    if (windows1252)
        *windows1252 = !text;
    return text ? *std::move(text) : fromWindows1252(bytes);
}

} // namespace base
