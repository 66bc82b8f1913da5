// Itaú: nosso número of 8 digits with its modulo-10 DAC over agency, account, wallet and number,
// and its CNAB 400 remittance and return layout.
#include "platform/boleto/BancosInternos.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Ocorrencias.h"
#include "platform/boleto/Registro.h"

namespace boleto {
namespace {

using T = TipoOcorrencia;

// These helpers fix the widths of agency (4), account (5) and wallet (3) in one place, so the
// check digits are computed over exactly the digits that the files and the barcode show.
QString agencia(const Cedente &c) { return zeros(c.Agencia, 4, QStringLiteral("Agência")); }
QString conta(const Cedente &c) { return zeros(c.Conta, 5, QStringLiteral("Conta")); }
QString carteira(const Titulo &t) { return zeros(t.Carteira, 3, QStringLiteral("Carteira")); }
// The account's digit is calculated from agency and account; the digit stored in the beneficiary's
// record is not used in this file.
QString dacConta(const Cedente &c) { return QString::number(modulo10(agencia(c) + conta(c))); }

// Stateless, like the bank that hands it out; the nosso número is asked of the bank passed in, so
// its width is decided in one place.
class Itau400 : public Cnab400 {
public:
    // The file number parameter is unnamed because this header writes no such field.
    QStringList remessa(const Banco &banco, const Cedente &c, const std::vector<Titulo> &titulos, int,
                        const QDate &data) const override
    {
        QStringList linhas;
        Registro h(400);
        // Agency, two zeros, account and account digit occupy 27 to 38 without a gap, and each
        // detail line repeats the same group from column 18.
        h.num(1, 1, 0).num(2, 1, 1).alfa(3, 7, QStringLiteral("REMESSA")).num(10, 2, 1).alfa(12, 15, QStringLiteral("COBRANCA"))
            .num(27, 4, agencia(c)).num(31, 2, 0).num(33, 5, conta(c)).num(38, 1, dacConta(c)).alfa(47, 30, c.Nome)
            .num(77, 3, 341).alfa(80, 15, QStringLiteral("BANCO ITAU SA")).data(95, 6, data).num(395, 6, 1);
        linhas << h.linha();
        for (const Titulo &t : titulos) {
            Registro d(400);
            // The nosso número goes out as 8 digits at 63 and the wallet as 3 at 84, without the
            // number's own check digit. Columns 38 to 62 carry the title's reference, or the
            // document number when that is empty, and come back in the return. The last field
            // numbers the line: with the header already in the list, the first title gets 2.
            d.num(1, 1, 1).num(2, 2, tipoInscricao(c.CNPJCPF)).inscricao(4, 14, c.CNPJCPF, QStringLiteral("CNPJ do beneficiário"))
                .num(18, 4, agencia(c)).num(22, 2, 0).num(24, 5, conta(c)).num(29, 1, dacConta(c)).num(34, 4, 0)
                .alfa(38, 25, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero).num(63, 8, banco.nossoNumero(t, c))
                .num(71, 13, 0).num(84, 3, carteira(t)).alfa(108, 1, QStringLiteral("I"))
                .num(140, 3, 341).num(143, 5, 0)
                .alfa(150, 1, t.Aceite == Aceite::atSim ? QStringLiteral("A") : QStringLiteral("N")).alfa(235, 30, t.Sacado.NomeSacado)
                .alfa(275, 40, t.Sacado.Logradouro.trimmed() + QStringLiteral(", ") + t.Sacado.Numero.trimmed())
                .alfa(315, 12, t.Sacado.Bairro).num(327, 8, t.Sacado.CEP, QStringLiteral("CEP do pagador"))
                .alfa(335, 15, t.Sacado.Cidade).alfa(350, 2, t.Sacado.UF).data(386, 6, t.DataMoraJuros).num(392, 2, 0)
                .num(395, 6, linhas.size() + 1);
            // Fills the fields common to both banks' details, such as value and due date; the line
            // is complete only after this call.
            escreveTitulo400(d, t);
            linhas << d.linha();
        }
        // The argument is evaluated before the trailer is appended, so it counts the header and
        // the titles alone.
        linhas << trailer400(linhas.size());
        return linhas;
    }

    bool retornoDetalhe(const Banco &, const QString &linha, Titulo &t) const override
    {
        const Campos f(linha);
        // False tells the caller the line holds no title, and nothing has been written to it by
        // then.
        if (f.texto(1, 1) != QLatin1String("1"))
            return false;
        t.SeuNumero = f.texto(38, 25);
        // The return does not mirror the remittance: the wallet is read at 83 instead of 84 and
        // the nosso número at 86 instead of 63, so a position changed in one must not be copied to
        // the other.
        t.Carteira = f.texto(83, 3);
        t.NossoNumero = f.texto(86, 8);
        // Several codes may lead to one type: 09, 10 and 32 are all a simple write-off and differ
        // only in code and wording. The codes are this bank's own; 08 is the settlement at the
        // notary, which the Bradesco table lists as 15.
        t.OcorrenciaOriginal = ocorrenciaRetorno(
            {{"02", T::toRetornoRegistroConfirmado, "Entrada confirmada"},
             {"03", T::toRetornoRegistroRecusado, "Entrada rejeitada"},
             {"04", T::toRetornoConfirmacaoAlteracaoOutrosDados, "Alteração de dados - nova entrada ou alteração/exclusão de dados acatada"},
             {"05", T::toRetornoConfirmacaoAlteracaoOutrosDados, "Alteração de dados - baixa"},
             {"06", T::toRetornoLiquidado, "Liquidação normal"},
             {"07", T::toRetornoLiquidadoParcialmente, "Liquidação parcial - cobrança inteligente"},
             {"08", T::toRetornoLiquidadoEmCartorio, "Liquidação em cartório"},
             {"09", T::toRetornoBaixaSimples, "Baixa simples"},
             {"10", T::toRetornoBaixaSimples, "Baixa por ter sido liquidado"},
             {"11", T::toRetornoTituloEmSer, "Em ser"},
             {"12", T::toRetornoAbatimentoConcedido, "Abatimento concedido"},
             {"13", T::toRetornoAbatimentoCancelado, "Abatimento cancelado"},
             {"14", T::toRetornoVencimentoAlterado, "Vencimento alterado"},
             {"15", T::toRetornoBaixaRejeitada, "Baixas rejeitadas"},
             {"16", T::toRetornoInstrucaoRejeitada, "Instruções rejeitadas"},
             {"17", T::toRetornoAlteracaoDadosRejeitados, "Alteração/exclusão de dados rejeitados"},
             {"19", T::toRetornoRecebimentoInstrucaoProtestar, "Confirma recebimento de instrução de protesto"},
             {"20", T::toRetornoRecebimentoInstrucaoSustarProtesto, "Confirma recebimento de instrução de sustação de protesto"},
             {"23", T::toRetornoEncaminhadoACartorio, "Título enviado a cartório"},
             {"28", T::toRetornoDebitoTarifas, "Débito de tarifas/custas"},
             {"32", T::toRetornoBaixaSimples, "Baixa por ter sido protestado"}},
            f.texto(109, 2));
        // Dates and amounts sit at the same places in both banks' returns; the fields read after
        // it are particular to this layout.
        lerValores400(f, t);
        t.Sacado.NomeSacado = f.texto(325, 30);
        // Brings a shorter text back to the full eight columns before it is split into reasons.
        t.MotivoRejeicaoComando = motivos(f.texto(378, 8).leftJustified(8, u' '));
        t.Liquidacao.FormaPagto = f.texto(393, 2);
        return true;
    }
};

class Itau : public Banco {
public:
    int numero() const override { return 341; }
    QString digito() const override { return QStringLiteral("7"); }
    QString nome() const override { return QStringLiteral("BANCO ITAU SA"); }
    QString nossoNumero(const Titulo &t, const Cedente &) const override
    {
        // Number 123 becomes 00000123; non-digits raise an error first.
        return zeros(digitosNossoNumero(t), 8, QStringLiteral("Nosso Número"));
    }
    // Modulo 10 over agency, account, wallet and number; the wallets 126, 131, 146, 150 and 168
    // take the wallet and number alone.
    QString digitoNossoNumero(const Titulo &t, const Cedente &c) const override
    {
        static const QStringList soCarteira{"126", "131", "146", "150", "168"};
        // Agency 1234, account 56789, wallet 109 and number 12345678 give the 20 digits
        // 12345678910912345678; with wallet 126 the base is only 12612345678. The padded forms are
        // used, so leading zeros take their places in the calculation.
        const QString base = soCarteira.contains(carteira(t)) ? carteira(t) + nossoNumero(t, c)
                                                               : agencia(c) + conta(c) + carteira(t) + nossoNumero(t, c);
        return QString::number(modulo10(base));
    }
    QString nossoNumeroImpresso(const Titulo &t, const Cedente &c) const override
    {
        return carteira(t) + u'/' + Banco::nossoNumeroImpresso(t, c);
    }
    QString agenciaCodigoImpresso(const Cedente &c) const override
    {
        // Prints as 1234 / 56789-D, where D is the calculated account digit.
        return agencia(c) + QStringLiteral(" / ") + conta(c) + u'-' + dacConta(c);
    }
    // Wallet (3), nosso número (8), its DAC, agency (4), account (5), account DAC, "000".
    QString campoLivre(const Titulo &t, const Cedente &c) const override
    {
        // The widths must total 25: 3 + 8 + 1 + 4 + 5 + 1 + 3.
        return carteira(t) + nossoNumero(t, c) + digitoNossoNumero(t, c) + agencia(c) + conta(c) + dacConta(c)
               + QStringLiteral("000");
    }
    // The agreement field is left blank but must keep its 20 columns, or the header fields after
    // it would shift.
    QString convenio240(const Cedente &) const override { return QString(20, u' '); }
    // "0", agency (4), blank, zeros (7), account (5), blank, DAC.
    QString contaCorrente240(const Cedente &c) const override
    {
        // 1 + 4 + 1 + 7 + 5 + 1 + 1 makes the 20 columns 53 to 72.
        return u'0' + agencia(c) + u' ' + QString(7, u'0') + conta(c) + u' ' + dacConta(c);
    }
    // Wallet (3), nosso número (8), its DAC, blanks.
    QString nossoNumero240(const Titulo &t, const Cedente &c) const override
    {
        // 3 + 8 + 1 + 8 makes the 20 columns; the trailing blanks belong to the field.
        return carteira(t) + nossoNumero(t, c) + digitoNossoNumero(t, c) + QString(8, u' ');
    }
    // Undoes nossoNumero240: skips the 3 wallet digits, takes the 8 of the number and ignores the
    // check digit and blanks. The two must change together.
    QString nossoNumeroDoRetorno240(const QString &campo, const Cedente &) const override { return campo.mid(3, 8); }
    // Replaces the base class's default of 103 for the file, and the next method its 60 for the
    // batch.
    int versaoArquivo240() const override { return 40; }
    int versaoLote240() const override { return 30; }
    const Cnab400 *cnab400() const override
    {
        // One immutable instance, created on first use, so the pointer outlives the call.
        static const Itau400 layout;
        return &layout;
    }
};

} // namespace

const Banco &bancoItau()
{
    // The bank keeps no data between calls, so this single object can serve every title and
    // beneficiary.
    static const Itau banco;
    return banco;
}

} // namespace boleto
