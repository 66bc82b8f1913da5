// GS1 check digits of product barcodes (GTIN-8, GTIN-12, EAN-13 and GTIN-14).
#pragma once

#include <QString>

namespace fiscalutil {

// The check digit of the digits before it (7, 11, 12 or 13 of them): weights 3 and 1 from the
// right, the digit next to the check digit weighing 3; -1 when the text is not such digits.
int gtinDigito(const QString &semDigito);

// True when `gtin` is 8, 12, 13 or 14 ASCII digits, nothing else (no blanks), and its last digit
// is the check digit of the others.
bool gtinValido(const QString &gtin);

} // namespace fiscalutil
