// The text formats of the bank-slip screens.
#include "finance/FormatosCBR.h"

#include "platform/fiscalutil/Documento.h"

#include <QHash>

#include <algorithm>

namespace finance {

namespace {

// Only the ASCII digits are kept: isDigit() also accepts the decimal digits of other scripts, and
// the test below 128 drops those.
QString digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}

// `d` with `separador` put after the character at each position (1-based) that it goes past.
QString separa(const QString &d, std::initializer_list<std::pair<int, QChar>> separadores)
{
    QString r;
    int i = 0;
    for (const QChar c : d) {
        // The position is tested before the character is added, so a separator appears only once a
        // further character follows it: with {5, '-'} the text "01310" stays as it is and "013109"
        // becomes "01310-9".
        for (const auto &[posicao, separador] : separadores)
            if (i == posicao)
                r += separador;
        r += c;
        ++i;
    }
    return r;
}

} // namespace

QString AplicaMascara(const QString &mascara, const QString &texto)
{
    QString r;
    qsizetype i = 0;
    // The result is as long as the mask, whatever the length of `texto`: "**.**" with "123" gives
    // "12.3 ", and with "12345" gives "12.34".
    for (const QChar m : mascara)
        r += m == u'*' ? (i < texto.size() ? texto.at(i++) : QChar(u' ')) : m;
    return r;
}

QString MascaraCNPJ(const QString &texto)
{
    const QString d = fiscalutil::documentoSemPontuacao(texto).toUpper().left(14);
    return separa(d, {{2, u'.'}, {5, u'.'}, {8, u'/'}, {12, u'-'}});
}

QString MascaraCPF(const QString &texto)
{
    return separa(digitos(texto).left(11), {{3, u'.'}, {6, u'.'}, {9, u'-'}});
}

QString MascaraCPFCNPJ(const QString &texto)
{
    const QString d = fiscalutil::documentoSemPontuacao(texto);
    // A letter selects the CNPJ form at once, while plain digits change form at the twelfth:
    // "11222333000" shows as 112.223.330-00 and "112223330001" as 11.222.333/0001.
    const bool letra = std::any_of(d.begin(), d.end(), [](QChar c) { return c.isLetter(); });
    return d.size() > 11 || letra ? MascaraCNPJ(d) : MascaraCPF(d);
}

QString MascaraCEP(const QString &texto)
{
    return separa(digitos(texto).left(8), {{5, u'-'}});
}

QString MascaraCEST(const QString &texto)
{
    // Both dots are shown however few digits there are, unlike in the formats made by separa: "12"
    // gives "12.", three blanks, a dot and two blanks.
    return AplicaMascara(QStringLiteral("**.***.**"), digitos(texto).left(7).leftJustified(7, u' '));
}

QString MascaraNCM(const QString &texto)
{
    const QString d = digitos(texto).left(8);
    return AplicaMascara(d.size() == 7 ? QStringLiteral("**.**.**.*") : QStringLiteral("**.**.**.*.*"), d.leftJustified(8, u' '));
}

QString MascaraTelefone(const QString &texto)
{
    const QString d = digitos(texto);
    // The digit count alone decides the grouping, and the positions count digits, not the opening
    // parenthesis. Counts without a case of their own get a hyphen after the fifth digit, so nine
    // digits 987654321 show as 98765-4321; nothing is cut.
    switch (d.size()) {
    case 7:
        return separa(d, {{3, u'-'}});
    case 8:
        return separa(d, {{4, u'-'}});
    case 10:
        return u'(' + separa(d, {{2, u')'}, {6, u'-'}});
    case 11:
        return u'(' + separa(d, {{2, u')'}, {7, u'-'}});
    default:
        return separa(d, {{5, u'-'}});
    }
}

QString FormataFone(const QString &texto)
{
    return MascaraTelefone(texto);
}

QString FormataCPFCNPJ(const QString &texto)
{
    const QString d = fiscalutil::documentoSemPontuacao(texto);
    switch (d.size()) {
    case 11:
        return AplicaMascara(QStringLiteral("***.***.***-**"), d);
    case 14:
        return AplicaMascara(QStringLiteral("**.***.***/****-**"), d);
    case 15:
        return AplicaMascara(QStringLiteral("***.***.***/****-**"), d);
    default:
        // A value longer than 14 characters that is not 15 long loses its tail here, since the
        // mask has 14 places.
        return AplicaMascara(QStringLiteral("**************"), d);
    }
}

QString FormataIE(const QString &texto, const QString &uf)
{
    static const QHash<QString, QString> mascaras{
        {"AC", "**.***.***/***-**"}, {"AL", "*********"},      {"AP", "*********"},       {"AM", "**.***.***-*"},
        {"BA", "******-**"},         {"CE", "********-*"},     {"DF", "***********-**"},  {"ES", "*********"},
        {"GO", "**.***.***-*"},      {"MA", "*********"},      {"MT", "**********-*"},    {"MS", "*********"},
        {"MG", "***.***.***/****"},  {"PA", "**-******-*"},    {"PB", "********-*"},      {"PR", "********-**"},
        {"PE", "**.*.***.*******-*"}, {"PI", "*********"},     {"RJ", "**.***.**-*"},     {"RN", "**.***.***-*"},
        {"RS", "***/*******"},       {"RO", "***.*****-*"},    {"RR", "********-*"},      {"SC", "***.***.***"},
        {"SP", "***.***.***.***"},   {"SE", "*********-*"},    {"TO", "***********"}};
    // The four extra places let a registration somewhat longer than its state's mask still be
    // shown. An unknown state looks up an empty mask and is left with these four places alone.
    const QString mascara = mascaras.value(uf.trimmed().toUpper()) + QStringLiteral("****");
    // The walk stops with the text: a short registration gets no separators after its end.
    QString r;
    qsizetype i = 0;
    // The text is used as given, so punctuation already in it would take up '*' places. For SP,
    // "110042" gives "110.042", with no dot at the end.
    for (const QChar m : mascara) {
        if (i >= texto.size())
            break;
        r += m == u'*' ? texto.at(i++) : m;
    }
    return r.trimmed();
}

QString FormataNCM(const QString &texto)
{
    return MascaraNCM(texto);
}

QString FormataCEST(const QString &texto)
{
    return MascaraCEST(texto);
}

QString FormataCEP(const QString &texto)
{
    const QString t = texto.trimmed();
    // The length is taken with any punctuation included, so an already formatted "01310-930", nine
    // characters long, falls to the default and is returned unchanged.
    switch (t.size()) {
    case 8:
        return separa(t, {{5, u'-'}});
    case 11:
        return separa(t, {{3, u'.'}, {6, u'.'}, {9, u'-'}});
    case 14:
        return separa(t, {{2, u'.'}, {5, u'.'}, {8, u'/'}, {12, u'-'}});
    case 15:
        return separa(t, {{3, u'.'}, {6, u'.'}, {9, u'/'}, {13, u'-'}});
    default:
        return t;
    }
}

QString FormataCNAE(const QString &texto)
{
    return separa(digitos(texto), {{4, u'-'}, {5, u'/'}});
}

} // namespace finance
