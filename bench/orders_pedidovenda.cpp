// The sales list (TfrmPedidoVenda.Filtrar with the current sale's lines) over 1,000,000 sales:
// one month, the "Fechado" status tab and the "Cupom" kind tab, beside isql-fb running the same
// two selects on the same database (the goal: within twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "orders/PedidoVenda.h"
#include "platform/base/Currency.h"
#include "support/Cadastros.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

namespace {

// Compares the time the sales screen takes to filter its list with the time isql-fb takes to
// answer from the same rows. ambiente builds a temporary database on its first call, filled by
// insereVendas, and keeps it in g_ambiente, so only the first run pays for the filling, before its
// timed loop. Each run reports the sales it listed in the counter "vendas", which shows whether
// the two did the same work.
constexpr int kVendas = 1000000;
constexpr int kPorMes = 40000;
// The sales fill 25 months from December 2024; the list shows the last one.
const QDate kPrimeiroMes(2024, 12, 1);
// 1,000,000 / 40,000 gives months 0 to 24, and December 2024 plus 24 months is December 2026. A
// change to either count moves the last month, and this date has to follow.
const QDate kMes(2026, 12, 1);

// Members are destroyed in reverse order: estoque, which is built on dados, goes first and the
// database last.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<core::TDMEstoque> estoque;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereVendas(db::Connection &c)
{
    c.execSQL(QStringLiteral("delete from PESSOA")); // the seed's default customer
    c.execSQL(QStringLiteral("delete from VENDEDORES"));
    for (int i = 1; i <= 50; ++i)
        testsupport::makePessoa(c, {.codigo = i, .razao = QStringLiteral("CLIENTE %1").arg(i), .fantasia = QStringLiteral("CLIENTE %1").arg(i)});
    testsupport::makeVendedor(c, {.codigo = 1, .nome = QStringLiteral("VENDEDOR")});
    testsupport::Produto p;
    p.codigo = 1;
    testsupport::makeProduto(c, p);
    c.commit();
    db::Query v(c), d(c);
    // :T stands in two places but is bound once, so a row of the batch holds six values in the
    // order the names first appear.
    v.setSql(QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, HORA, ID_CLIENTE, FK_VENDEDOR, SUBTOTAL, DESCONTO, TOTAL, "
                            "SITUACAO, FKEMPRESA, TIPO, NECF) values (:C, :D, '10:00:00', :CL, 1, :T, 0, :T, :S, 1, 'V', :N)"));
    d.setSql(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL) "
                            "values (:C, :V, 1, 1, 1, :T, :T, :T)"));
    std::vector<QVariantList> vendas, linhas;
    for (int i = 0; i < kVendas; ++i) {
        // Sale i = 960,030 falls in month 24 and, as 30 % 28 = 2, on 3 December 2026. Staying
        // within 28 days keeps the date inside its month even in February.
        const QDate emissao = kPrimeiroMes.addMonths(i / kPorMes).addDays((i % kPorMes) % 28);
        // Totals run from 5.00 to 304.99; i = 7 gives 12.07, the cents padded to two digits.
        const QVariant total = QVariant::fromValue(base::Currency::fromString(QStringLiteral("%1.%2").arg(5 + i % 300).arg(i % 100, 2, 10, QLatin1Char('0'))));
        static const char *const situacoes[] = {"F", "F", "F", "C", "G", "X"};
        // Of every twelve sales, four have both 'F' and an NECF above 1 (i % 12 = 1, 2, 6, 7), so
        // the last month holds 13,334 sales that meet both conditions.
        vendas.push_back({i + 1, emissao, 1 + i % 50, total, QString::fromLatin1(situacoes[i % 6]), i % 4 == 0 ? 1 : 2 + i % 3});
        linhas.push_back({i + 1, i + 1, total});
        // kVendas has to be a multiple of 20,000, since rows are written only when a batch is
        // full; here there are 50 full batches.
        if (vendas.size() == 20000) {
            v.execBatch(vendas);
            d.execBatch(linhas);
            c.commit();
            vendas.clear();
            linhas.clear();
        }
    }
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE) values (1, 'LOJA', 'N') matching (CODIGO)"));
    c.commit();
    insereVendas(c);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    // dados opens its own connection, which sees the rows only because they were committed above.
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    core::reabre(a->dados->qryEmpresa);
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    // Stored only once complete, so a build that throws leaves g_ambiente empty and the next call
    // starts again.
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_PedidoVenda_Filtrar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    orders::TfrmPedidoVenda tela(*a.dados, *a.estoque);
    tela.busca.maskInicio = kMes.toString(QStringLiteral("dd/MM/yyyy"));
    tela.busca.maskFim = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    tela.abaSituacao = 3; // "Fechado"
    tela.abaTipo = 1;     // "Cupom"
    for (auto _ : state) {
        tela.Filtrar(); // the list and the current sale's lines
        benchmark::DoNotOptimize(tela.qryVendas.recordCount());
        benchmark::DoNotOptimize(tela.qryItens.recordCount());
    }
    state.counters["vendas"] = tela.qryVendas.recordCount();
}
BENCHMARK(BM_PedidoVenda_Filtrar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two selects, their rows written to a file as a user would read them.
void BM_PedidoVenda_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString d1 = kMes.toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // The list is in descending CODIGO, so its first row has the highest code; the second select
    // finds that sale again with max(CODIGO) under the same conditions.
    const QString sql =
        QStringLiteral(
            "select VM.*, P.RAZAO, P.RAZAO VIRTUAL_CLIENTE, V.NOME VENDEDOR, V.NOME VIRTUAL_VENDEDOR, "
            "case VM.SITUACAO when 'A' then 'ABERTO' when 'F' then 'FECHADO' when 'C' then 'CANCELADO' when 'G' then 'GRAVADO' "
            "when 'X' then 'EM ABERTO' else '' end VIRTUAL_SITUACAO, "
            "case VM.TIPO when 'P' then 'PEDIDO' when 'V' then 'VENDA' else '' end VIRTUAL_TIPO, sum(VM.TOTAL) over () TTOTAL "
            "from VENDAS_MASTER VM left join PESSOA P on P.CODIGO = VM.ID_CLIENTE left join VENDEDORES V on V.CODIGO = VM.FK_VENDEDOR "
            "where VM.FKEMPRESA = 1 and VM.DATA_EMISSAO >= '%1' and VM.DATA_EMISSAO <= '%2' and VM.SITUACAO = 'F' and VM.NECF > 1 "
            "order by VM.CODIGO desc;\n"
            "select VD.*, P.DESCRICAO PRODUTO, P.DESCRICAO DESCRICAO_SL, P.UNIDADE UNIDADE_1 from VENDAS_DETALHE VD "
            "left join PRODUTO P on P.CODIGO = VD.ID_PRODUTO where VD.FKVENDA = (select max(CODIGO) from VENDAS_MASTER where "
            "FKEMPRESA = 1 and DATA_EMISSAO between '%1' and '%2' and SITUACAO = 'F' and NECF > 1) order by VD.ITEM;\n")
            .arg(d1, d2);
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    // The conditions let through only 'F', spelt out as FECHADO once a row, so counting the word
    // counts the sales.
    state.counters["vendas"] = double(lido.readAll().count("FECHADO"));
}
BENCHMARK(BM_PedidoVenda_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
