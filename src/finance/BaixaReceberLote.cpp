// The batch settlement of receivables.
#include "finance/BaixaReceberLote.h"

#include "finance/BaixaReceber.h"
#include "finance/RecalculoReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <QSet>

namespace finance {

using base::Currency;
using core::campo;

namespace {
// Settles several flagged instalments of one customer with a single amount received. Abre gathers
// the instalments into parcelas, totals them and fills a header row in qryLote, whose exit
// handlers keep interest, discount and totals in step. On save, grava stores the header, lets
// rateia share the money out in the order of parcelas, and writes a settlement, a recomputation
// and cash rows for each share, all in one unit of work. What grava settles is the list Abre
// loaded, not a fresh query, so Abre has to return true before a save. codigoLote then leads the
// receipt back to the stored rows.
const Currency kCem(100);

Currency trunc3(const Currency &v)
{
    return core::TDados::Truncar(v, 3);
}

// `total` spread over `pesos` in proportion, to the cent; the last share takes what rounding
// left, so that the shares add up to `total`.
QVector<Currency> proporcao(const QVector<Currency> &pesos, const Currency &total)
{
    Currency soma;
    for (const Currency &p : pesos)
        soma += p;
    // The vector starts as zeros and is returned that way when the weights add up to nothing,
    // which avoids dividing by zero below.
    QVector<Currency> partes(pesos.size());
    if (soma <= Currency() || pesos.isEmpty())
        return partes;
    Currency usado;
    // Stops one short of the end, as the last share is a remainder: 10.00 over three equal weights
    // gives 3.33, 3.33 and 3.34.
    for (int i = 0; i + 1 < pesos.size(); ++i) {
        partes[i] = (total * pesos[i] / soma).round(2);
        usado += partes[i];
    }
    partes.last() = total.round(2) - usado;
    return partes;
}
} // namespace

TfrmBaixaReceberLote::TfrmBaixaReceberLote(core::TDados &dados)
    : qryLote(dados.Conexao), qryPlano(dados.Conexao), qryContas(dados.Conexao), qryFPG(dados.Conexao), m_empresa(dados.Conexao),
      m_cliente(dados.Conexao), m_baixas(dados.Conexao), m_dados(dados)
{
    qryLote.setSql(QStringLiteral("select * from CRRECEBIMENTO_LOTE where CODIGO = :C"));
    escolhasDoRecebimento(qryPlano, qryContas, qryFPG);
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    m_cliente.setSql(QStringLiteral("select P.*, C.DESCRICAO as CIDADE_DESCRICAO from PESSOA P "
                                    "left join CIDADE C on C.CODIGO = P.CODMUN where P.CODIGO = :P"));
    m_baixas.setSql(QStringLiteral("select CRR.*, CR.DOC, CR.DTVENCIMENTO, CR.VALOR as VALOR_TITULO from CRRECEBIMENTO CRR "
                                   "join CRECEBER CR on CR.CODIGO = CRR.FKRECEBER where CRR.FKLOTE = :L order by CRR.CODIGO"));
    for (db::Query *q : {&m_empresa, &m_cliente, &m_baixas})
        q->setReadOnly(true);
}

Currency TfrmBaixaReceberLote::valor(const char *coluna)
{
    return campo(qryLote, coluna).asCurrency();
}

void TfrmBaixaReceberLote::poe(const char *coluna, const Currency &v)
{
    campo(qryLote, coluna).setAsCurrency(v);
}

// On false the header buffer and the lookups are as they were, but idCliente, parcelas and the
// totals have already been replaced.
bool TfrmBaixaReceberLote::Abre(int cliente)
{
    idCliente = cliente;
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();
    const Currency taxaDia = campo(m_empresa, "JUROS_DIA").asCurrency();
    const int carencia = int(campo(m_empresa, "CARENCIA_JUROS").asInteger());

    // Only this company's instalments, and none already paid: a flag left on another company's
    // or a settled instalment must not be settled into this company's account.
    parcelas.clear();
    TOTAL_JUROS = TOTAL_S_JUROS = TOTAL_C_JUROS = Currency();
    // The order matters beyond display: rateia pays the instalments in this sequence, so the
    // earliest due are settled first. "is distinct from" keeps instalments whose SITUACAO is null.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select CODIGO, DATA, DOC, VL_RESTANTE, DTVENCIMENTO from CRECEBER where FLAG = 'S' and "
                                  "FKCLIENTE = :C and FKEMPRESA = :E and SITUACAO is distinct from 'T' "
                                  "order by DTVENCIMENTO, CODIGO"),
                   {{"C", cliente}, {"E", m_dados.idEmpresa}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next()) {
                           Parcela p;
                           p.codigo = int(campo(q, "CODIGO").asInteger());
                           p.data = campo(q, "DATA").asDate();
                           p.doc = campo(q, "DOC").asString();
                           p.restante = campo(q, "VL_RESTANTE").asCurrency();
                           p.vencimento = campo(q, "DTVENCIMENTO").asDate();
                           p.diasAtraso = core::TDados::DiasAtraso(p.vencimento, base::Clock::today(), carencia);
                           // This is the rate for one day; the days are multiplied in on the next
                           // line. At 0.1 a day, 15 days on 350.00 give 0.1 * 15 * 350.00 / 100 =
                           // 5.25.
                           p.percJuros = taxaDia;
                           p.juros = trunc3(p.percJuros * Currency(p.diasAtraso) * p.restante / kCem);
                           p.saldoComJuros = trunc3(p.restante + p.juros);
                           TOTAL_JUROS += p.juros;
                           TOTAL_S_JUROS += p.restante;
                           TOTAL_C_JUROS += p.saldoComJuros;
                           parcelas.append(p);
                       }
                   });
    if (parcelas.size() < 2) {
        ui::dialogs().information(
            QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"));
        return false;
    }
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        core::reabre(*q);

    // Code -1 serves to open the query for its columns; the header being typed is the row appended
    // after it.
    qryLote.close();
    qryLote.paramByName(QStringLiteral("C")).setAsInteger(-1);
    qryLote.open();
    qryLote.append();
    campo(qryLote, "FK_EMPRESA").setAsInteger(m_dados.idEmpresa);
    campo(qryLote, "FK_USUARIO").setAsInteger(m_dados.idUsuario);
    // The number a new batch would take now; the one stored is taken when it is written.
    campo(qryLote, "CODIGO").setAsInteger(m_dados.Numerador(QStringLiteral("CRRECEBIMENTO_LOTE"), QStringLiteral("CODIGO"),
                                                            QStringLiteral("N"), {}, {}));
    campo(qryLote, "DATA").setAsDate(base::Clock::today());
    campo(qryLote, "FK_CONTA").setValue(campo(m_empresa, "ID_CAIXA_GERAL").value());
    // The sums are rounded once, after adding up. Three interests of 0.334 make 1.002 and so 1.00,
    // where rounding each one first would give 0.99.
    const Currency saldo = TOTAL_S_JUROS.round(2);
    const Currency comJuros = TOTAL_C_JUROS.round(2);
    poe("SALDO", saldo);
    poe("JUROS_VALOR", TOTAL_JUROS.round(2));
    poe("TOTAL_C_JUROS", comJuros);
    Currency perc;
    // The percentage stays zero unless both amounts are positive, which also keeps the divisor
    // comJuros from being zero.
    if (saldo > Currency() && comJuros > Currency()) {
        perc = (Currency(100) - saldo / comJuros * kCem).round(2);
        if (perc < Currency())
            perc = Currency();
    }
    poe("JUROS_PERC", perc);
    poe("DESCONTO_PERC", Currency());
    poe("DESCONTO_VALOR", Currency());
    poe("TOTAL_FINAL", (comJuros - valor("DESCONTO_VALOR")).round(2));
    poe("TOTAL_RECEBIDO", Currency());
    // No discount has been typed yet; starting from the percentage makes TotalRecebidoExit work
    // out zero from zero.
    m_mestreDesconto = Mestre::Percentual;
    // True when the company has a daily rate, the one from which the interest of each instalment
    // was worked out above.
    jurosSomenteLeitura = taxaDia > Currency();
    btnSalvarHabilitado = true;
    foco = QStringLiteral("FK_PLANO");
    return true;
}

// The order counts, since the second line reads back what the first one stored: a balance of
// 200.00 with 5.00 interest and 10.00 discount gives 205.00, then 195.00. Each handler that
// changes interest or discount ends here.
void TfrmBaixaReceberLote::totais()
{
    poe("TOTAL_C_JUROS", valor("SALDO") + valor("JUROS_VALOR"));
    poe("TOTAL_FINAL", valor("TOTAL_C_JUROS") - valor("DESCONTO_VALOR"));
}

void TfrmBaixaReceberLote::JurosPercExit()
{
    poe("JUROS_VALOR", trunc3(valor("JUROS_PERC") * valor("SALDO") / kCem));
    totais();
}

// A zero balance gives zero instead of a division by zero, and a negative result is stored as
// zero. The typed amount itself is not changed: 5.00 on 200.00 simply sets 2.5 %.
void TfrmBaixaReceberLote::JurosValorExit()
{
    const Currency saldo = valor("SALDO");
    Currency perc = saldo.isZero() ? Currency() : trunc3(valor("JUROS_VALOR") / saldo * kCem);
    poe("JUROS_PERC", perc < Currency() ? Currency() : perc);
    totais();
}

void TfrmBaixaReceberLote::DescontoPercExit()
{
    // Records that the percentage leads, so TotalRecebidoExit may work out the discount again from
    // it.
    m_mestreDesconto = Mestre::Percentual;
    poe("DESCONTO_VALOR", trunc3(valor("DESCONTO_PERC") * valor("SALDO") / kCem));
    totais();
}

void TfrmBaixaReceberLote::DescontoValorExit()
{
    // From here the typed amount leads. The percentage below is only derived from it, and working
    // back from a percentage that was cut or rounded could shift the amount by a fraction.
    m_mestreDesconto = Mestre::Valor;
    const Currency saldo = valor("SALDO");
    poe("DESCONTO_PERC", saldo.isZero() ? Currency() : valor("DESCONTO_VALOR") / saldo * kCem);
    totais();
}

void TfrmBaixaReceberLote::TotalRecebidoExit()
{
    // A discount typed as a value stays as typed: only a percentage is worked out again.
    if (m_mestreDesconto == Mestre::Percentual)
        DescontoPercExit();
    else
        totais();
}

QVector<TfrmBaixaReceberLote::Rateio> TfrmBaixaReceberLote::rateia(const QVector<Parcela> &parcelas, const Currency &recebido,
                                                                   const Currency &juros, const Currency &desconto,
                                                                   const Currency &percDesconto)
{
    // Interest and discount are spread by remaining balance. Take balances of 100.00 and 200.00,
    // interest 3.00, no discount and 150.00 received: the interest splits into 1.00 and 2.00, the
    // first instalment takes its full 101.00, and the 49.00 left go to the second as 2.00 interest
    // and 47.00 principal.
    QVector<Currency> saldos;
    for (const Parcela &p : parcelas)
        saldos.append(p.restante);
    const QVector<Currency> partesJuros = proporcao(saldos, juros);
    const QVector<Currency> partesDesconto = proporcao(saldos, desconto);
    QVector<Rateio> rateio;
    Currency resta = recebido.round(2);
    // Ends as soon as the money is used up; instalments after that point get no entry and
    // therefore no settlement.
    for (int i = 0; i < parcelas.size() && resta > Currency(); ++i) {
        Rateio r;
        r.parcela = parcelas[i].codigo;
        const Currency devido = saldos[i] + partesJuros[i] - partesDesconto[i];
        // Settled in full: the instalment takes exactly what it owes, and anything above that
        // moves on to the next one.
        if (resta >= devido) {
            r.valorParcela = saldos[i];
            r.juros = partesJuros[i];
            r.desconto = partesDesconto[i];
            // Carries the batch's percentage as typed or derived, not one worked out again from
            // this share's rounded discount.
            r.percDesconto = r.desconto > Currency() ? percDesconto.round(2) : Currency();
            r.recebido = devido;
        } else {
            // Not settled in full: no discount, and the amount received is what was paid.
            r.juros = partesJuros[i] < resta ? partesJuros[i] : resta;
            r.valorParcela = resta - r.juros;
            r.recebido = resta;
        }
        // A share that covers interest alone has no principal to relate it to, so its percentage
        // stays zero and the division is skipped.
        if (r.valorParcela > Currency())
            r.percJuros = (r.juros * kCem / r.valorParcela).round(2);
        resta -= r.recebido;
        // An instalment wholly covered by its discount is kept although nothing was received for
        // it, so that it still gets its settlement; an entry with neither principal nor money is
        // left out.
        if (r.recebido > Currency() || r.valorParcela > Currency())
            rateio.append(r);
    }
    return rateio;
}

// The first rule broken ends the check, with its message shown and foco naming the column to
// return to.
bool TfrmBaixaReceberLote::confere()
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
    if (campo(qryLote, "DATA").isNull())
        return recusa("Informe a data do recebimento!", "DATA");
    const Currency recebido = valor("TOTAL_RECEBIDO");
    if (recebido > valor("TOTAL_FINAL").round(2))
        return recusa("Valor Recebido não pode ser maior que Valor à Receber!", "TOTAL_RECEBIDO");
    // The amount has to cover at least the whole interest. With a balance of 300.00, interest of
    // 3.00 and no discount, anything from 3.00 to 303.00 passes.
    if (valor("JUROS_VALOR").round(2) > recebido)
        return recusa("Valor Recebido não pode ser menor que o Juros!", "TOTAL_RECEBIDO");
    if (recebido <= Currency())
        return recusa("Informe o valor Pago!", "TOTAL_RECEBIDO");
    return true;
}

bool TfrmBaixaReceberLote::btnSalvarClick()
{
    // Only a starting value: when confere refuses, it replaces this with the column at fault.
    foco = QStringLiteral("DATA");
    if (!core::editando(qryLote) || !confere())
        return false;
    btnSalvarHabilitado = false;
    try {
        // The header, the settlements, the instalments, the cash rows and the flags: all stored
        // or none, and a failure is said, never taken for success.
        db::unitOfWork(m_dados.Conexao, [&] { grava(); });
    } catch (const base::Error &e) {
        btnSalvarHabilitado = true;
        // grava sets these two at its end, still inside the unit of work. Should the failure come
        // after that, they would name rows that were never kept, so they are cleared here.
        codigoLote = 0;
        baixasGravadas.clear();
        ui::dialogs().error(QStringLiteral("Erro ao Baixar contas em lote!\r\n") + e.message());
        return false;
    }
    // Has to wait until grava is done, because grava reads the header from this buffer. The header
    // is stored by its own insert, so the buffer row is discarded and not posted.
    qryLote.cancel();
    btnSalvarHabilitado = true;
    if (ui::dialogs().question(QStringLiteral("Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"),
                               QStringLiteral("Confirmação"))) {
        // The batch is already stored at this point, so a receipt that fails is reported and the
        // method still returns true.
        try {
            ImprimeRecibo();
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    }
    return true;
}

// Needs the unit of work opened by btnSalvarClick, since it undoes nothing itself when a later
// write throws.
void TfrmBaixaReceberLote::grava()
{
    QVariantMap cabecalho;
    for (int i = 0; i < qryLote.fieldCount(); ++i) {
        db::Field &f = qryLote.field(i);
        if (!f.calculated() && !f.isNull())
            cabecalho.insert(f.fieldName(), f.value());
    }
    // The handlers work to three decimals, so the amounts are brought to cents before the header
    // is stored.
    for (const char *c : {"SALDO", "JUROS_PERC", "JUROS_VALOR", "TOTAL_C_JUROS", "DESCONTO_PERC", "DESCONTO_VALOR", "TOTAL_FINAL",
                          "TOTAL_RECEBIDO"})
        cabecalho.insert(QString::fromLatin1(c), QVariant::fromValue(valor(c).round(2)));
    QVector<int> baixas;
    // The header goes first because its number is the FKLOTE of each settlement written below.
    const int lote = m_dados.InsereNumerado(QStringLiteral("CRRECEBIMENTO_LOTE"), QStringLiteral("CODIGO"), [&](int chave) {
        cabecalho.insert(QStringLiteral("CODIGO"), chave);
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRRECEBIMENTO_LOTE"), cabecalho), cabecalho);
    });

    // Interest and discount are passed in cents, the same figures the header stores, so that the
    // shares of all instalments add up to it.
    const QVector<Rateio> rateio = rateia(parcelas, valor("TOTAL_RECEBIDO"), valor("JUROS_VALOR").round(2),
                                          valor("DESCONTO_VALOR").round(2), valor("DESCONTO_PERC"));
    const QVariant data = campo(qryLote, "DATA").value();
    const QString razao = m_dados.PegaNomePessoa(idCliente);
    // Read once for the whole batch. A missing rate counts as zero, and linhasCaixa then writes no
    // fee rows.
    const Currency taxa = core::linha(m_dados.Conexao, QStringLiteral("select TAXA from FORMA_PAGAMENTO where CODIGO = :F"),
                                      {{"F", campo(qryLote, "FK_FPG").value()}})
                              .value(QStringLiteral("TAXA"))
                              .value<Currency>();
    // Within each share the order is fixed: the settlement first, as its number goes into the cash
    // rows and the recomputation has to find it stored.
    for (const Rateio &r : rateio) {
        QVariantMap b{
            {"FKCLIENTE", idCliente},
            {"FKLOTE", lote},
            {"FKRECEBER", r.parcela},
            {"DATA", data},
            {"FKPLANO", campo(qryLote, "FK_PLANO").value()},
            {"FKCONTA", campo(qryLote, "FK_CONTA").value()},
            {"FK_FORMA_PGTO", campo(qryLote, "FK_FPG").value()},
            {"FKUSUARIO", m_dados.idUsuario},
            {"FKKEMPRESA", m_dados.idEmpresa},
            {"VALOR_PARCELA", QVariant::fromValue(r.valorParcela)},
            {"JUROS", QVariant::fromValue(r.juros)},
            {"PERC_JUROS", QVariant::fromValue(r.percJuros)},
            {"DESCONTO", QVariant::fromValue(r.desconto)},
            {"PERC_DESCONTO", QVariant::fromValue(r.percDesconto)},
            {"VALOR_RECEBIDO", QVariant::fromValue(r.recebido)},
        };
        if (m_dados.vLancamentoCaixa)
            b.insert(QStringLiteral("ID_SUBCAIXA"), m_dados.vidLote);
        const int baixa = m_dados.InsereNumerado(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
            b.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRRECEBIMENTO"), b), b);
        });
        baixas.append(baixa);
        recalculaParcelaReceber(m_dados.Conexao, r.parcela);
        linhasCaixa(r, baixa, razao, taxa);
    }
    // Only the instalments this batch took lose their flag.
    for (const Parcela &p : parcelas)
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set FLAG = 'N' where CODIGO = :C"), {{"C", p.codigo}});
    codigoLote = lote;
    baixasGravadas = baixas;
}

void TfrmBaixaReceberLote::linhasCaixa(const Rateio &r, int baixa, const QString &razao, const Currency &taxa)
{
    const Currency recebido = r.recebido.round(2);
    // A share settled by discount alone moves no money and gets no cash row.
    if (recebido <= Currency())
        return;
    // FKRECEBER takes the settlement's number; the instalment's appears only in DOC, so instalment
    // 120 with settlement 45 gives REC.120/45.
    QVariantMap linha{
        {"EMISSAO", campo(qryLote, "DATA").value()},
        {"HORA_EMISSAO", base::Clock::now().time()},
        {"DT_CADASTRO", base::Clock::today()},
        {"DOC", QStringLiteral("REC.%1/%2").arg(r.parcela).arg(baixa)},
        {"TIPO_MOVIMENTO", QStringLiteral("RE")},
        {"FKCONTA", campo(qryLote, "FK_CONTA").value()},
        {"FPG", campo(qryLote, "FK_FPG").value()},
        {"FKPLANO", campo(qryLote, "FK_PLANO").value()},
        {"HISTORICO", historicoCaixa(razao)},
        {"ENTRADA", QVariant::fromValue(recebido)},
        {"SAIDA", QVariant::fromValue(Currency())},
        {"FKRECEBER", baixa},
        {"EMPRESA", m_dados.idEmpresa},
    };
    if (m_dados.vLancamentoCaixa) {
        linha.insert(QStringLiteral("ID_SUBCAIXA"), m_dados.vidLote);
        linha.insert(QStringLiteral("ID_USUARIO"), m_dados.idUsuario);
    }
    m_dados.InsereLinhaCaixa(linha);
    // Rounded before the test, so a fee below half a cent writes no row: 0.20 at a rate of 2 is
    // 0.004, which becomes 0.00. 150.00 at a rate of 3 gives 4.50.
    const Currency tarifa = (recebido * taxa / kCem).round(2);
    if (tarifa <= Currency())
        return;
    // The same map is reused, so DOC, date, account and payment method carry over from the receipt
    // row. The mark stands in front and the cut falls on the name, which keeps 40 of the 50
    // characters.
    linha.insert(QStringLiteral("HISTORICO"), historicoCaixa(QStringLiteral("TX CARTÃO-") + razao));
    linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(Currency()));
    linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(tarifa));
    linha.insert(QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("TC"));
    linha.insert(QStringLiteral("ID_USUARIO"), m_dados.idUsuario);
    linha.insert(QStringLiteral("FKPLANO"), campo(m_empresa, "ID_PLANO_TAXA_CARTAO").value());
    linha.insert(QStringLiteral("ECARTAO"), QStringLiteral("C"));
    linha.insert(QStringLiteral("TRANSFERENCIA"), 0);
    // The fee row carries no ID_SUBCAIXA, whether or not cash launching put one in the receipt
    // row; remove does nothing when the key is absent.
    linha.remove(QStringLiteral("ID_SUBCAIXA"));
    m_dados.InsereLinhaCaixa(linha);
}

// Closes without asking. Until the save, what was typed exists only in the buffer, so cancelling
// it leaves nothing behind in the database.
bool TfrmBaixaReceberLote::FormKeyEscape()
{
    if (core::editando(qryLote))
        qryLote.cancel();
    return true;
}

void TfrmBaixaReceberLote::preparaRecibo(report::Report &relatorio)
{
    relatorio.loadFromFile(report::templatePath(QStringLiteral("\\Relatorio\\RelReciboBobinaLote.fr3")));
    // From here qryLote holds the stored header and no longer the typing buffer, so another batch
    // has to start with Abre.
    qryLote.close();
    qryLote.paramByName(QStringLiteral("C")).setAsInteger(codigoLote);
    qryLote.open();
    m_baixas.close();
    // Brings in each settlement that carries the batch's number, so the receipt lists what was
    // actually stored and not what parcelas held.
    m_baixas.paramByName(QStringLiteral("L")).setAsInteger(codigoLote);
    m_baixas.open();
    m_cliente.close();
    m_cliente.paramByName(QStringLiteral("P")).setAsInteger(idCliente);
    m_cliente.open();
    core::reabre(m_empresa);
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_empresa));
    relatorio.setDataset(QStringLiteral("frxDBCliente"), report::fromDataset(m_cliente));
    relatorio.setDataset(QStringLiteral("frxDBLote"), report::fromDataset(qryLote));
    relatorio.setDataset(QStringLiteral("frxDBRecebimento"), report::fromDataset(m_baixas));
    relatorio.setVariable(QStringLiteral("CAIXA"), QStringLiteral("CAIXA GERAL"));
    relatorio.setVariable(QStringLiteral("USUARIO"), m_dados.vUsuario);
}

void TfrmBaixaReceberLote::ImprimeRecibo()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRecibo(*relatorio);
    relatorio->showPreview();
}

} // namespace finance
