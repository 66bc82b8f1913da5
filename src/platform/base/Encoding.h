// Windows-1252, the single-byte code page that fiscal layouts and bank files require
// (Qt 6 has no codec for it without ICU), and plain text for readers of ISO-8859-1 or ASCII alone.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace base {

// Characters with no Windows-1252 byte: throw base::Error naming the character, or write
// `replacement` in their place when one is given. Accented letters are never replaced silently
// by the throwing form; callers that want "ç" -> "c" remove accents first.
QByteArray toWindows1252(const QString &text);
QByteArray toWindows1252(const QString &text, char replacement);
bool fitsWindows1252(const QString &text);
// Every byte decodes; the five bytes the code page leaves undefined map to U+0081 etc. as in
// the Unicode mapping's best-fit table.
QString fromWindows1252(const QByteArray &bytes);

// Text of a file in Unicode: decoded by its byte-order mark when it has one (the mark dropped),
// else as UTF-8; nothing when one byte is not valid in that encoding. Callers that must refuse
// such a file (fiscal XML) use this alone: a valid UTF-8 text is never read in another code page.
std::optional<QString> fromUnicode(const QByteArray &bytes);
// Text of a file the system writes in the Windows code page (settings, layouts, SPED): Unicode
// as above when valid, else Windows-1252; `windows1252`, when given, says which was read.
QString fromUnicodeOrWindows1252(const QByteArray &bytes, bool *windows1252 = nullptr);

// The character sets of texts read by programs that know nothing else: ISO-8859-1 (the SPED
// files) and plain ASCII (the PIX payload).
enum class PlainCharset { Latin1, Ascii };
// `text` in `charset` alone, for readers that would otherwise show other bytes or refuse them.
// Typographic characters become their plain forms (“ ” „ -> ", ‘ ’ ‚ -> ', – — -> -, € -> E,
// … -> ..., ™ -> TM, Œ -> OE); other letters lose their marks (Š -> S, and in ASCII é -> e,
// ç -> c); tab and line breaks become a space; whatever is left (other control characters,
// symbols, other scripts) becomes "?", one per character. A code point of the C1 block
// (U+0080-U+009F) is taken as the Windows-1252 character of that byte, the usual mistake of
// reading such text as Latin-1. The result differs from `text` exactly when something was
// replaced, so callers compare the two to report it.
QString toPlainText(const QString &text, PlainCharset charset);

} // namespace base
