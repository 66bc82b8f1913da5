// The batch settlement of payables.
#include "finance/BaixaPagarLote.h"

#include "finance/BaixaPagar.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
const Currency kCem(100);

Currency round2(const Currency &v)
{
    return v.round(2);
}
// Used for the discount taken from a percentage; the other amounts here go through round2.
Currency trunc2(const Currency &v)
{
    return core::TDados::Truncar(v, 2);
}
} // namespace

// Works in two passes: the discount is shared out first, then the money is walked over the
// balances in order. Balances 100, 50 and 50 with 120 paid, 10 interest and 20 discount leave 110
// for balances. The first instalment takes 90 plus its 10 discount and is settled; the second gets
// the last 20; the third gets nothing.
QVector<ParteLote> RepartePagamento(const QVector<SaldoLote> &saldos, const Currency &totalPago, const Currency &juros,
                                    const Currency &desconto)
{
    QVector<ParteLote> partes;
    const Currency p = totalPago - juros; // the part that pays balances
    // Interest that uses up the whole payment leaves nothing to spread. The early return also
    // keeps the division by p further down away from zero.
    if (p <= Currency())
        return partes;
    Currency soma;
    for (const SaldoLote &s : saldos)
        soma += s.saldo;
    // Each instalment's share of the discount, the rounding left on the last one, so that paying
    // exactly the batch's "Saldo:" settles all of them.
    QVector<Currency> descontos;
    Currency distribuido;
    for (int i = 0; i < saldos.size(); ++i) {
        // A discount of 10 over three balances of 100 gives 3.33, 3.33 and, for the last, 10 -
        // 6.66 = 3.34.
        const Currency d = i + 1 == saldos.size() ? desconto - distribuido
                                                   : (soma.isZero() ? Currency() : round2(desconto * saldos[i].saldo / soma));
        descontos << d;
        distribuido += d;
    }
    Currency resta = p;
    Currency jurosDistribuido;
    for (int i = 0; i < saldos.size() && resta > Currency(); ++i) {
        const Currency b = saldos[i].saldo;
        // A balance of zero or less takes no money, and the walk goes on to the next instalment.
        if (b <= Currency())
            continue;
        ParteLote parte;
        parte.parcela = saldos[i].parcela;
        // What has to be paid in money to settle this balance once its discount is granted.
        const Currency devido = b - descontos[i];
        Currency base;
        // An exact match counts as settled, so the last instalment keeps its discount when the
        // payment equals the batch's balance.
        if (resta >= devido) {
            parte.valorParcela = b;
            parte.desconto = descontos[i];
            base = devido;
        } else {
            // Not settled in full: no discount, only what was paid.
            parte.valorParcela = resta;
            // This uses up resta, so the loop condition ends the walk after a partial payment.
            base = resta;
        }
        resta -= base;
        // Interest follows the money applied, not the balance: with 10 interest and 110 for
        // balances, the 90 takes 8.18 and the 20 takes 1.82.
        parte.juros = round2(juros * base / p);
        jurosDistribuido += parte.juros;
        partes << parte;
    }
    // The cents lost or gained by rounding go to the last share: 1.00 split three ways gives 0.33
    // each, and the last becomes 0.34. This must come before the next loop, which derives the
    // percentage and the amount paid from the interest.
    if (!partes.isEmpty())
        partes.last().juros += juros - jurosDistribuido;
    for (ParteLote &parte : partes) {
        parte.percJuros = parte.valorParcela.isZero() ? Currency() : round2(parte.juros * kCem / parte.valorParcela);
        // With the figures above the shares are 8.18 + 100 - 10 = 98.18 and 1.82 + 20 = 21.82,
        // together the 120 paid.
        parte.pago = round2(parte.juros + parte.valorParcela - parte.desconto);
    }
    return partes;
}

TfrmBaixaPagarLote::TfrmBaixaPagarLote(core::TDados &dados)
    : qryParcelas(dados.Conexao), qryLote(dados.Conexao), qryPlano(dados.Conexao), qryContas(dados.Conexao), qryFPG(dados.Conexao),
      m_dados(dados)
{
    // Only this company's instalments still owed: a selection left on another company's rows or
    // on a paid one is not paid from here.
    qryParcelas.setSql(QStringLiteral("select CP.CODIGO, CP.FKFORNECE, CP.DATA, CP.DOC, CP.VL_RESTANTE, CP.DTVENCIMENTO, CP.FKEMPRESA, "
                                      "P.RAZAO from CPAGAR CP left join PESSOA P on P.CODIGO = CP.FKFORNECE "
                                      "where CP.FLAG = 'S' and CP.FKFORNECE = :F and CP.FKEMPRESA = :E and "
                                      "CP.SITUACAO is distinct from 'T' order by CP.DTVENCIMENTO, CP.CODIGO"));
    qryLote.setSql(QStringLiteral("select * from CPPAGAMENTO_LOTE where CODIGO = :C"));
    qryPlano.setSql(QStringLiteral("select CODIGO, DESCRICAO from PLANO where DC = 'D' order by DESCRICAO"));
    qryContas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO is distinct from 'S' order by DESCRICAO"));
    // Payment methods with a null TIPO stay in the list, because "is distinct from" treats null as
    // an ordinary value.
    qryFPG.setSql(QStringLiteral("select CODIGO, DESCRICAO from FORMA_PAGAMENTO where TIPO is distinct from 'F' and "
                                 "TIPO is distinct from 'N' order by DESCRICAO"));
    for (db::Query *q : {&qryParcelas, &qryPlano, &qryContas, &qryFPG})
        q->setReadOnly(true);
}

Currency TfrmBaixaPagarLote::valor(const char *coluna)
{
    return campo(qryLote, coluna).asCurrency();
}

// idfornecedor must be set before the call, since it selects the instalments. With fewer than two
// of them the method returns before the header buffer is touched.
bool TfrmBaixaPagarLote::Abre()
{
    qryParcelas.close();
    qryParcelas.paramByName(QStringLiteral("F")).setAsInteger(idfornecedor);
    qryParcelas.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    qryParcelas.open();
    if (qryParcelas.recordCount() < 2) {
        ui::dialogs().information(
            QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"));
        return false;
    }
    // Kept unrounded for the form; the header's SALDO below takes the rounded figure, and both
    // percentages are based on that.
    TOTAL_S_JUROS = qryParcelas.sum(QStringLiteral("VL_RESTANTE"));
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        core::reabre(*q);
    qryLote.close();
    // As in the single settlement, -1 is meant to match no row, leaving an empty buffer for the
    // header.
    qryLote.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryLote.open();
    qryLote.append();
    campo(qryLote, "FK_EMPRESA").setAsInteger(m_dados.idEmpresa);
    campo(qryLote, "FK_USUARIO").setAsInteger(m_dados.idUsuario);
    // The number shown now; saving takes the next free one again.
    campo(qryLote, "CODIGO").setAsInteger(
        m_dados.Numerador(QStringLiteral("CPPAGAMENTO_LOTE"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    campo(qryLote, "DATA").setAsDate(base::Clock::today());
    campo(qryLote, "SALDO").setAsCurrency(round2(TOTAL_S_JUROS));
    // Explicit zeros give totais and the percentage handlers a number to work with before anything
    // is typed.
    for (const char *c : {"JUROS_VALOR", "JUROS_PERC", "DESCONTO_PERC", "DESCONTO_VALOR", "TOTAL_PAGO"})
        campo(qryLote, c).setAsCurrency(Currency());
    // A new header treats the discount as a percentage until a value is typed.
    m_descontoPorValor = false;
    // Needs SALDO, interest and discount to be in place already, so it comes after them.
    totais();
    foco = QStringLiteral("FK_PLANO");
    return true;
}

// TOTAL_C_JUROS is written first because TOTAL_FINAL is computed from the stored field. A SALDO of
// 200 with 10 interest and 20 discount gives 210, then 190.
void TfrmBaixaPagarLote::totais()
{
    campo(qryLote, "TOTAL_C_JUROS").setAsCurrency(round2(valor("SALDO") + valor("JUROS_VALOR")));
    campo(qryLote, "TOTAL_FINAL").setAsCurrency(round2(valor("TOTAL_C_JUROS") - valor("DESCONTO_VALOR")));
}

void TfrmBaixaPagarLote::JurosPercExit()
{
    // 5% on a SALDO of 200 gives 10.00 interest.
    campo(qryLote, "JUROS_VALOR").setAsCurrency(round2(valor("JUROS_PERC") * valor("SALDO") / kCem));
    totais();
}

void TfrmBaixaPagarLote::JurosValorExit()
{
    const Currency saldo = round2(valor("SALDO"));
    // The typed interest is rounded before the division, and an empty balance gives 0%.
    campo(qryLote, "JUROS_PERC").setAsCurrency(saldo.isZero() ? Currency() : round2(round2(valor("JUROS_VALOR")) * kCem / saldo));
    totais();
}

// Marks the percentage as the half the user typed, so that TotalPagoExit derives the value from it
// again. 10% on a SALDO of 200 gives a discount of 20.
void TfrmBaixaPagarLote::DescontoPercExit()
{
    m_descontoPorValor = false;
    campo(qryLote, "DESCONTO_VALOR").setAsCurrency(trunc2(trunc2(valor("SALDO")) * trunc2(valor("DESCONTO_PERC")) / kCem));
    totais();
}

// Marks the value as the half to keep. A discount of 10 on 300 shows as 3.33%, and taking the
// value back from that percentage would give 9.99; the flag prevents this.
void TfrmBaixaPagarLote::DescontoValorExit()
{
    m_descontoPorValor = true;
    const Currency saldo = round2(valor("SALDO"));
    campo(qryLote, "DESCONTO_PERC").setAsCurrency(saldo.isZero() ? Currency() : round2(round2(valor("DESCONTO_VALOR")) * kCem / saldo));
    totais();
}

// Both branches end in totais, as DescontoPercExit calls it too.
void TfrmBaixaPagarLote::TotalPagoExit()
{
    // A discount typed as a value stays the value typed; one typed as a percentage is taken again.
    if (!m_descontoPorValor)
        DescontoPercExit();
    else
        totais();
}

// Relies on TOTAL_FINAL being current, so btnSalvarClick runs totais just before it.
bool TfrmBaixaPagarLote::confere()
{
    const auto recusa = [this](const char *mensagem, const char *controle) {
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return false;
    };
    if (campo(qryLote, "FK_PLANO").asInteger() <= 0)
        return recusa("Preencha Plano de Contas", "FK_PLANO");
    if (campo(qryLote, "FK_CONTA").asInteger() <= 0)
        return recusa("Preencha Contas", "FK_CONTA");
    if (campo(qryLote, "FK_FPG").asInteger() <= 0)
        return recusa("Preencha Forma de Pagamento", "FK_FPG");
    // With a SALDO of 200, 10 interest and 20 discount, 190 is the highest amount accepted.
    if (valor("TOTAL_PAGO") > valor("TOTAL_FINAL"))
        return recusa("Valor Pago não pode ser maior que Valor à Pagar!", "TOTAL_PAGO");
    // Interest is taken out of the payment first, so an amount below it could not even cover the
    // interest.
    if (valor("JUROS_VALOR") > valor("TOTAL_PAGO"))
        return recusa("Valor Pago não pode ser menor que o Juros!", "TOTAL_PAGO");
    if (valor("TOTAL_PAGO") <= Currency())
        return recusa("Informe o Valor Pago!", "TOTAL_PAGO");
    if (campo(qryLote, "DATA").isNull())
        return recusa("Digite DATA DE  PAGAMENTO!", "DATA");
    return true;
}

bool TfrmBaixaPagarLote::btnSalvarClick()
{
    foco = QStringLiteral("DATA");
    if (!core::editando(qryLote))
        return false;
    // A change to interest or discount may not have reached the totals yet, and confere compares
    // the payment with TOTAL_FINAL.
    totais();
    if (!confere())
        return false;
    // A copy of the filled columns, so that grava can round and renumber it while the buffer keeps
    // what was typed.
    QVariantMap lote;
    for (int i = 0; i < qryLote.fieldCount(); ++i) {
        db::Field &f = qryLote.field(i);
        if (!f.calculated() && !f.isNull())
            lote.insert(f.fieldName(), f.value());
    }
    try {
        // The header, every payment with its cash row and recomputation, and the cleared
        // selection: all stored, or none.
        db::unitOfWork(m_dados.Conexao, [&] { grava(lote); });
    } catch (const base::Error &e) {
        // The header stays in edit, so the same batch can be corrected and saved again.
        ui::dialogs().error(e.message());
        return false;
    }
    // The header row was inserted by grava, so the buffer is discarded here without posting.
    qryLote.cancel();
    return true;
}

// The order matters: the header comes first because the payments carry its number, then the
// balances are read, then the payments are stored, and the selection is cleared last.
void TfrmBaixaPagarLote::grava(QVariantMap h)
{
    // Amounts missing from the map because they were null become zero here, and the later steps
    // read these rounded figures.
    for (const char *c : {"SALDO", "JUROS_PERC", "JUROS_VALOR", "TOTAL_C_JUROS", "DESCONTO_PERC", "DESCONTO_VALOR", "TOTAL_FINAL",
                          "TOTAL_PAGO"})
        h.insert(QString::fromLatin1(c), QVariant::fromValue(round2(h.value(QString::fromLatin1(c)).value<Currency>())));
    const int lote = m_dados.InsereNumerado(QStringLiteral("CPPAGAMENTO_LOTE"), QStringLiteral("CODIGO"), [&](int chave) {
        // Replaces the number shown on the form with the one taken for this insert.
        h.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPPAGAMENTO_LOTE"), h), h);
    });
    const auto cabecalho = [&](const char *c) { return h.value(QString::fromLatin1(c)); };
    const QDate data = cabecalho("DATA").toDate();

    // The balances as they stand inside this unit: a payment another terminal made meanwhile counts.
    QVector<SaldoLote> saldos;
    QMap<int, QPair<int, QString>> dono; // instalment -> company, supplier name
    // Uses the same filter and order as qryParcelas; the two must change together, or the save
    // would pay other instalments than the form lists. CODIGO settles the order between equal due
    // dates.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select CP.CODIGO, CP.VL_RESTANTE, CP.FKEMPRESA, P.RAZAO from CPAGAR CP "
                                  "left join PESSOA P on P.CODIGO = CP.FKFORNECE where CP.FLAG = 'S' and CP.FKFORNECE = :F and "
                                  "CP.FKEMPRESA = :E and CP.SITUACAO is distinct from 'T' order by CP.DTVENCIMENTO, CP.CODIGO"),
                   {{"F", idfornecedor}, {"E", m_dados.idEmpresa}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           const int c = campo(q, "CODIGO").asInteger();
                           saldos << SaldoLote{c, campo(q, "VL_RESTANTE").asCurrency()};
                           dono.insert(c, {campo(q, "FKEMPRESA").asInteger(), campo(q, "RAZAO").asString()});
                       }
                   });
    const QVector<ParteLote> partes =
        RepartePagamento(saldos, cabecalho("TOTAL_PAGO").value<Currency>(), cabecalho("JUROS_VALOR").value<Currency>(),
                         cabecalho("DESCONTO_VALOR").value<Currency>());
    // Instalments the money did not reach have no share here, so they get no payment and keep
    // their balance.
    for (const ParteLote &parte : partes) {
        // VALOR_PARCELA is the balance this payment settles: the whole balance for a full
        // settlement, or just the money applied for a partial one.
        QVariantMap pg{
            {"FKFORNECEDOR", idfornecedor},
            {"FK_LOTE", lote},
            {"FKPAGAR", parte.parcela},
            {"DATA", data},
            {"FKPLANO", cabecalho("FK_PLANO")},
            {"FKUSUARIO", m_dados.idUsuario},
            {"FKKEMPRESA", m_dados.idEmpresa},
            {"FKCONTA", cabecalho("FK_CONTA")},
            {"FK_FORMA_PGTO", cabecalho("FK_FPG")},
            {"VALOR_PARCELA", QVariant::fromValue(parte.valorParcela)},
            {"JUROS", QVariant::fromValue(parte.juros)},
            {"PERC_JUROS", QVariant::fromValue(parte.percJuros)},
            {"DESCONTO", QVariant::fromValue(parte.desconto)},
            {"PERC_DESCONTO", cabecalho("DESCONTO_PERC")},
            {"VALOR_RECEBIDO", QVariant::fromValue(parte.pago)},
        };
        const int codigo = m_dados.InsereNumerado(QStringLiteral("CPPAGAMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
            pg.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPPAGAMENTO"), pg), pg);
        });
        // Runs after the insert so that the sums include the new payment. A first payment of 21.82
        // with 1.82 interest on an instalment of 50 leaves 50 - (21.82 - 1.82) = 30, and the
        // instalment is 'P'.
        RecalculaPagar(m_dados, parte.parcela, data);
        if (parte.pago > Currency()) {
            CaixaPagamento c;
            c.pagamento = codigo;
            c.parcela = parte.parcela;
            c.emissao = data; // the batch's date, as a single payment carries its own
            c.conta = cabecalho("FK_CONTA").toInt();
            c.plano = cabecalho("FK_PLANO").toInt();
            c.forma = cabecalho("FK_FPG").toInt();
            // The lookup finds an entry because the shares come from the same rows that filled
            // dono.
            c.empresa = dono.value(parte.parcela).first;
            c.fornecedor = dono.value(parte.parcela).second;
            c.valor = parte.pago;
            GravaCaixaPagamento(m_dados, c);
        }
    }
    // Also unmarks instalments the money did not reach. It has to follow the balance query, which
    // finds its rows by FLAG = 'S'.
    LimpaSelecaoPagar(m_dados, idfornecedor, m_dados.idEmpresa);
}

// Asks nothing, unlike the single settlement's Esc, and does nothing when no header is being
// edited.
void TfrmBaixaPagarLote::btnSairClick()
{
    if (core::editando(qryLote))
        qryLote.cancel();
}

} // namespace finance
