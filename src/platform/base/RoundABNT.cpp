// ABNT NBR 5891 rounding on exact integers.
#include "platform/base/RoundABNT.h"

#include "platform/base/Error.h"

namespace base {

namespace {

// `raw` is a number with `scale` decimals; the result has `decimals` decimals (<= scale).
__int128 arredonda(__int128 raw, int scale, int decimals)
{
    // With decimals equal to scale the loop never runs, divisor stays 1, the remainder is 0 and
    // the number passes through unchanged.
    __int128 divisor = 1;
    for (int i = decimals; i < scale; ++i)
        divisor *= 10;
    // Rounding works on the magnitude and puts the sign back at the end, so -2,125 gives -2,12
    // just as 2,125 gives 2,12.
    const bool negativo = raw < 0;
    const __int128 abs = negativo ? -raw : raw;
    __int128 q = abs / divisor;
    const __int128 resto = abs % divisor;
    const __int128 dobro = resto * 2;
    // To two places, 21250 at scale 4 gives q 212, remainder 50, an exact half on an even q, so it
    // stays; 21350 gives 213, which is odd and becomes 214.
    if (dobro > divisor || (dobro == divisor && (q % 2) != 0))
        ++q;
    return negativo ? -q : q;
}

int64_t paraCurrencyRaw(__int128 valor, int decimals)
{
    // Restores the scale fromRaw expects: 212 at two places becomes 21200.
    for (int i = decimals; i < Currency::kDecimals; ++i)
        valor *= 10;
    return int64_t(valor);
}

} // namespace

Currency RoundABNT(const Currency &value, int decimals)
{
    if (decimals < 0 || decimals > Currency::kDecimals)
        throw Error(QStringLiteral("Número de casas decimais inválido: %1").arg(decimals));
    return Currency::fromRaw(paraCurrencyRaw(arredonda(value.raw(), Currency::kDecimals, decimals), decimals));
}

Currency RoundABNTProduto(const Currency &a, const Currency &b, int decimals)
{
    if (decimals < 0 || decimals > Currency::kDecimals)
        throw Error(QStringLiteral("Número de casas decimais inválido: %1").arg(decimals));
    const __int128 produto = __int128(a.raw()) * __int128(b.raw()); // 2 × kDecimals places
    return Currency::fromRaw(paraCurrencyRaw(arredonda(produto, 2 * Currency::kDecimals, decimals), decimals));
}

} // namespace base
