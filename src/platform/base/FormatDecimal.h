// Decimal text of exact values without thousands grouping, as the entry fields and the program's
// messages show quantities and prices: the forms a binary fraction through a locale once gave.
#pragma once

#include "platform/base/Format.h"

namespace base {

// The value rounded half away from zero to `decimals` (0 to 4) places, every decimal written and
// no grouping: formatFixed(1234.5, 2) == "1234,50".
QString formatFixed(const Currency &value, int decimals, const FormatSettings &fs = FormatSettings::ptBR());
// The value with the decimals it has (none when whole) and no grouping: "12,5", "10".
QString formatShortest(const Currency &value, const FormatSettings &fs = FormatSettings::ptBR());

} // namespace base
