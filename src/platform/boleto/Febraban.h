// The bank-independent rules of the slip: check digits, due-date factor, barcode and digitable line.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>

namespace boleto {

// Modulo 10, weights 2,1,2,1... from the rightmost digit, two-digit products summed digit by digit;
// the digit is 10 minus the remainder, 0 when that is 10.
int modulo10(const QString &digits);
// The weighted sum for modulo 11: weights 2..`pesoMaximo` from the rightmost digit, starting again
// at 2 after the largest weight.
int somaModulo11(const QString &digits, int pesoMaximo = 9);

// Days between 07/10/1997 and the due date, restarting at 1000 on 22/02/2025 (the day after
// factor 9999). No due date gives 0000 (slip payable on presentation). A date before 03/07/2000
// (factor 1000) gives base::Error.
int fatorVencimento(const QDate &vencimento);

// The 44 digits: bank (3), currency 9, general check digit, due-date factor (4), value in cents
// (10), the bank's free field (25). The general digit is modulo 11 of the other 43 digits with
// weights 2..9, 11 minus the remainder, and 1 where that gives 0, 10 or 11. base::Error when the
// value does not fit in ten digits or the free field is not 25 digits.
QString montarCodigoBarras(int banco, const QDate &vencimento, const base::Currency &valor, const QString &campoLivre);
// The 47-digit line (without punctuation) of a 44-digit barcode: three fields with their modulo-10
// digits, the general digit, factor and value.
QString linhaDigitavel(const QString &codigoBarras);
// The line as printed: "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString formatarLinhaDigitavel(const QString &linha);

// Digits only, right-aligned in `tamanho` with zeros (zeros on the left beyond it dropped);
// base::Error naming `campo` when the number has more digits.
QString zeros(const QString &texto, int tamanho, const QString &campo);

} // namespace boleto
