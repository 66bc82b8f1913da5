// CPF and CNPJ check digits: modulo 11 with the weights the Receita Federal publishes.
#include "platform/fiscalutil/Documento.h"

namespace fiscalutil {

namespace {

QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar ch : text)
        if (ch.isDigit())
            out += ch;
    return out;
}

bool onlyPunctuation(const QString &text)
{
    for (QChar ch : text)
        if (!ch.isDigit() && ch != u'.' && ch != u'-' && ch != u'/' && ch != u' ')
            return false;
    return true;
}

int mod11Digit(const QString &digits, const int *weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digits.at(i).unicode() - u'0') * weights[i];
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool allSame(const QString &digits)
{
    return digits.count(digits.at(0)) == digits.size();
}

} // namespace

QString cpfDigitos(const QString &base9)
{
    const QString d = digitsOnly(base9);
    if (d.size() != 9)
        return {};
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const int dv1 = mod11Digit(d, w1);
    const int dv2 = mod11Digit(d + QString::number(dv1), w2);
    return QString::number(dv1) + QString::number(dv2);
}

QString cnpjDigitos(const QString &base12)
{
    const QString d = digitsOnly(base12);
    if (d.size() != 12)
        return {};
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int dv1 = mod11Digit(d, w1);
    const int dv2 = mod11Digit(d + QString::number(dv1), w2);
    return QString::number(dv1) + QString::number(dv2);
}

bool cpfValido(const QString &cpf)
{
    const QString d = digitsOnly(cpf);
    if (!onlyPunctuation(cpf) || d.size() != 11 || allSame(d))
        return false;
    return cpfDigitos(d.left(9)) == d.right(2);
}

bool cnpjValido(const QString &cnpj)
{
    const QString d = digitsOnly(cnpj);
    if (!onlyPunctuation(cnpj) || d.size() != 14 || allSame(d))
        return false;
    return cnpjDigitos(d.left(12)) == d.right(2);
}

} // namespace fiscalutil
