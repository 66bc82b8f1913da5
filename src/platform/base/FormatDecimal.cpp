// Fixed and shortest decimal text through the FormatFloat masks, so one set of rules writes every
// number the programs show.
#include "platform/base/FormatDecimal.h"

#include <algorithm>

namespace base {

QString formatFixed(const Currency &value, int decimals, const FormatSettings &fs)
{
    const int casas = std::clamp(decimals, 0, Currency::kDecimals);
    // Rounded first, so a value that rounds to zero is written without a sign.
    return formatFloat(casas == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(casas, u'0'), value.round(casas), fs);
}

QString formatShortest(const Currency &value, const FormatSettings &fs)
{
    return formatFloat(QStringLiteral("0.####"), value, fs);
}

} // namespace base
