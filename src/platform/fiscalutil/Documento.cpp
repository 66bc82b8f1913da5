// CPF and CNPJ check digits: modulo 11 with the weights the Receita Federal publishes.
#include "platform/fiscalutil/Documento.h"

namespace fiscalutil {

namespace {

bool asciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool asciiUpper(QChar ch)
{
    return ch >= u'A' && ch <= u'Z';
}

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

// The CNPJ's characters with its punctuation dropped; empty when anything else is in the text
// (a lower-case letter included) or a letter stands where only digits may.
QString cnpjCaracteres(const QString &text, int tamanho)
{
    QString out;
    for (QChar ch : text) {
        if (ch == u'.' || ch == u'-' || ch == u'/' || ch == u' ')
            continue;
        if (!asciiDigit(ch) && !asciiUpper(ch))
            return {};
        out += ch;
    }
    if (out.size() != tamanho)
        return {};
    // Letters only in the twelve base positions; the check digits are always numbers.
    for (qsizetype i = 12; i < out.size(); ++i)
        if (!asciiDigit(out.at(i)))
            return {};
    return out;
}

// Each character weighs its code minus 48: a digit its value, a CNPJ letter 17 (A) to 42 (Z).
int mod11Digit(const QString &chars, const int *weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < chars.size(); ++i)
        sum += (chars.at(i).unicode() - u'0') * weights[i];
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
    const QString d = cnpjCaracteres(base12, 12);
    if (d.isEmpty())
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
    const QString c = cnpjCaracteres(cnpj, 14);
    if (c.isEmpty() || allSame(c))
        return false;
    return cnpjDigitos(c.left(12)) == c.right(2);
}

QString documentoSemPontuacao(const QString &documento)
{
    QString out;
    for (QChar ch : documento)
        if (asciiDigit(ch) || asciiUpper(ch) || (ch >= u'a' && ch <= u'z'))
            out += ch;
    return out;
}

bool cnpjAlfanumerico(const QString &cnpj)
{
    for (QChar ch : cnpj)
        if (asciiUpper(ch) || (ch >= u'a' && ch <= u'z'))
            return true;
    return false;
}

} // namespace fiscalutil
