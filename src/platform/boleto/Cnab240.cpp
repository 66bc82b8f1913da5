// CNAB 240 remittance and return: the positions of the FEBRABAN layout, the agreement, account and
// nosso número fields as each bank fills them.
#include "platform/boleto/Cnab240.h"

#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/boleto/Febraban.h"
#include "platform/boleto/Ocorrencias.h"
#include "platform/boleto/Registro.h"

namespace boleto {
namespace {

using T = TipoOcorrencia;

// The beginning every line shares: bank, batch, record type.
Registro inicio(const Banco &banco, int lote, int tipo)
{
    // Fields are placed by first position, counted from 1, then width, so num(4, 4, lote) fills
    // positions 4 to 7. Callers carry on from position 9, or 18 in most records.
    Registro r(240);
    r.num(1, 3, banco.numero()).num(4, 4, lote).num(8, 1, tipo);
    return r;
}

Registro detalhe(const Banco &banco, int sequencial, QChar segmento, const Titulo &t)
{
    // Details go in batch 1 as record type 3, which ties them to the single batch remessa240
    // opens. P, Q and R of one title repeat the same movement code at 16 because each is built
    // from the same title.
    Registro r = inicio(banco, 1, 3);
    r.num(9, 5, sequencial).alfa(14, 1, QString(segmento)).num(16, 2, codigoRemessa(t.OcorrenciaOriginal.Tipo, false));
    return r;
}

// Interest: "1" amount per day, "2" monthly rate, "3" exempt.
int codigoJuros(const Titulo &t)
{
    // A zero amount decides before the code is looked at: a title set to cjTaxaMensal with no
    // interest value is sent as 3, not 2.
    if (t.ValorMoraJuros.isZero())
        return 3;
    return t.CodigoMoraJuros == CodigoMoraJuros::cjTaxaMensal ? 2 : 1;
}

QString segmentoP(const Banco &b, const Cedente &c, const Titulo &t, int seq)
{
    // The bank fills its own two blocks of 20 positions, account at 18 to 37 and nosso número at
    // 38 to 57. When a width here changes, every start after it must move too.
    Registro r = detalhe(b, seq, u'P', t);
    r.fixo(18, 20, b.contaCorrente240(c)).fixo(38, 20, b.nossoNumero240(t, c)).num(58, 1, 1).num(59, 1, 1).num(60, 1, 1)
        .num(61, 1, 2).num(62, 1, 2).alfa(63, 15, t.NumeroDocumento).data(78, 8, t.Vencimento)
        .valor(86, 15, t.ValorDocumento).num(101, 5, 0).num(106, 1, 0).num(107, 2, codigoEspecie400(t.EspecieDoc))
        .alfa(109, 1, t.Aceite == Aceite::atSim ? QStringLiteral("A") : QStringLiteral("N")).data(110, 8, t.DataDocumento)
        .num(118, 1, codigoJuros(t)).data(119, 8, t.ValorMoraJuros.isZero() ? QDate() : t.DataMoraJuros)
        .valor(127, 15, t.ValorMoraJuros).num(142, 1, t.ValorDesconto.isZero() ? 0 : 1)
        .data(143, 8, t.ValorDesconto.isZero() ? QDate() : t.DataDesconto).valor(151, 15, t.ValorDesconto)
        .valor(166, 15, 0).valor(181, 15, t.ValorAbatimento)
        .alfa(196, 25, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero);
    // Protest: "1" after the given calendar days, "3" do not protest.
    const int dias = t.DataProtesto.isValid() && t.Vencimento.isValid() ? int(t.Vencimento.daysTo(t.DataProtesto)) : 0;
    // The days run from the due date to the protest date: five days after it gives code 1 and 05.
    // A missing date, or a protest date on or before the due date, gives code 3 and 00. The two
    // positions hold at most 99 days.
    r.num(221, 1, dias > 0 ? 1 : 3).num(222, 2, dias > 0 ? dias : 0, QStringLiteral("Prazo de protesto"));
    // Write-off: "1" after the given days, "2" none.
    const int baixa = t.DataBaixa.isValid() && t.Vencimento.isValid() ? int(t.Vencimento.daysTo(t.DataBaixa)) : 0;
    // Same reckoning as for protest, but with three positions, so up to 999 days. A write-off date
    // 30 days after the due date gives 1 and 030, no usable date gives 2 and 000.
    r.num(224, 1, baixa > 0 ? 1 : 2).num(225, 3, baixa > 0 ? baixa : 0, QStringLiteral("Prazo de baixa"))
        .num(228, 2, 9).num(230, 10, 0);
    return r.linha();
}

QString segmentoQ(const Banco &b, const Titulo &t, int seq)
{
    const Pagador &p = t.Sacado;
    Registro r = detalhe(b, seq, u'Q', t);
    // Street, number and complement share one field of 40 positions. "Rua A", "12" and "Sala 3"
    // become "Rua A, 12 Sala 3"; a number or complement of blanks alone adds neither comma nor
    // space.
    QString endereco = p.Logradouro.trimmed();
    if (!p.Numero.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + p.Numero.trimmed();
    if (!p.Complemento.trimmed().isEmpty())
        endereco += u' ' + p.Complemento.trimmed();
    // The payer's CPF/CNPJ takes 15 positions here, as in the batch header, while the file header
    // has 14.
    r.num(18, 1, tipoInscricao(p.CNPJCPF)).inscricao(19, 15, p.CNPJCPF, QStringLiteral("CPF/CNPJ do pagador"))
        .alfa(34, 40, p.NomeSacado).alfa(74, 40, endereco).alfa(114, 15, p.Bairro)
        .num(129, 8, p.CEP, QStringLiteral("CEP do pagador")).alfa(137, 15, p.Cidade).alfa(152, 2, p.UF)
        .num(154, 1, 0).num(155, 15, 0).num(210, 3, 0).num(213, 20, 0);
    return r.linha();
}

QString segmentoR(const Banco &b, const Titulo &t, int seq)
{
    Registro r = detalhe(b, seq, u'R', t);
    // A penalty is sent only as a percentage, code 2, and starts on the title's interest date,
    // DataMoraJuros. Without one, code and date stay empty, but the segment is still written.
    const bool multa = !t.PercentualMulta.isZero();
    r.num(18, 1, 0).num(19, 8, 0).valor(27, 15, 0).num(42, 1, 0).num(43, 8, 0).valor(51, 15, 0)
        .num(66, 1, multa ? 2 : 0).data(67, 8, multa ? t.DataMoraJuros : QDate()).valor(75, 15, t.PercentualMulta)
        .alfa(100, 40, t.Mensagem.value(0)).alfa(140, 40, t.Mensagem.value(1)).num(200, 8, 0).num(208, 3, 0)
        .num(211, 5, 0).num(217, 12, 0).num(231, 1, 0);
    return r.linha();
}

} // namespace

// Builds the file from the outside in: file header, batch header, three details per title, batch
// trailer, file trailer. The trailers count what was written before them, so they must come last
// and in this order.
QStringList remessa240(const Banco &b, const Cedente &cedente, const std::vector<Titulo> &titulos, const Arquivo240 &a)
{
    // Worked on as a copy because the caller's Cedente is const. A blank Carteira is taken from
    // the first title, and the bank's agreement, account and nosso número fields for the whole
    // file are then built from that copy.
    Cedente c = cedente;
    if (c.Carteira.trimmed().isEmpty() && !titulos.empty())
        c.Carteira = titulos.front().Carteira;
    // Zero or a negative setting means the bank's own version.
    const int versaoArquivo = a.versaoArquivo > 0 ? a.versaoArquivo : b.versaoArquivo240();
    const int versaoLote = a.versaoLote > 0 ? a.versaoLote : b.versaoLote240();
    const QString inscricao = c.CNPJCPF;
    // Only pFisica gives 1; pOutras is sent as 2, like a company.
    const int tipo = c.TipoInscricao == TipoPessoa::pFisica ? 1 : 2;
    QStringList linhas;

    // The file header belongs to batch 0. Date and time come from one QDateTime, so they cannot
    // disagree; 14:05:09 is written as 140509.
    Registro h = inicio(b, 0, 0);
    h.num(18, 1, tipo).inscricao(19, 14, inscricao, QStringLiteral("CNPJ/CPF do beneficiário")).fixo(33, 20, b.convenio240(c))
        .fixo(53, 20, b.contaCorrente240(c)).alfa(73, 30, c.Nome).alfa(103, 30, b.nome()).num(143, 1, 1)
        .data(144, 8, a.geracao.date()).num(152, 6, a.geracao.time().toString(QStringLiteral("HHmmss")))
        .num(158, 6, a.numeroArquivo, QStringLiteral("Número do arquivo")).num(164, 3, versaoArquivo).num(167, 5, 0);
    linhas << h.linha();

    // The registration number is one position wider than in the file header, so what follows sits
    // one further: agreement at 34 instead of 33, account at 54 instead of 53, name at 74 instead
    // of 73.
    Registro hl = inicio(b, 1, 1);
    hl.alfa(9, 1, QStringLiteral("R")).num(10, 2, 1).num(14, 3, versaoLote).num(18, 1, tipo)
        .inscricao(19, 15, inscricao, QStringLiteral("CNPJ/CPF do beneficiário")).fixo(34, 20, b.convenio240(c))
        .fixo(54, 20, b.contaCorrente240(c)).alfa(74, 30, c.Nome).num(184, 8, a.numeroArquivo, QStringLiteral("Número do arquivo"))
        .data(192, 8, a.geracao.date()).num(200, 8, 0);
    linhas << hl.linha();

    // Numbers the details within the batch without gaps: the first title gets 1, 2, 3 and the
    // second 4, 5, 6. Since P, Q and R are all written for each title, the step is always three.
    int seq = 0;
    base::Currency total;
    for (const Titulo &t : titulos) {
        linhas << segmentoP(b, c, t, seq + 1) << segmentoQ(b, t, seq + 2) << segmentoR(b, t, seq + 3);
        seq += 3;
        total += t.ValorDocumento;
    }

    Registro tl = inicio(b, 1, 5);
    // The batch count includes its own header and trailer, hence the 2: two titles make 6 details
    // and a count of 8. Next to it go the number of titles and the sum of their document values.
    tl.num(18, 6, seq + 2).num(24, 6, qint64(titulos.size())).valor(30, 17, total).num(47, 6, 0).valor(53, 17, 0)
        .num(70, 6, 0).valor(76, 17, 0).num(93, 6, 0).valor(99, 17, 0);
    linhas << tl.linha();

    Registro ta = inicio(b, 9999, 9);
    // The 1 added is this trailer, not yet in the list. Two titles give two headers, 6 details and
    // the batch trailer, 9 lines, so 10 is written.
    ta.num(18, 6, 1).num(24, 6, qint64(linhas.size()) + 1).num(30, 6, 0);
    linhas << ta.linha();
    return linhas;
}

// Takes one line at a time, in file order, and must get the same `titulos` on each call, since a U
// segment completes the title left there by the T before it. Batch headers, trailers and other
// segments are passed over.
void Retorno240::linha(const QString &linha, std::vector<Titulo> &titulos)
{
    const Campos f(linha);
    const QString tipo = f.texto(8, 1);
    if (tipo == QLatin1String("0")) {
        m_data = f.data(144, 8);
        m_numero = int(f.num(158, 6));
        return;
    }
    if (tipo != QLatin1String("3"))
        return;
    const QString segmento = f.texto(14, 1);
    if (segmento == QLatin1String("T")) {
        Titulo t;
        // The table gives each two-digit movement code its occurrence and text. Codes 04 and 05
        // share one occurrence and differ only in the description.
        t.OcorrenciaOriginal = ocorrenciaRetorno(
            {{"02", T::toRetornoRegistroConfirmado, "Entrada confirmada"},
             {"03", T::toRetornoRegistroRecusado, "Entrada rejeitada"},
             {"04", T::toRetornoTransferenciaCarteira, "Transferência de carteira/entrada"},
             {"05", T::toRetornoTransferenciaCarteira, "Transferência de carteira/baixa"},
             {"06", T::toRetornoLiquidado, "Liquidação"},
             {"09", T::toRetornoBaixaSimples, "Baixa"},
             {"11", T::toRetornoTituloEmSer, "Títulos em carteira (em ser)"},
             {"12", T::toRetornoAbatimentoConcedido, "Confirmação recebimento instrução de abatimento"},
             {"13", T::toRetornoAbatimentoCancelado, "Confirmação recebimento instrução de cancelamento abatimento"},
             {"14", T::toRetornoVencimentoAlterado, "Confirmação recebimento instrução alteração de vencimento"},
             {"17", T::toRetornoLiquidadoAposBaixaOuNaoRegistro, "Liquidação após baixa ou liquidação título não registrado"},
             {"19", T::toRetornoRecebimentoInstrucaoProtestar, "Confirmação recebimento instrução de protesto"},
             {"20", T::toRetornoRecebimentoInstrucaoSustarProtesto, "Confirmação recebimento instrução de sustação/cancelamento de protesto"},
             {"23", T::toRetornoEncaminhadoACartorio, "Remessa a cartório (aponte em cartório)"},
             {"24", T::toRetornoRetiradoDeCartorio, "Retirada de cartório e manutenção em carteira"},
             {"25", T::toRetornoProtestado, "Protestado e baixado (baixa por ter sido protestado)"},
             {"26", T::toRetornoInstrucaoRejeitada, "Instrução rejeitada"},
             {"27", T::toRetornoConfirmacaoAlteracaoOutrosDados, "Confirmação do pedido de alteração de outros dados"},
             {"28", T::toRetornoDebitoTarifas, "Débito de tarifas/custas"},
             {"29", T::toRetornoOcorrenciasDoSacado, "Ocorrências do pagador"},
             {"30", T::toRetornoAlteracaoDadosRejeitados, "Alteração de dados rejeitada"}},
            f.texto(16, 2));
        // mid counts from 0, so offset 37 is position 38, the same 20 positions segment P fills.
        // The bank gets them as they stand and takes its own number out of them.
        t.NossoNumero = m_banco.nossoNumeroDoRetorno240(linha.mid(37, 20), m_cedente);
        t.Carteira = f.texto(58, 1);
        // These positions are not those of segment P: the due date is at 74 here and at 78 there,
        // the value at 82 and 86. Do not share one set between the two.
        t.NumeroDocumento = f.texto(59, 15);
        t.Vencimento = f.data(74, 8);
        t.ValorDocumento = f.valor(82, 15);
        t.Liquidacao.Banco = f.texto(97, 3);
        t.Liquidacao.Agencia = f.texto(100, 6);
        t.SeuNumero = f.texto(106, 25);
        t.Sacado.CNPJCPF = caracteresInscricao(f.texto(134, 15));
        t.Sacado.NomeSacado = f.texto(149, 40);
        t.ValorDespesaCobranca = f.valor(199, 15);
        // Offset 213 is position 214; the rejection reasons run to 223.
        t.MotivoRejeicaoComando = motivos(linha.mid(213, 10));
        titulos.push_back(std::move(t));
        return;
    }
    // The U line is matched by order alone and goes to the last title read. One that comes before
    // any T has no title to complete and is skipped.
    if (segmento == QLatin1String("U") && !titulos.empty()) {
        Titulo &t = titulos.back();
        t.ValorMoraJuros = f.valor(18, 15);
        t.ValorDesconto = f.valor(33, 15);
        t.ValorAbatimento = f.valor(48, 15);
        t.ValorIOF = f.valor(63, 15);
        t.ValorPago = f.valor(78, 15);
        t.ValorRecebido = f.valor(93, 15);
        t.ValorOutrasDespesas = f.valor(108, 15);
        t.ValorOutrosCreditos = f.valor(123, 15);
        t.DataOcorrencia = f.data(138, 8);
        t.DataCredito = f.data(146, 8);
    }
}

} // namespace boleto
