// Check digits, due-date factor, barcode and digitable line as the FEBRABAN rules give them.
#include "platform/boleto/Febraban.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace boleto {

// Every second digit from the right is doubled. For "237" the products are 14, 3 and 4, which add
// 5 + 3 + 4 = 12, so the digit is 8. An empty text gives 0. The caller passes digits only, since
// digitValue() is -1 for other characters.
int modulo10(const QString &digits)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int p = digits.at(i).digitValue() * peso;
        // A product is at most 18, so quotient and remainder by 10 are its two digits.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int dv = 10 - soma % 10;
    return dv == 10 ? 0 : dv;
}

// Returns the raw sum, not a digit, because turning the remainder into a digit is left to the
// caller, as montarCodigoBarras does.
int somaModulo11(const QString &digits, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        soma += digits.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        return 0;
    static const QDate base(1997, 10, 7);
    static const QDate reinicio(2025, 2, 22);
    // This test comes first because counting from 1997 would give 10000 on 22/02/2025, five digits
    // for a field of four. That day gives 1000, the next 1001, and after 9000 days the count is
    // back at 1000.
    if (vencimento >= reinicio)
        return int(1000 + reinicio.daysTo(vencimento) % 9000);
    const qint64 fator = base.daysTo(vencimento);
    if (fator < 1000)
        throw base::Error(QStringLiteral("Data de vencimento anterior a 03/07/2000: %1")
                              .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    return int(fator);
}

QString zeros(const QString &texto, int tamanho, const QString &campo)
{
    QString d = base::onlyDigits(texto);
    // Zeros on the left are no part of the number: "009" is a two-digit wallet 09.
    while (d.size() > tamanho && d.startsWith(u'0'))
        d.remove(0, 1);
    // Only significant digits can still be in excess here: "00123" in four places became "0123",
    // while "12345" throws.
    if (d.size() > tamanho)
        throw base::Error(QStringLiteral("%1 excede %2 dígitos: %3").arg(campo).arg(tamanho).arg(texto));
    return d.rightJustified(tamanho, u'0');
}

QString montarCodigoBarras(int banco, const QDate &vencimento, const base::Currency &valor, const QString &campoLivre)
{
    if (campoLivre.size() != 25 || base::onlyDigits(campoLivre) != campoLivre)
        throw base::Error(QStringLiteral("Campo livre do código de barras inválido: %1").arg(campoLivre));
    if (valor.isNegative())
        throw base::Error(QStringLiteral("Valor do documento negativo."));
    // The raw amount has four decimals, so 12.34 is 123400 and becomes 1234 cents.
    const qint64 centavos = valor.round(2).raw() / 100;
    const QString semDv = QString::number(banco).rightJustified(3, u'0') + u'9'
                          + QString::number(fatorVencimento(vencimento)).rightJustified(4, u'0')
                          + zeros(QString::number(centavos), 10, QStringLiteral("Valor do documento")) + campoLivre;
    // The subtraction gives 1 to 11, and 10 and 11 become 1 so that exactly one character is
    // inserted. A sum of 25 leaves 3 and gives 8.
    int dv = 11 - somaModulo11(semDv) % 11;
    if (dv == 0 || dv == 10 || dv == 11)
        dv = 1;
    return semDv.left(4) + QString::number(dv) + semDv.mid(4);
}

QString linhaDigitavel(const QString &codigo)
{
    if (codigo.size() != 44)
        throw base::Error(QStringLiteral("Código de barras deve ter 44 dígitos: %1").arg(codigo));
    auto campo = [](const QString &d) { return d + QString::number(modulo10(d)); };
    // The free field, which starts at offset 19, moves to the front behind bank and currency. The
    // lengths are 10 + 11 + 11 + 1 + 14 = 47.
    return campo(codigo.left(4) + codigo.mid(19, 5)) + campo(codigo.mid(24, 10)) + campo(codigo.mid(34, 10))
           + codigo.mid(4, 1) + codigo.mid(5, 14);
}

QString formatarLinhaDigitavel(const QString &l)
{
    if (l.size() != 47)
        return l;
    return l.left(5) + u'.' + l.mid(5, 5) + u' ' + l.mid(10, 5) + u'.' + l.mid(15, 6) + u' ' + l.mid(21, 5) + u'.'
           + l.mid(26, 6) + u' ' + l.mid(32, 1) + u' ' + l.mid(33);
}

} // namespace boleto
