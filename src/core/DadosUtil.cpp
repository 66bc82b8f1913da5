// Pure helpers of the data module: text checks, padding, document masks, truncation, rounding
// and the days a payment is late.
#include "core/Dados.h"
#include "core/DadosUtil.h"

#include "platform/base/Text.h"
#include "platform/fiscalutil/Gtin.h"

namespace core {

QString RemoverAcentosECedilhasOtimizada(const QString &texto)
{
    QString saida = base::removeAccents(texto);
    for (QChar &ch : saida) {
        switch (ch.unicode()) {
        case 0x00C5: ch = u'A'; break; // Å
        case 0x00E5: ch = u'a'; break; // å
        case 0x00D1: ch = u'N'; break; // Ñ
        case 0x00F1: ch = u'n'; break; // ñ
        default: break;
        }
    }
    return saida;
}

bool TDados::EhNumero(const QString &S)
{
    for (QChar ch : S)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

bool TDados::EhSoNumero(const QString &fField)
{
    return EhNumero(fField);
}

bool TDados::EhLetra(const QString &S)
{
    if (S.isEmpty())
        return false;
    for (QChar ch : S) {
        const QChar maiuscula = ch.toUpper();
        if (maiuscula < u'A' || maiuscula > u'Z')
            return false;
    }
    return true;
}

bool TDados::ValidaGTIN(const QString &AGTIN)
{
    return fiscalutil::gtinValido(AGTIN);
}

QString TDados::LimpaString(const QString &str)
{
    QString saida = str;
    saida.remove(u',').remove(u'-').remove(u'.').remove(u'/');
    return saida;
}

QString TDados::Spaces(int C)
{
    return QString(qMax(C, 0), u' ');
}

QString TDados::Alinha(const QString &Texto, int Total, bool Lado)
{
    // A longer text comes back whole.
    return Lado ? Texto.rightJustified(Total, u' ') : Texto.leftJustified(Total, u' ');
}

QString TDados::FormataCPFCNPJ(const QString &Valor)
{
    if (Valor.trimmed().isEmpty())
        return {};
    if (Valor.size() == 14)
        return Valor.mid(0, 2) + u'.' + Valor.mid(2, 3) + u'.' + Valor.mid(5, 3) + u'/' + Valor.mid(8, 4) + u'-' +
               Valor.mid(12, 2);
    if (Valor.size() == 11)
        return Valor.mid(0, 3) + u'.' + Valor.mid(3, 3) + u'.' + Valor.mid(6, 3) + u'-' + Valor.mid(9, 2);
    return {};
}

QString TDados::BuscaEstadoDesc(const QString &)
{
    return {};
}

QString TDados::BuscaEstadoSigla(const QString &)
{
    return {};
}

void TDados::BloqueiaCliente()
{
    // The sale screens call it when a sale is finished; there is nothing to block.
}

base::Currency TDados::Truncar(const base::Currency &Valor, int casas)
{
    return Valor.trunc(casas == 1 || casas == 3 || casas == 4 ? casas : 2);
}

base::Currency TDados::TBRound(const base::Currency &Value, int Decimals)
{
    // Exact decimals: no binary noise to clear. Beyond the fourth decimal nothing is left to
    // round; a negative count rounds to tens, hundreds ...
    if (Decimals >= base::Currency::kDecimals)
        return Value;
    if (Decimals >= 0)
        return Value.round(Decimals);
    int64_t passo = base::Currency::kScale;
    for (int i = 0; i < -Decimals && passo < INT64_MAX / 10; ++i)
        passo *= 10;
    const int64_t bruto = Value.raw();
    const int64_t resto = bruto % passo;
    int64_t arredondado = bruto - resto;
    if (2 * (resto < 0 ? -resto : resto) >= passo)
        arredondado += bruto < 0 ? -passo : passo;
    return base::Currency::fromRaw(arredondado);
}

int TDados::DiasAtraso(const QDate &DataVencimento, const QDate &DataAtual, int Carencia)
{
    // The grace days decide whether the payment is late; once it is, every day counts.
    if (!DataVencimento.isValid() || !DataAtual.isValid() || DataAtual <= DataVencimento.addDays(Carencia))
        return 0;
    return int(DataVencimento.daysTo(DataAtual));
}

} // namespace core
