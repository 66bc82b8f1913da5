// GS1 check digits of product barcodes (GTIN-8, GTIN-12, EAN-13 and GTIN-14).
#include "platform/fiscalutil/Gtin.h"

namespace fiscalutil {

namespace {

bool soDigitos(const QString &texto)
{
    for (QChar ch : texto)
        if (ch < u'0' || ch > u'9')
            return false;
    return !texto.isEmpty();
}

} // namespace

int gtinDigito(const QString &semDigito)
{
    const qsizetype n = semDigito.size();
    if ((n != 7 && n != 11 && n != 12 && n != 13) || !soDigitos(semDigito))
        return -1;
    int soma = 0;
    // Counting from the right, the first digit (the check digit's neighbour) weighs 3.
    for (qsizetype i = 0; i < n; ++i)
        soma += semDigito.at(n - 1 - i).digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - soma % 10) % 10;
}

bool gtinValido(const QString &gtin)
{
    const qsizetype n = gtin.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(gtin))
        return false;
    return gtinDigito(gtin.left(n - 1)) == gtin.at(n - 1).digitValue();
}

} // namespace fiscalutil
