// Bradesco: nosso número of 11 digits with wallet and a modulo-11 digit (P for remainder 1), and its
// CNAB 400 remittance and return layout.
#include "platform/boleto/BancosInternos.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Ocorrencias.h"
#include "platform/boleto/Registro.h"

namespace boleto {
namespace {

using T = TipoOcorrencia;

// Joins street, number and complement, each optional part bringing its own separator, so a blank
// one leaves no stray comma or space: "Rua A", "10" and "" give "Rua A, 10".
QString enderecoPagador(const Pagador &p)
{
    QString e = p.Logradouro.trimmed();
    if (!p.Numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + p.Numero.trimmed();
    if (!p.Complemento.trimmed().isEmpty())
        e += u' ' + p.Complemento.trimmed();
    return e;
}

// Holds no state of its own. The nosso número and its check digit come from the bank passed in, so
// the file agrees with what the slip and barcode use.
class Bradesco400 : public Cnab400 {
public:
    QStringList remessa(const Banco &banco, const Cedente &c, const std::vector<Titulo> &titulos, int numeroArquivo,
                        const QDate &data) const override
    {
        QStringList linhas;
        // Fields are placed by 1-based start position and length, as in num(77, 3, ...) for
        // columns 77 to 79; the order of the calls does not follow a running cursor.
        Registro h(400);
        h.num(1, 1, 0).num(2, 1, 1).alfa(3, 7, QStringLiteral("REMESSA")).num(10, 2, 1).alfa(12, 15, QStringLiteral("COBRANCA"))
            .num(27, 20, c.CodigoCedente, QStringLiteral("Código da Empresa")).alfa(47, 30, c.Nome).num(77, 3, 237)
            .alfa(80, 15, QStringLiteral("BRADESCO")).data(95, 6, data).alfa(109, 2, QStringLiteral("MX"))
            .num(111, 7, numeroArquivo, QStringLiteral("Número da remessa")).num(395, 6, 1);
        linhas << h.linha();
        for (const Titulo &t : titulos) {
            Registro d(400);
            // Three digits here, while the check digit and the barcode use the wallet with two.
            const QString carteira = zeros(t.Carteira, 3, QStringLiteral("Carteira"));
            // Columns 21 to 37 take 17 digits: a zero, wallet 3, agency 5, account 7 and account
            // digit 1. Column 66 is 2 only when there is a fine percentage, which then follows in
            // 67 to 70. Columns 38 to 62 carry the title's own reference, or the document number
            // when that is empty; the return is read from the same columns. The sequence number
            // counts the lines already in the list plus this one, so the first title, after the
            // header, is 2.
            d.num(1, 1, 1).num(2, 5, 0).num(7, 1, 0).num(8, 5, 0).num(13, 7, 0).num(20, 1, 0)
                .num(21, 17, u'0' + carteira + zeros(c.Agencia, 5, QStringLiteral("Agência")) + zeros(c.Conta, 7, QStringLiteral("Conta"))
                                 + zeros(c.ContaDigito, 1, QStringLiteral("Dígito da Conta")))
                .alfa(38, 25, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero).num(63, 3, 0)
                .num(66, 1, t.PercentualMulta.isZero() ? 0 : 2).valor(67, 4, t.PercentualMulta)
                .num(71, 11, banco.nossoNumero(t, c)).alfa(82, 1, banco.digitoNossoNumero(t, c)).valor(83, 10, 0)
                .num(93, 1, 2).alfa(94, 1, QStringLiteral("N")).num(106, 1, 2)
                .num(140, 3, 0).num(143, 5, 0).alfa(150, 1, QStringLiteral("N")).alfa(235, 40, t.Sacado.NomeSacado)
                .alfa(275, 40, enderecoPagador(t.Sacado)).num(327, 8, t.Sacado.CEP, QStringLiteral("CEP do pagador"))
                .num(395, 6, linhas.size() + 1);
            // Adds the shared title fields, and has to run before the line is taken from the
            // record.
            escreveTitulo400(d, t);
            linhas << d.linha();
        }
        // Receives the count of lines before it: a header and three titles make 4.
        linhas << trailer400(linhas.size());
        return linhas;
    }

    bool retornoDetalhe(const Banco &, const QString &linha, Titulo &t) const override
    {
        const Campos f(linha);
        // Other record types leave the title untouched.
        if (f.texto(1, 1) != QLatin1String("1"))
            return false;
        // The same columns the remittance fills: its block at 21 starts with a zero, so the wallet
        // sits at 22 to 24, and the number at 71 comes without its check digit from 82.
        t.Carteira = f.texto(22, 3);
        t.SeuNumero = f.texto(38, 25);
        t.NossoNumero = f.texto(71, 11);
        // Occurrence codes belong to each bank and cannot be shared between layouts: 15 is a
        // settlement at the notary here, but a rejected write-off in BancoItau.cpp.
        t.OcorrenciaOriginal = ocorrenciaRetorno(
            {{"02", T::toRetornoRegistroConfirmado, "Entrada confirmada"},
             {"03", T::toRetornoRegistroRecusado, "Entrada rejeitada"},
             {"06", T::toRetornoLiquidado, "Liquidação normal"},
             {"09", T::toRetornoBaixadoViaArquivo, "Baixado automaticamente via arquivo"},
             {"10", T::toRetornoBaixadoInstAgencia, "Baixado conforme instruções da agência"},
             {"11", T::toRetornoTituloEmSer, "Em ser - arquivo de títulos pendentes"},
             {"12", T::toRetornoAbatimentoConcedido, "Abatimento concedido"},
             {"13", T::toRetornoAbatimentoCancelado, "Abatimento cancelado"},
             {"14", T::toRetornoVencimentoAlterado, "Vencimento alterado"},
             {"15", T::toRetornoLiquidadoEmCartorio, "Liquidação em cartório"},
             {"17", T::toRetornoLiquidadoAposBaixaOuNaoRegistro, "Liquidação após baixa ou título não registrado"},
             {"19", T::toRetornoRecebimentoInstrucaoProtestar, "Confirmação de recebimento de instrução de protesto"},
             {"20", T::toRetornoRecebimentoInstrucaoSustarProtesto, "Confirmação de recebimento de instrução de sustação de protesto"},
             {"23", T::toRetornoEncaminhadoACartorio, "Entrada do título em cartório"},
             {"24", T::toRetornoRegistroRecusado, "Entrada rejeitada por CEP irregular"},
             {"27", T::toRetornoBaixaRejeitada, "Baixa rejeitada"},
             {"28", T::toRetornoDebitoTarifas, "Débito de tarifas/custas"},
             {"30", T::toRetornoAlteracaoDadosRejeitados, "Alteração de outros dados rejeitados"}},
            f.texto(109, 2));
        lerValores400(f, t);
        t.ValorOutrasDespesas = f.valor(189, 13);
        t.Liquidacao.Origem = f.texto(302, 3);
        // Padding restores the full ten columns when the text read is shorter.
        t.MotivoRejeicaoComando = motivos(f.texto(319, 10).leftJustified(10, u' '));
        return true;
    }
};

class Bradesco : public Banco {
public:
    int numero() const override { return 237; }
    QString digito() const override { return QStringLiteral("2"); }
    QString nome() const override { return QStringLiteral("BRADESCO"); }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        // Number 123 becomes 00000000123; a number with anything but digits is refused before the
        // padding.
        return zeros(digitosNossoNumero(t), 11, QStringLiteral("Nosso Número"));
    }
    // Modulo 11 over wallet (2) and number (11), weights 2..7: remainder 0 gives 0, remainder 1 gives P.
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        // With wallet 09, number 4 sums to 4×2 + 9×7 = 71, remainder 5, digit 6. Number 7 sums to
        // 77, remainder 0, digit 0. Number 2 sums to 67, remainder 1, where 11 - 1 would need two
        // characters, hence the letter P.
        const int r = somaModulo11(zeros(t.Carteira, 2, QStringLiteral("Carteira")) + nossoNumero(t, c), 7) % 11;
        return r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
    }
    QString nossoNumeroImpresso(const Titulo &t, const Cedente &c) const override
    {
        return zeros(t.Carteira, 2, QStringLiteral("Carteira")) + u'/' + Banco::nossoNumeroImpresso(t, c);
    }
    // Agency (4), wallet (2), nosso número (11), account (7), "0".
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // The widths must add up to 25: 4 + 2 + 11 + 7 + 1.
        return zeros(c.Agencia, 4, QStringLiteral("Agência")) + zeros(t.Carteira, 2, QStringLiteral("Carteira"))
               + nossoNumero(t, c) + zeros(c.Conta, 7, QStringLiteral("Conta")) + u'0';
    }
    QString convenio240(const Cedente &c) const override
    {
        return zeros(c.CodigoCedente, 20, QStringLiteral("Código do Beneficiário"));
    }
    // Product (wallet, 3), zeros (5), nosso número (11) and its digit.
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override
    {
        // 3 + 5 + 11 + 1 fills the 20 columns of the field.
        return zeros(t.Carteira, 3, QStringLiteral("Carteira")) + QString(5, u'0') + nossoNumero(t, c) + digitoNossoNumero(t, c);
    }
    // Reverses nossoNumero240: skips the 3 wallet digits and 5 zeros, takes 11 digits and drops
    // the check digit. A change to either layout must be made in both.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.mid(8, 11); }
    const Cnab400 *cnab400() const override
    {
        // The layout has no state, so one instance serves every caller and the returned pointer
        // stays valid after the call.
        static const Bradesco400 layout;
        return &layout;
    }
};

} // namespace

const Banco &bancoBradesco()
{
    // Built on first use and shared; callers may keep the reference.
    static const Bradesco banco;
    return banco;
}

} // namespace boleto
