// State abbreviations and the postal-code ranges the Correios assign to each state.
#include "platform/fiscalutil/Endereco.h"

namespace fiscalutil {

namespace {

// Answers two questions from constant tables: whether a text is a known state code, and whether a
// postal code lies in a range of a given state. The postal code is reduced to its digits, cut to
// the first five and compared with the rows of that state. An unknown state matches no row and so
// gets false, without a test of its own.
struct Faixa {
    const char *uf;
    int de; // first five digits of the range, inclusive
    int ate;
};

// Some states have two ranges (AM, DF, GO); every other state one.
const Faixa kFaixas[] = {
    {"SP", 1000, 19999}, {"RJ", 20000, 28999}, {"ES", 29000, 29999}, {"MG", 30000, 39999},
    {"BA", 40000, 48999}, {"SE", 49000, 49999}, {"PE", 50000, 56999}, {"AL", 57000, 57999},
    {"PB", 58000, 58999}, {"RN", 59000, 59999}, {"CE", 60000, 63999}, {"PI", 64000, 64999},
    {"MA", 65000, 65999}, {"PA", 66000, 68899}, {"AP", 68900, 68999}, {"AM", 69000, 69299},
    {"RR", 69300, 69399}, {"AM", 69400, 69899}, {"AC", 69900, 69999}, {"DF", 70000, 72799},
    {"GO", 72800, 72999}, {"DF", 73000, 73699}, {"GO", 73700, 76799}, {"RO", 76800, 76999},
    {"TO", 77000, 77999}, {"MT", 78000, 78899}, {"MS", 79000, 79999}, {"PR", 80000, 87999},
    {"SC", 88000, 89999}, {"RS", 90000, 99999},
};

const char *const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

} // namespace

bool ufValida(const QString &uf)
{
    for (const char *u : kUfs)
        if (uf == QLatin1String(u))
            return true;
    return false;
}

bool cepValido(const QString &cep, const QString &uf)
{
    QString digits;
    for (QChar ch : cep) {
        if (ch.isDigit())
            digits += ch;
        else if (ch != u'-' && ch != u'.')
            return false;
    }
    if (digits.size() != 8)
        return false;
    // Leading zeros vanish here just as they do in the table: "01310-100" gives 1310, inside SP's
    // 1000 to 19999.
    const int prefixo = digits.left(5).toInt();
    // A failed row does not end the search, since the state may return further down: DF with 73000
    // matches only its second row.
    for (const Faixa &f : kFaixas)
        if (uf == QLatin1String(f.uf) && prefixo >= f.de && prefixo <= f.ate)
            return true;
    return false;
}

} // namespace fiscalutil
