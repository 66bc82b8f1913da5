// Text helpers of the programs: digits only, accent removal, fixed-width padding, upper case.
#pragma once

#include <QString>

namespace base {

// The ASCII digits 0-9 of `text`, in order ("123.456.789-09" -> "12345678909").
QString onlyDigits(const QString &text);

// The database's accent removal (the REMOVE_ACENTOS function that keeps city names searchable):
// Á À Â Ã Ä -> A, É È Ê Ë -> E, Í Ì Î Ï -> I, Ó Ò Ô Õ Ö -> O, Ú Ù Û Ü -> U, Ç -> C, and the
// lower-case letters likewise; every other character stays. Decomposed accents ("e" followed by
// a combining acute) are composed first so that they are removed too.
QString removeAccents(const QString &text);

// Upper case letter by letter, accents kept ("ação" -> "AÇÃO"); the size never changes
// ("ß" stays "ß" rather than becoming "SS"), so fixed-width fields keep their width.
QString upperCase(const QString &text);

// Fixed width in characters: padLeft right-aligns `text` in `size` characters filling on the
// left with `fill`, padRight left-aligns it filling on the right. Both CUT a longer text to its
// first `size` characters. Where a longer text must stay whole, use QString::rightJustified /
// leftJustified (fill only).
QString padLeft(const QString &text, int size, QChar fill = u' ');
QString padRight(const QString &text, int size, QChar fill = u' ');

// 1-based Copy: `count` characters from position `index` (1 = first; below 1 counts as 1); out-of-range parts give
// fewer characters or an empty text, never an error.
QString copy(const QString &text, int index, int count);
// 1-based Pos: position of the first `needle` in `text`, 0 when absent.
int pos(const QString &needle, const QString &text);

} // namespace base
