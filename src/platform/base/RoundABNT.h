// Rounding by ABNT NBR 5891, the rule the fiscal documents and the sale items use: a remainder
// of exactly half goes to the even digit (2,125 -> 2,12; 2,135 -> 2,14), any other remainder to
// the nearer value.
#pragma once

#include "platform/base/Currency.h"

namespace base {

// `value` rounded to `decimals` places (0..4).
Currency RoundABNT(const Currency &value, int decimals = 2);
// The product a × b rounded to `decimals` places from the exact product, not from its
// four-decimal form, where a half could appear or vanish (1,235 kg × 1,10 = 1,3585 exactly).
Currency RoundABNTProduto(const Currency &a, const Currency &b, int decimals = 2);

} // namespace base
