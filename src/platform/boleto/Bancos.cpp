// The banks with CNAB 240 only here: Banco do Brasil, Banrisul, Santander, Caixa, Sicredi, Sicoob;
// the shared defaults of every bank; and the choice of bank by collection type.
#include "platform/boleto/Banco.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/boleto/BancosInternos.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Ocorrencias.h"
#include "platform/boleto/Registro.h"

namespace boleto {

// The subtraction yields 1 to 11, so a remainder of 1 gives 10 and a remainder of 0 gives 11;
// neither fits one digit, and both become `seMaiorQue9`. A remainder of 4 gives 7.
int digitoModulo11(const QString &digits, int pesoMaximo, int seMaiorQue9)
{
    const int dv = 11 - somaModulo11(digits, pesoMaximo) % 11;
    return dv > 9 ? seMaiorQue9 : dv;
}

// An empty check digit is a valid answer from a bank, as with a 7-digit Banco do Brasil agreement,
// and then the number prints without a trailing hyphen.
QString Banco::nossoNumeroImpresso(const Titulo &t, const Cedente &c) const
{
    const QString dv = digitoNossoNumero(t, c);
    return dv.isEmpty() ? nossoNumero(t, c) : nossoNumero(t, c) + u'-' + dv;
}

QString Banco::agenciaCodigoImpresso(const Cedente &c) const
{
    // The hyphen appears only when there is a digit: agency 1234 without one and account 56789
    // with digit 0 print as "1234 / 56789-0".
    auto comDigito = [](const QString &n, const QString &d) { return d.trimmed().isEmpty() ? n.trimmed() : n.trimmed() + u'-' + d.trimmed(); };
    return comDigito(c.Agencia, c.AgenciaDigito) + QStringLiteral(" / ") + comDigito(c.Conta, c.ContaDigito);
}

// Default for the 20-position agreement field: punctuation goes and the digits start at the left.
// Banks with a fixed structure here override it, and their versions must also fill exactly 20
// positions.
QString Banco::convenio240(const Cedente &c) const
{
    return base::padRight(base::onlyDigits(c.Convenio), 20);
}

// Default layout of 20 positions: agency (5), its digit (1), account (12), its digit (1) and one
// blank. A missing digit becomes a blank, so the fields after it keep their place.
QString Banco::contaCorrente240(const Cedente &c) const
{
    return zeros(c.Agencia, 5, QStringLiteral("Agência")) + base::padRight(c.AgenciaDigito.trimmed(), 1)
           + zeros(c.Conta, 12, QStringLiteral("Conta")) + base::padRight(c.ContaDigito.trimmed(), 1) + u' ';
}

// Number and check digit run together without a hyphen, and blanks fill the rest of the 20
// positions. `nossoNumeroDoRetorno240` is the way back, so a bank that changes one usually has to
// change the other.
QString Banco::nossoNumero240(const Titulo &t, const Cedente &c) const
{
    return base::padRight(nossoNumero(t, c) + digitoNossoNumero(t, c), 20);
}

// The default keeps the whole field, including a check digit if the bank sends one. Banks whose
// field holds a digit, prefix or agreement cut those off in their own override.
QString Banco::nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const
{
    return campo.trimmed();
}

// Field positions count from 1 and are followed by the width. Only the file's date and sequence
// number are taken here; both outputs are overwritten.
void Cnab400::retornoHeader(const QString &linha, QDate &dataArquivo, int &numeroArquivo) const
{
    const Campos f(linha);
    dataArquivo = f.data(95, 6);
    numeroArquivo = int(f.num(109, 5));
}

// Copies the detail fields that the CNAB 400 banks have in common into `t`. It sets neither the
// nosso número nor the occurrence type, so those remain for the caller to read.
void lerValores400(const Campos &f, Titulo &t)
{
    t.DataOcorrencia = f.data(111, 6);
    t.NumeroDocumento = f.texto(117, 10);
    t.Vencimento = f.data(147, 6);
    t.ValorDocumento = f.valor(153, 13);
    t.Liquidacao.Banco = f.texto(166, 3);
    t.Liquidacao.Agencia = f.texto(169, 5);
    t.EspecieDoc = f.texto(174, 2);
    t.ValorDespesaCobranca = f.valor(176, 13);
    t.ValorIOF = f.valor(215, 13);
    t.ValorAbatimento = f.valor(228, 13);
    t.ValorDesconto = f.valor(241, 13);
    // A zero here means the record carries no payment, and the net amount below then stays zero
    // instead of turning negative by the fee. A payment of 100.00 with a fee of 2.50 gives 97.50.
    t.ValorPago = f.valor(254, 13);
    t.ValorMoraJuros = f.valor(267, 13);
    t.ValorOutrosCreditos = f.valor(280, 13);
    t.DataCredito = f.data(296, 6);
    // What reaches the account: paid, less the bank's fee.
    t.ValorRecebido = t.ValorPago.isZero() ? base::Currency() : t.ValorPago - t.ValorDespesaCobranca;
}

// Fills the shared part of a title's detail record, positions 109 to 234, in a record the caller
// owns. It skips 140 to 147 and 150, and writes nothing before 109 or after 234, so the caller has
// to supply those.
void escreveTitulo400(Registro &d, const Titulo &t)
{
    d.num(109, 2, codigoRemessa(t.OcorrenciaOriginal.Tipo, true)).alfa(111, 10, t.NumeroDocumento)
        .data(121, 6, t.Vencimento).valor(127, 13, t.ValorDocumento).num(148, 2, codigoEspecie400(t.EspecieDoc))
        .data(151, 6, t.DataDocumento).num(157, 2, t.Instrucao1, QStringLiteral("Instrução 1"))
        .num(159, 2, t.Instrucao2, QStringLiteral("Instrução 2")).valor(161, 13, t.ValorMoraJuros)
        .data(174, 6, t.DataDesconto).valor(180, 13, t.ValorDesconto).valor(193, 13, 0).valor(206, 13, t.ValorAbatimento)
        .num(219, 2, tipoInscricao(t.Sacado.CNPJCPF)).inscricao(221, 14, t.Sacado.CNPJCPF, QStringLiteral("CPF/CNPJ do pagador"));
}

// The trailer counts itself: after 50 lines its sequence number is 51. The caller must therefore
// pass the number of lines already written, header included.
QString trailer400(qsizetype linhasAntes)
{
    Registro tr(400);
    tr.num(1, 1, 9).num(395, 6, linhasAntes + 1);
    return tr.linha();
}

// The digits must equal the trimmed input, so "12-3" is refused instead of quietly becoming 123,
// as is an empty number. The result stays text, which keeps leading zeros and lets the banks test
// its length.
QString digitosNossoNumero(const Titulo &t)
{
    const QString d = base::onlyDigits(t.NossoNumero);
    if (d.isEmpty() || d != t.NossoNumero.trimmed())
        throw base::Error(QStringLiteral("Nosso Número inválido: \"%1\"").arg(t.NossoNumero));
    return d;
}

namespace {

// ---- Banco do Brasil: the agreement's size decides the nosso número and the free field.
class BancoDoBrasil : public Banco {
public:
    int numero() const override { return 1; }
    QString digito() const override { return QStringLiteral("9"); }
    QString nome() const override { return QStringLiteral("BANCO DO BRASIL S.A."); }

    // Every calculation that depends on the agreement's size goes through here, so an agreement of
    // another length stops with an error before a number is built. Punctuation is dropped before
    // counting.
    static QString convenio(const Cedente &c)
    {
        const QString conv = base::onlyDigits(c.Convenio);
        if (conv.size() != 4 && conv.size() != 6 && conv.size() != 7)
            throw base::Error(QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos: \"%1\"").arg(c.Convenio));
        return conv;
    }
    // Agreement 1234567 with number 42 gives 12345670000000042, and agreement 123456 with the same
    // number gives 12345600042. A number that already has the full length and starts with the
    // agreement is returned unchanged, so applying this twice does not prefix it twice.
    QString nossoNumero(const Titulo &t, const Cedente &c) const override
    {
        const QString conv = convenio(c);
        // 7 digits: agreement + 10-digit sequence (17); 6 or 4: agreement + sequence to 11.
        const int total = conv.size() == 7 ? 17 : 11;
        const QString n = digitosNossoNumero(t);
        if (n.size() == total && n.startsWith(conv))
            return n;  // given whole, agreement included
        // The room left for the sequence is 10 positions for a 7-digit agreement, 5 for 6 digits
        // and 7 for 4 digits.
        return conv + zeros(digitosNossoNumero(t), total - int(conv.size()), QStringLiteral("Nosso Número"));
    }
    // Modulo 11 with weights 9 down to 2 from the right: the remainder itself, X for 10.
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        // The 17-digit form has no check digit. The empty result also removes the hyphen in
        // `nossoNumeroImpresso`.
        if (convenio(c).size() == 7)
            return {};
        const QString nn = nossoNumero(t, c);
        int soma = 0;
        int peso = 9;
        // The weights run 9 to 2 from the last digit and start again at 9. For 12345600042 the sum
        // is 147, whose remainder by 11 is 4, so the digit is 4. The remainder is not subtracted
        // from 11, which is why `digitoModulo11` cannot serve here.
        for (qsizetype i = nn.size() - 1; i >= 0; --i) {
            soma += nn.at(i).digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        return r == 10 ? QStringLiteral("X") : QString::number(r);
    }
    // Both forms must come to 25 digits: six zeros, 17 and 2 for a 7-digit agreement, or 11, 4, 8
    // and 2 for the shorter ones.
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        const QString carteira = zeros(t.Carteira, 2, QStringLiteral("Carteira"));
        if (convenio(c).size() == 7)
            return QStringLiteral("000000") + nossoNumero(t, c) + carteira;
        return nossoNumero(t, c) + zeros(c.Agencia, 4, QStringLiteral("Agência")) + zeros(c.Conta, 8, QStringLiteral("Conta"))
               + carteira;
    }
    // Skips the agreement and returns only the sequence: 10, 5 or 7 characters by agreement size,
    // leaving out whatever follows. The field is not trimmed first, so the agreement must begin at
    // its first character.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &c) const override
    {
        const QString conv = convenio(c);
        const int total = conv.size() == 7 ? 17 : 11;
        return campo.mid(conv.size(), total - conv.size());
    }
    // Agreement (9), "0014" for collection, wallet (2), wallet variation (3), two blanks.
    QString convenio240(const Cedente &c) const override
    {
        // Only the beneficiary is at hand here, so the wallet comes from `c.Carteira`, whereas the
        // free field takes it from the title. The two should agree for the titles sent under this
        // agreement.
        return zeros(c.Convenio, 9, QStringLiteral("Convênio")) + QStringLiteral("0014")
               + zeros(c.Carteira, 2, QStringLiteral("Carteira")) + zeros(c.Modalidade, 3, QStringLiteral("Variação da carteira"))
               + QStringLiteral("  ");
    }
};

// ---- Banrisul: nosso número of 8 digits and its double check digit.
class Banrisul : public Banco {
public:
    int numero() const override { return 41; }
    QString digito() const override { return QStringLiteral("8"); }
    QString nome() const override { return QStringLiteral("BANRISUL"); }

    // The double digit: modulo 10, then modulo 11 (weights 2..7) over the number and that digit;
    // a remainder of 1 moves the first digit up by one and the second is computed again.
    static QString duploDigito(const QString &num)
    {
        // The first digit is only a starting value, since the loop may raise it. The second covers
        // the number with the first digit appended, so the order of the two cannot be swapped.
        int d1 = modulo10(num);
        for (;;) {
            const int r = somaModulo11(num + QString::number(d1), 7) % 11;
            if (r == 0)
                return QString::number(d1) + u'0';
            // Remainders 2 to 10 give second digits 9 to 1. A remainder of 1 would need 10, which
            // is not a single digit, and goes on to the retry below.
            if (r != 1)
                return QString::number(d1) + QString::number(11 - r);
            // A digit 9 wraps to 0. With weight 2 on the last digit, one more turns remainder 1
            // into 3 and the second digit into 8; the wrap takes away 18, leaving remainder 5 and
            // digit 6. So one retry is enough to end the loop.
            d1 = (d1 + 1) % 10;
        }
    }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        return zeros(digitosNossoNumero(t), 8, QStringLiteral("Nosso Número"));
    }
    // The digit here has two characters, so number and digit together take 10 positions.
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override { return duploDigito(nossoNumero(t, c)); }
    // "2" client-issued slips, "1", agency (4), beneficiary code (7), nosso número (8), "40", double digit.
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // These parts make 23 digits, and the double digit computed over all of them completes the
        // 25 of the free field. Any change of width here also changes that digit.
        const QString base = QStringLiteral("21") + zeros(c.Agencia, 4, QStringLiteral("Agência"))
                             + zeros(c.CodigoCedente, 7, QStringLiteral("Código do Beneficiário")) + nossoNumero(t, c)
                             + QStringLiteral("40");
        return base + duploDigito(base);
    }
    QString convenio240(const Cedente &c) const override
    {
        // The code is zero-filled to 13 positions and the other 7 are blanks; `c.Convenio` is not
        // used for this bank.
        return base::padRight(zeros(c.CodigoCedente, 13, QStringLiteral("Código do Beneficiário")), 20);
    }
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override
    {
        return base::padRight(nossoNumero(t, c) + digitoNossoNumero(t, c), 20);
    }
    // Keeps the 8-digit number and drops the double digit that `nossoNumero240` puts after it.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.trimmed().left(8); }
};

// ---- Santander: nosso número of 12 digits with a modulo-11 digit; beneficiary code of 7.
class Santander : public Banco {
public:
    int numero() const override { return 33; }
    QString digito() const override { return QStringLiteral("7"); }
    QString nome() const override { return QStringLiteral("SANTANDER"); }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        return zeros(digitosNossoNumero(t), 12, QStringLiteral("Nosso Número"));
    }
    // Remainder 10 gives 1, remainders 0 and 1 give 0.
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        // Remainders 2 to 9 give 9 to 2 by subtraction, so 4 gives 7. The low remainders need
        // their own case because subtraction would give 11 and 10.
        const int r = somaModulo11(nossoNumero(t, c)) % 11;
        return QString::number(r == 10 ? 1 : (r <= 1 ? 0 : 11 - r));
    }
    // "9", beneficiary code (7), nosso número with its digit (13), IOF "0", wallet (3).
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // The widths add up to 25: 1, 7, 12, 1, 1 and 3.
        return u'9' + zeros(c.CodigoCedente, 7, QStringLiteral("Código do Beneficiário")) + nossoNumero(t, c)
               + digitoNossoNumero(t, c) + u'0' + zeros(t.Carteira, 3, QStringLiteral("Carteira"));
    }
    // The transmission code (15) the bank gives, then blanks.
    QString convenio240(const Cedente &c) const override
    {
        return zeros(c.Convenio, 15, QStringLiteral("Código de transmissão")) + QString(5, u' ');
    }
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override
    {
        // This bank's field is right-aligned: 12 digits and the check digit after seven zeros. The
        // return reader below counts from the right for the same reason.
        return (nossoNumero(t, c) + digitoNossoNumero(t, c)).rightJustified(20, u'0').left(20);
    }
    // Takes the last 13 characters, which are number and check digit, then drops the digit. Extra
    // zeros on the left do not disturb it.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.trimmed().right(13).left(12); }
};

// ---- Caixa (SIGCB): nosso número of 17 digits, modality and issuer first; beneficiary of 6 digits.
class Caixa : public Banco {
public:
    int numero() const override { return 104; }
    QString digito() const override { return QStringLiteral("0"); }
    QString nome() const override { return QStringLiteral("CAIXA ECONOMICA FEDERAL"); }
    // A 17-digit number is taken as complete, prefix included. Otherwise the two prefix digits
    // come first and the sequence fills 15: number 42 in a registered wallet becomes
    // 14000000000000042.
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        const QString n = digitosNossoNumero(t);
        if (n.size() == 17)
            return n;
        // "1" registered ("2" without registration, wallet SR), "4" issued by the beneficiary.
        const QChar modalidade = (t.Carteira.trimmed() == QLatin1String("SR") || t.Carteira.trimmed() == QLatin1String("2")) ? u'2' : u'1';
        return QString(modalidade) + u'4' + zeros(n, 15, QStringLiteral("Nosso Número"));
    }
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        return QString::number(digitoModulo11(nossoNumero(t, c)));
    }
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        const QString ced = zeros(c.CodigoCedente, 6, QStringLiteral("Código do Beneficiário"));
        const QString nn = nossoNumero(t, c);
        // The free field splits the 17 digits: three of the sequence, the modality digit, three
        // more, the issuer digit and the last nine. For 14000000000000042 that is 000, 1, 000, 4
        // and 000000042. With the code and its digit in front this makes 24, and the closing digit
        // over all of it makes 25.
        const QString semDv = ced + QString::number(digitoModulo11(ced)) + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3)
                              + nn.at(1) + nn.mid(8, 9);
        return semDv + QString::number(digitoModulo11(semDv));
    }
    // Shows the beneficiary code with its own modulo-11 digit where the default would show the
    // account. That digit is the same one the free field carries after the code.
    QString agenciaCodigoImpresso(const Cedente &c) const override
    {
        const QString ced = zeros(c.CodigoCedente, 6, QStringLiteral("Código do Beneficiário"));
        return c.Agencia.trimmed() + QStringLiteral(" / ") + ced + u'-' + QString::number(digitoModulo11(ced));
    }
    QString convenio240(const Cedente &) const override { return QString(20, u'0'); }
    // Agency (5) and digit, beneficiary code (6), zeros reserved to the bank.
    QString contaCorrente240(const Cedente &c) const override
    {
        // The beneficiary code stands where the default layout has the account; 5, 1, 6 and 8
        // positions still add up to 20.
        return zeros(c.Agencia, 5, QStringLiteral("Agência")) + base::padRight(c.AgenciaDigito.trimmed(), 1)
               + zeros(c.CodigoCedente, 6, QStringLiteral("Código do Beneficiário")) + QString(8, u'0');
    }
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override { return QStringLiteral("000") + nossoNumero(t, c); }
    // Returns the 15-digit sequence without modality and issuer. `nossoNumero` can put the prefix
    // back from the title's wallet.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.trimmed().right(15); }
};

// ---- Sicredi: nosso número year (2), "2", sequence (5) and digit; cooperative, station, beneficiary.
class Sicredi : public Banco {
public:
    int numero() const override { return 748; }
    QString digito() const override { return QStringLiteral("X"); }
    QString nome() const override { return QStringLiteral("SICREDI"); }
    // For this bank the `AgenciaDigito` field holds the two-digit station, not a check digit. The
    // check digit and the free field both depend on it.
    static QString posto(const Cedente &c) { return zeros(c.AgenciaDigito, 2, QStringLiteral("Posto")); }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        const QString n = digitosNossoNumero(t);
        // Eight digits are taken as a complete number with year and "2" already in it, so they are
        // not prefixed again and their year is not compared with the dates.
        if (n.size() == 8)
            return n;
        // The year comes from the processing date, or from the document date when that is not set.
        // Number 42 processed in 2024 becomes 24200042, and the same sequence in another year is
        // another number.
        const QDate ref = t.DataProcessamento.isValid() ? t.DataProcessamento : t.DataDocumento;
        return ref.toString(QStringLiteral("yy")) + u'2' + zeros(n, 5, QStringLiteral("Nosso Número"));
    }
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        // The digit covers 19 digits: cooperative, station, beneficiary and number. Correcting any
        // of the first three in the company's data therefore changes the digit of slips already
        // numbered.
        return QString::number(digitoModulo11(zeros(c.Agencia, 4, QStringLiteral("Agência")) + posto(c)
                                               + zeros(c.CodigoCedente, 5, QStringLiteral("Código do Beneficiário"))
                                               + nossoNumero(t, c)));
    }
    QString nossoNumeroImpresso(const Titulo &t, const Cedente &c) const override
    {
        // Prints 24200042 as "24/200042-" followed by its digit.
        const QString nn = nossoNumero(t, c);
        return nn.left(2) + u'/' + nn.mid(2) + u'-' + digitoNossoNumero(t, c);
    }
    // Collection "1" (registered), wallet "1", nosso número (9), cooperative (4), station (2),
    // beneficiary (5), "1" when there is a value, "0", and the modulo-11 digit (0 for remainders 0 and 1).
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // These parts come to 24 digits, and the last digit is computed over all of them,
        // including the check digit of the nosso número and the flag for a value.
        const QString semDv = QStringLiteral("11") + nossoNumero(t, c) + digitoNossoNumero(t, c)
                              + zeros(c.Agencia, 4, QStringLiteral("Agência")) + posto(c)
                              + zeros(c.CodigoCedente, 5, QStringLiteral("Código do Beneficiário"))
                              + (t.ValorDocumento.isZero() ? u'0' : u'1') + u'0';
        const int r = somaModulo11(semDv) % 11;
        return semDv + QString::number(r <= 1 ? 0 : 11 - r);
    }
    QString convenio240(const Cedente &c) const override
    {
        return base::padRight(zeros(c.CodigoCedente, 5, QStringLiteral("Código do Beneficiário")), 20);
    }
    // Cooperative (5), blank, account (12) and digit, blank: the station travels with the beneficiary.
    QString contaCorrente240(const Cedente &c) const override
    {
        return zeros(c.Agencia, 5, QStringLiteral("Agência")) + u' ' + zeros(c.Conta, 12, QStringLiteral("Conta"))
               + base::padRight(c.ContaDigito.trimmed(), 1) + u' ';
    }
    // Skips the two year digits and the "2", then keeps the five of the sequence and leaves the
    // check digit behind.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.mid(3, 5); }
};

// ---- Sicoob: nosso número of 7 digits; its digit over cooperative, client and number, weights 3197.
class Sicoob : public Banco {
public:
    int numero() const override { return 756; }
    QString digito() const override { return QStringLiteral("0"); }
    QString nome() const override { return QStringLiteral("SICOOB"); }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        return zeros(digitosNossoNumero(t), 7, QStringLiteral("Nosso Número"));
    }
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        // The beneficiary code fills 10 positions for this sum but only 7 in the free field. The
        // sequence must be exactly 21 digits, since the weights are laid from the left and a shift
        // would change each product.
        const QString seq = zeros(c.Agencia, 4, QStringLiteral("Agência")) + zeros(c.CodigoCedente, 10, QStringLiteral("Código do Beneficiário"))
                            + nossoNumero(t, c);
        static const int pesos[] = {3, 1, 9, 7};
        int soma = 0;
        // Weights repeat every four digits from the left. With agency 1, client 1 and number 42
        // the products are 7, 1, 28 and 6; their sum of 42 leaves remainder 9, so the digit is 2.
        for (qsizetype i = 0; i < seq.size(); ++i)
            soma += seq.at(i).digitValue() * pesos[i % 4];
        const int r = soma % 11;
        return QString::number(r <= 1 ? 0 : 11 - r);
    }
    static QString modalidade(const Cedente &c)
    {
        // A blank modality counts as "01", in the free field and in the CNAB 240 record alike.
        return zeros(c.Modalidade.trimmed().isEmpty() ? QStringLiteral("01") : c.Modalidade, 2, QStringLiteral("Modalidade"));
    }
    // Wallet (1), cooperative (4), modality (2), client (7), nosso número with digit (8), instalment "001".
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // The widths 1, 4, 2, 7, 7, 1 and 3 add up to 25. An empty wallet falls back to "1".
        return zeros(t.Carteira.isEmpty() ? QStringLiteral("1") : t.Carteira, 1, QStringLiteral("Carteira"))
               + zeros(c.Agencia, 4, QStringLiteral("Agência")) + modalidade(c)
               + zeros(c.CodigoCedente, 7, QStringLiteral("Código do Beneficiário")) + nossoNumero(t, c)
               + digitoNossoNumero(t, c) + QStringLiteral("001");
    }
    QString convenio240(const Cedente &) const override { return QString(20, u' '); }
    // Nosso número with digit (10), instalment "01", modality, form "4" (A4 sheet), blanks.
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override
    {
        return zeros(nossoNumero(t, c) + digitoNossoNumero(t, c), 10, QStringLiteral("Nosso Número")) + QStringLiteral("01")
               + modalidade(c) + u'4' + QString(5, u' ');
    }
    // The first 10 characters hold the zero-filled number and digit. From "0000000422" the last
    // eight are "00000422", and without the digit the number is "0000042".
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.left(10).right(8).left(7); }
    int versaoArquivo240() const override { return 81; }
    int versaoLote240() const override { return 40; }
};

} // namespace

// Several collection types may lead to one bank, since the type also tells the channel used. A
// type without a bank here ends in an error, so the caller always gets a usable reference when the
// call returns.
const Banco &bancoPara(TipoCobranca tipo)
{
    // Each bank is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference and must not delete it. The classes above have no fields of their own:
    // title and beneficiary arrive with each call.
    static const BancoDoBrasil bb;
    static const Banrisul banrisul;
    static const Santander santander;
    static const Caixa caixa;
    static const Sicredi sicredi;
    static const Sicoob sicoob;
    switch (tipo) {
    case TipoCobranca::cobBancoDoBrasil:
    case TipoCobranca::cobBancoDoBrasilAPI:
    case TipoCobranca::cobBancoDoBrasilWS: return bb;
    case TipoCobranca::cobBanrisul: return banrisul;
    case TipoCobranca::cobSantander: return santander;
    case TipoCobranca::cobCaixaEconomica: return caixa;
    // Bradesco and Itaú are supplied by functions declared in BancosInternos.h instead of the
    // objects above.
    case TipoCobranca::cobBradesco: return bancoBradesco();
    case TipoCobranca::cobItau: return bancoItau();
    case TipoCobranca::cobSicred: return sicredi;
    case TipoCobranca::cobBancoob:
    case TipoCobranca::cobBancoSicoob: return sicoob;
    default: break;
    }
    throw base::Error(QStringLiteral("Banco não suportado: %1").arg(nomeTipoCobranca(tipo)));
}

} // namespace boleto
