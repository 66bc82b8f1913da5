// The reversible scrambler of the stored values: chained XOR over a fixed key, as hex pairs.
#include "platform/security/Embaralhador.h"

#include "platform/base/Error.h"

namespace security {

namespace {

// The key and the start value are part of the stored data: every program that shares a
// database must use these same ones, or scrambled values cannot be read back.
constexpr char kChave[] = "K7QM2X9TRB4ZCN1WH5JP3FLD6VG0YSAE8UKTMQ2X7RB9ZCN4";
constexpr int kTamanhoChave = sizeof(kChave) - 1;
static_assert(kTamanhoChave == 48);
constexpr int kInicio = 0xA7;

QString hexa(int valor)
{
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

// Value of the hexadecimal pair at `posicao` (0-based), digits of either case; raises when
// there is no such pair.
int par(const QString &texto, int posicao)
{
    const QString digitos = texto.mid(posicao, 2);
    int valor = 0;
    for (QChar c : digitos) {
        const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                      : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - 'A' + 10
                                                                    : -1;
        if (d < 0)
            valor = -1;
        else if (valor >= 0)
            valor = valor * 16 + d;
    }
    if (digitos.size() != 2 || valor < 0)
        throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(digitos));
    return valor;
}

} // namespace

QString embaralha(const QString &fonte)
{
    QString saida = hexa(kInicio);
    int anterior = kInicio;
    int k = 0;
    for (QChar c : fonte) {
        k = k < kTamanhoChave ? k + 1 : 1;
        const int v = ((anterior + c.unicode()) % 255) ^ kChave[k - 1];
        saida += hexa(v);
        anterior = v;
    }
    return saida;
}

QString desembaralha(const QString &fonte)
{
    QString saida;
    int anterior = par(fonte, 0);
    int k = 0;
    int posicao = 2;
    do {
        const int b = par(fonte, posicao);
        k = k < kTamanhoChave ? k + 1 : 1;
        const int t = b ^ kChave[k - 1];
        int codigo = t > anterior ? t - anterior : t + 255 - anterior;
        // (p + 255) mod 255 and (p + 0) mod 255 coincide; text never holds code 0, so a 0 here
        // is the 255 that followed a pair of value 255.
        if (codigo == 0)
            codigo = 255;
        saida += QChar(char16_t(codigo));
        anterior = b;
        posicao += 2;
    } while (posicao + 1 < fonte.size());
    return saida;
}


bool ehTextoEmbaralhado(const QString &texto)
{
    if (texto.size() < 4 || texto.size() % 2 != 0 || !texto.startsWith(hexa(kInicio)))
        return false;
    for (QChar c : texto) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

} // namespace security
