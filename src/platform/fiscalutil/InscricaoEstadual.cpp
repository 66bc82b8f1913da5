// One function per state: length, fixed prefixes and the check digits of the state's rule.
#include "platform/fiscalutil/InscricaoEstadual.h"

#include <initializer_list>

namespace fiscalutil {

namespace {

// Checks a state registration by the rule of its state. ieValida strips the punctuation and porUf
// hands the remaining characters to that state's rule, which recomputes the check digits from
// weighted sums and compares them with the ones written. Each rule settles the length before it
// reads digits, because the helpers index the text by position and do not test its size. Nothing
// is kept between calls.
int digito(const QString &s, int i)
{
    return s.at(i).unicode() - u'0';
}

// Sum of the first weights.size() digits of `s` starting at `from`, each times its weight.
int soma(const QString &s, std::initializer_list<int> pesos, int from = 0)
{
    int total = 0;
    int i = from;
    // The number of weights decides how many digits are read, so `from` plus that number must stay
    // within the text.
    for (int p : pesos)
        total += digito(s, i++) * p;
    return total;
}

// Weights n+1, n, ..., 2 over the first n digits (the most common scheme).
int somaDecrescente(const QString &s, int n)
{
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += digito(s, i) * (n + 1 - i);
    return total;
}

// Modulo 11: rest 0 or 1 gives 0, otherwise 11 - rest.
int dv11(int total)
{
    const int rest = total % 11;
    return rest < 2 ? 0 : 11 - rest;
}

// A computed value of 10 or 11 never equals a written digit, so the rules that can produce one
// fold it first, unless refusal is wanted.
bool confere(const QString &s, int pos, int dv)
{
    return digito(s, pos) == dv;
}

// Weights 9..2 over eight digits, modulo 11, ninth digit: the rule of many states.
bool nove(const QString &s)
{
    return s.size() == 9 && confere(s, 8, dv11(somaDecrescente(s, 8)));
}

// The second sum takes in the first check digit as its twelfth term.
bool acOuDf(const QString &s, const char *prefixo)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String(prefixo)))
        return false;
    return confere(s, 11, dv11(soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})))
        && confere(s, 12, dv11(soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool al(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("24")) || !QStringLiteral("03578").contains(s.at(2)))
        return false;
    // Ten times the sum modulo 11 equals 11 minus the rest, and the final % 10 turns 10 into 0: a
    // sum of 100 gives 1000 % 11 = 10, so the digit is 0.
    return confere(s, 8, (somaDecrescente(s, 8) * 10) % 11 % 10);
}

bool ap(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("03")))
        return false;
    const int numero = s.left(8).toInt();
    // `p` is added to the sum and `d` is the digit used when the rest is 0; both depend on the
    // range the number falls in, and above 3019022 both stay 0. For 03012345 the sum is 74, plus 5
    // makes 79, rest 2, digit 9.
    int p = 0, d = 0;
    if (numero <= 3017000) {
        p = 5;
    } else if (numero <= 3019022) {
        p = 9;
        d = 1;
    }
    int dv = 11 - (p + somaDecrescente(s, 8)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = d;
    return confere(s, 8, dv);
}

bool am(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int total = somaDecrescente(s, 8);
    // The branches differ in effect only for eight zeros: their sum of 0 gives 11, which no digit
    // equals, so the number is refused, while dv11 would give 0 and accept it.
    return confere(s, 8, total < 11 ? 11 - total : dv11(total));
}

// Bahia: the second check digit comes first; modulo 10 or 11 by the first (8 digits) or
// second (9 digits) digit of the number.
bool ba(const QString &s)
{
    const int n = int(s.size());
    if (n != 8 && n != 9)
        return false;
    const int base = n - 2;
    const bool mod10 = QStringLiteral("0123458").contains(s.at(n == 8 ? 0 : 1));
    auto calc = [&](int total) {
        if (mod10) {
            const int r = total % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return dv11(total);
    };
    int total = 0;
    for (int i = 0; i < base; ++i)
        total += digito(s, i) * (base + 1 - i);
    const int dv2 = calc(total);
    total = 0;
    for (int i = 0; i < base; ++i)
        total += digito(s, i) * (base + 2 - i);
    // The last digit has to be known by now, because it enters this sum with weight 2. For
    // "12345663" the first sum is 77, giving 3; the second is 98 + 3 * 2 = 104, giving 6, and the
    // number ends in 6 then 3.
    const int dv1 = calc(total + dv2 * 2);
    return confere(s, n - 2, dv1) && confere(s, n - 1, dv2);
}

bool go(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int prefixo = s.left(2).toInt();
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29))
        return false;
    const int numero = s.left(8).toInt();
    const int rest = somaDecrescente(s, 8) % 11;
    // This number has rest 1 and lies outside the range tested below, so the general rule would
    // accept only 0; returning here lets 1 pass too.
    if (numero == 11094402)
        return digito(s, 8) == 0 || digito(s, 8) == 1;
    int dv = 11 - rest;
    // Rests 0 and 1 would give 11 and 10, which are not digits; for rest 1 the number's range
    // decides between 1 and 0.
    if (rest == 0)
        dv = 0;
    else if (rest == 1)
        dv = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
    return confere(s, 8, dv);
}

bool mt(QString s)
{
    if (s.size() > 11)
        return false;
    // Padding keeps each digit under its own weight when leading zeros were not typed: "130000019"
    // becomes "00130000019", sum 35, rest 2, digit 9.
    s = s.rightJustified(11, u'0');
    return confere(s, 10, dv11(soma(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// Minas Gerais: a zero goes in after the municipality code for the first digit, whose products
// are added digit by digit; the second is modulo 11.
bool mg(const QString &s)
{
    if (s.size() != 13)
        return false;
    // The added zero shifts which of the later digits are doubled. "0623079040081" becomes
    // 062030790400, whose products add up to 32 digit by digit (18 counts as 1 + 8), so the first
    // check digit is 8.
    const QString comZero = s.left(3) + u'0' + s.mid(3, 8);
    int total = 0;
    for (int i = 0; i < 12; ++i) {
        const int produto = digito(comZero, i) * (i % 2 == 0 ? 1 : 2);
        total += produto / 10 + produto % 10;
    }
    const int dv1 = (10 - total % 10) % 10;
    return confere(s, 11, dv1) && confere(s, 12, dv11(soma(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool pr(const QString &s)
{
    return s.size() == 10 && confere(s, 8, dv11(soma(s, {3, 2, 7, 6, 5, 4, 3, 2})))
        && confere(s, 9, dv11(soma(s, {4, 3, 2, 7, 6, 5, 4, 3, 2})));
}

bool pe(const QString &s)
{
    if (s.size() == 9)
        return confere(s, 7, dv11(somaDecrescente(s, 7))) && confere(s, 8, dv11(somaDecrescente(s, 8)));
    if (s.size() != 14)
        return false;
    // Results 10 and 11 become 0 and 1, so a rest of 0 gives 1 here, where dv11 would give 0.
    int dv = 11 - soma(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (dv > 9)
        dv -= 10;
    return confere(s, 13, dv);
}

bool rn(const QString &s)
{
    const int n = int(s.size());
    if ((n != 9 && n != 10) || !s.startsWith(QLatin1String("20")))
        return false;
    // The highest weight follows the length: 9 for nine digits, 10 for ten.
    return confere(s, n - 1, (somaDecrescente(s, n - 1) * 10) % 11 % 10);
}

// Rondônia: 14 digits since 2000; the older 9-digit form checks only digits 4 to 8.
bool ro(const QString &s)
{
    int total = 0;
    if (s.size() == 14)
        total = soma(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    else if (s.size() == 9)
        total = soma(s, {6, 5, 4, 3, 2}, 3);
    else
        return false;
    // Folded as in pe: 10 becomes 0 and 11 becomes 1.
    int dv = 11 - total % 11;
    if (dv >= 10)
        dv -= 10;
    return confere(s, int(s.size()) - 1, dv);
}

// The rest modulo 9 is itself the check digit, so it runs from 0 to 8 and a number ending in 9 is
// refused.
bool rr(const QString &s)
{
    return s.size() == 9 && s.startsWith(QLatin1String("24"))
        && confere(s, 8, soma(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

// São Paulo: industry and commerce (12 digits) or rural producer ("P" + 12 digits).
bool sp(const QString &s)
{
    const int peso1[] = {1, 3, 4, 5, 6, 7, 8, 10};
    auto primeiro = [&](const QString &d, int from) {
        int total = 0;
        for (int i = 0; i < 8; ++i)
            total += digito(d, from + i) * peso1[i];
        return total % 11 % 10;
    };
    // The "P" shifts the digits by one, and the three after the check digit take no part. For
    // "P011004243002" the sum is 91, rest 3, which matches position 9.
    if (s.startsWith(u'P'))
        return s.size() == 13 && confere(s, 9, primeiro(s, 1));
    if (s.size() != 12)
        return false;
    return confere(s, 8, primeiro(s, 0))
        && confere(s, 11, soma(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10);
}

// Tocantins: 9 digits, or the older 11 whose third and fourth digits (the kind) are left out.
bool to(const QString &s)
{
    if (s.size() == 9)
        return nove(s);
    if (s.size() != 11)
        return false;
    const QString tipo = s.mid(2, 2);
    if (tipo != u"01" && tipo != u"02" && tipo != u"03" && tipo != u"99")
        return false;
    // Without the kind nine digits remain, as nove requires: "29010227836" is checked as
    // "290227836", sum 170, rest 5, digit 6.
    return nove(s.left(2) + s.mid(4));
}

// State codes are compared exactly, so one in lower case falls through to false.
bool porUf(const QString &s, const QString &uf)
{
    if (uf == u"AC") return acOuDf(s, "01");
    if (uf == u"AL") return al(s);
    if (uf == u"AP") return ap(s);
    if (uf == u"AM") return am(s);
    if (uf == u"BA") return ba(s);
    if (uf == u"CE" || uf == u"ES" || uf == u"PB" || uf == u"PI" || uf == u"SC" || uf == u"SE")
        return nove(s);
    if (uf == u"DF") return acOuDf(s, "07");
    if (uf == u"GO") return go(s);
    if (uf == u"MA") return s.startsWith(QLatin1String("12")) && nove(s);
    if (uf == u"MT") return mt(s);
    if (uf == u"MS") return (s.startsWith(QLatin1String("28")) || s.startsWith(QLatin1String("50"))) && nove(s);
    if (uf == u"MG") return mg(s);
    if (uf == u"PA") return s.startsWith(QLatin1String("15")) && nove(s);
    if (uf == u"PR") return pr(s);
    if (uf == u"PE") return pe(s);
    if (uf == u"RJ") return s.size() == 8 && confere(s, 7, dv11(soma(s, {2, 7, 6, 5, 4, 3, 2})));
    if (uf == u"RN") return rn(s);
    if (uf == u"RS") return s.size() == 10 && confere(s, 9, dv11(soma(s, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
    if (uf == u"RO") return ro(s);
    if (uf == u"RR") return rr(s);
    if (uf == u"SP") return sp(s);
    if (uf == u"TO") return to(s);
    return false;
}

} // namespace

bool ieValida(const QString &ie, const QString &uf)
{
    // Exemption is settled before the state is looked at, so it passes even with an unknown code.
    if (ie.trimmed().compare(u"ISENTO", Qt::CaseInsensitive) == 0)
        return true;
    QString s;
    for (QChar ch : ie) {
        // isDigit also accepts digits of other scripts, whose codes digito would turn into wrong
        // values; the limit of 128 keeps them out.
        if (ch.isDigit() && ch.unicode() < 128)
            s += ch;
        else if (ch == u'P' && s.isEmpty() && uf == u"SP")
            s += ch;
        else if (ch != u'.' && ch != u'-' && ch != u'/' && ch != u' ')
            return false;
    }
    // Empty text must stop here: mt would pad it to eleven zeros, and those pass its check.
    if (s.isEmpty() || s.size() > 14)
        return false;
    return porUf(s, uf);
}

} // namespace fiscalutil
