// Windows-1252, the single-byte code page that fiscal layouts and bank files require
// (Qt 6 has no codec for it without ICU).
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

} // namespace base
