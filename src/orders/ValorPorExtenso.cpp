// Amounts in words: groups of three digits from the right, each with its scale word, then the
// currency and the cents.
#include "orders/ValorPorExtenso.h"

#include <QRegularExpression>
#include <QStringList>

namespace orders {

namespace {

const char *const kUnidades[] = {"",      "um",      "dois",    "três",     "quatro",    "cinco",     "seis",
                                 "sete",  "oito",    "nove",    "dez",      "onze",      "doze",      "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const kCentenas[] = {"",           "cento",      "duzentos",   "trezentos", "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
const char *const kEscalaSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const kEscalaPlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

QString u8(const char *texto) { return QString::fromUtf8(texto); }

// 1 to 99: the units word, or the tens word and the units word joined by " e ".
QString dezena(int n)
{
    if (n < 20)
        return u8(kUnidades[n]);
    return n % 10 ? u8(kDezenas[n / 10]) + QStringLiteral(" e ") + u8(kUnidades[n % 10]) : u8(kDezenas[n / 10]);
}

// 1 to 999.
QString grupo(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n / 100)
        partes << u8(kCentenas[n / 100]);
    if (n % 100)
        partes << dezena(n % 100);
    return partes.join(QStringLiteral(" e "));
}

// Adds one to a text of decimal digits ("999" gives "1000").
QString maisUm(QString digitos)
{
    for (int i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != u'9') {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = u'0';
    }
    return QStringLiteral("1") + digitos;
}

bool soDigitos(const QString &t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString ValorPorExtenso(const QString &valor)
{
    const QString texto = valor.trimmed();
    const int ponto = texto.indexOf(u'.');
    QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    // Negative amounts and what is no number are outside the domain: no words.
    if ((inteiro.isEmpty() && fracao.isEmpty()) || !soDigitos(inteiro) || !soDigitos(fracao))
        return {};
    while (inteiro.startsWith(u'0'))
        inteiro.remove(0, 1);
    if (inteiro.isEmpty() && !fracao.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return QStringLiteral("zero");
    // The cents rounded to the nearest, a tie to the even number.
    int centavos = (fracao + QStringLiteral("00")).left(2).toInt();
    const QString resto = fracao.mid(2);
    const QString metade = QStringLiteral("5").leftJustified(resto.size(), u'0');
    if (!resto.isEmpty() && (resto > metade || (resto == metade && centavos % 2)))
        ++centavos;
    if (centavos == 100) { // 0,996 is one real
        inteiro = maisUm(inteiro);
        centavos = 0;
    }
    if (inteiro.size() > 15)
        return QStringLiteral("Erro: valor superior a 999 trilhões.");

    QString extenso;
    bool baixos = false; // the units or the thousands contributed
    for (int g = 0; g * 3 < inteiro.size(); ++g) {
        const int fim = inteiro.size() - g * 3;
        const int n = inteiro.mid(qMax(0, fim - 3), fim - qMax(0, fim - 3)).toInt();
        if (n != 0) {
            QString t = grupo(n);
            if (g > 0)
                t += u' ' + u8(n == 1 ? kEscalaSingular[g] : kEscalaPlural[g]);
            extenso = extenso.isEmpty() ? t : t + QStringLiteral(", ") + extenso;
            if (g <= 1)
                baixos = true;
        }
    }
    if (!extenso.isEmpty())
        extenso += inteiro == QLatin1String("1") ? QStringLiteral(" real") : baixos ? QStringLiteral(" reais") : QStringLiteral(" de reais");
    if (centavos != 0) {
        if (!extenso.isEmpty())
            extenso += QStringLiteral(" e ");
        extenso += centavos == 1 ? QStringLiteral("um centavo") : dezena(centavos) + QStringLiteral(" centavos");
    }
    return extenso;
}

QString ValorPorExtenso(const base::Currency &valor)
{
    return ValorPorExtenso(valor.toString());
}

QString Extenso(const base::Currency &valor)
{
    return ValorPorExtenso(valor).toUpper();
}

} // namespace orders
