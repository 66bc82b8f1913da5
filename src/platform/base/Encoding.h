// Windows-1252, the single-byte code page that fiscal layouts and bank files require
// (Qt 6 has no codec for it without ICU).
#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace base
