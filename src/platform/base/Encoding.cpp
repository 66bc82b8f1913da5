// Windows-1252 codec: Latin-1 plus the 0x80-0x9F block of typographic characters.
#include "platform/base/Encoding.h"

#include "platform/base/Error.h"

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

int byteOf(char16_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return cp;
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == cp)
            return 0x80 + i;
    return -1;
}

QByteArray encode(const QString &text, const char *replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const int b = ch.isSurrogate() ? -1 : byteOf(ch.unicode());
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        if (!replacement) {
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

} // namespace

QByteArray toWindows1252(const QString &text)
{
    return encode(text, nullptr);
}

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
    const auto marked = QStringConverter::encodingForData(bytes);
    // Stateless: a sequence cut off at the end of the file is an error, not pending input.
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString fromUnicodeOrWindows1252(const QByteArray &bytes, bool *windows1252)
{
    std::optional<QString> text = fromUnicode(bytes);
    if (windows1252)
        *windows1252 = !text;
    return text ? *std::move(text) : fromWindows1252(bytes);
}

} // namespace base
