// Text in the receipt printer's character sets: the DOS code pages the printers carry in ROM
// (437, 850, 852, 860), Windows-1252 and UTF-8.
#pragma once

#include "platform/devices/Enums.h"

#include <QByteArray>
#include <QString>

namespace devices {

// A character the page lacks prints as its letter without the accent ("ã" -> "a" in 437), else
// as "?": a receipt never stops for one symbol. pcNone sends Latin-1 with the same fallback.
QByteArray encodeForPrinter(const QString &text, CodePage page);
QString decodeFromPrinter(const QByteArray &bytes, CodePage page);

// "pc850" and the like, as the terminal row stores them; an unknown name gives pcNone.
CodePage codePageFromName(const QString &name);

} // namespace devices
