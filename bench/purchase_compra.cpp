// The purchases list over 100,000 purchases of one month on the "Todas" tab, beside isql-fb
// reading the same statement on the same database (the goal: within twice its time); and
// "Finalizar" of a staged note of 500 linked items (its time reported): links, purchase, items and
// their stock in one unit of work.
#include "EsquemaBench.h"
#include "IsqlBench.h"
#include "MainBench.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "purchase/Compra.h"
#include "purchase/Xml.h"
#include "support/Cadastros.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

namespace {

// Measures the purchases list and the finalising of a staged note against a database built once
// and shared by the three benchmarks. ambiente() inserts the purchases and the note, then connects
// the data module and the stock module that the screens receive. The list is timed through the
// screen and again through isql-fb with the same statement. Finalising writes to the shared
// database and is registered last, so by default the two list benchmarks run before it.
constexpr int kCompras = 100000;
constexpr int kItens = 500;
const QDate kMes(2026, 9, 1);

// The stock module is built on the data module, so it is declared after it and destroyed before
// it.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<core::TDMEstoque> estoque;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereCompras(db::Connection &c)
{
    for (int f = 1; f <= 50; ++f)
        testsupport::makePessoa(c, {.codigo = 100 + f, .razao = QStringLiteral("FORNECEDOR %1").arg(f), .cli = QStringLiteral("N"),
                                    .forn = QStringLiteral("S")});
    db::Query q(c);
    // :D and :T each stand in two places but take one value, so a row below holds seven values, in
    // the order in which the names first appear.
    q.setSql(QStringLiteral("insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, NR_NOTA, CHAVE, STATUS, SUBTOTAL, TOTAL) "
                            "values (:I, 1, :D, :D, :F, :N, :C, :S, :T, :T)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kCompras; ++i) {
        const QVariant total = QVariant::fromValue(base::Currency(100 + i % 900));
        // i % 30 keeps the dates within 1 to 30 September, and 101 + i % 50 stays on the fifty
        // suppliers made above. The key is 25 fixed digits and i padded to 19, 44 in all and
        // different for each purchase.
        linhas.push_back({i, kMes.addDays(i % 30), 101 + i % 50, QString::number(i), QStringLiteral("3526091122233300018155001%1").arg(i, 19, 10, QLatin1Char('0')),
                          i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("F"), total});
        // Rows are sent only when a batch is full, so kCompras has to stay a multiple of 20,000;
        // 100,000 makes five batches.
        if (linhas.size() == 20000) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
    for (int p = 1; p <= kItens; ++p)
        testsupport::makeProduto(c, {.codigo = p});
    // The header's total agrees with its lines: 12 units at 1.25 make 15 a line, and 500 lines
    // make 7500. Changing kItens means changing the total too.
    c.execSQL(QStringLiteral("insert into XML_MASTER (CODIGO, FK_USUARIO, EMPRESA, ID_FORNECEDOR, DATA_EMISSAO_NF, NOTA_FISCAL, MODELO, SERIE, "
                             "CFOP, SUB_TOTAL, TOTAL) values (1, 1, 1, 101, '2026-09-10', '990001', '55', '1', '1102', 7500, 7500)"));
    db::Query d(c);
    d.setSql(QStringLiteral("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, ID_PRODUTO_FOR, ID_PRODUTO_LOC, UND_E, UND_S, QUANT_S, "
                            "QTD_TOTAL, PRECO_S, VL_ITEM, CST_ICMS) values (:C, 1, 1, :F, :P, 'UN', 'UN', 1, 12, 1.25, 15, '000')"));
    std::vector<QVariantList> itens;
    // ID_PRODUTO_LOC is filled with the code of a product made above, so the items are already
    // linked when the note is finalised.
    for (int i = 1; i <= kItens; ++i)
        itens.push_back({i, QStringLiteral("FORN-%1").arg(i), i});
    d.execBatch(itens);
    c.commit();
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
    insereCompras(c);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    // The staged note was inserted with FK_USUARIO 1 and EMPRESA 1; both ids here match it.
    a->dados->idUsuario = 1;
    // The company query is reopened and placed on company 1, so that code reading its current row
    // finds the settings inserted above.
    core::reabre(a->dados->qryEmpresa);
    a->dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_Compras_Lista(benchmark::State &state)
{
    Ambiente &a = ambiente();
    purchase::TfrmCompra tela(*a.dados, *a.estoque);
    tela.dtInicio = kMes;
    tela.dtFim = kMes.addMonths(1).addDays(-1);
    for (auto _ : state) {
        tela.FormShow(); // the first column, ascending, the "Todas" tab
        benchmark::DoNotOptimize(tela.qryLista.recordCount());
    }
    state.counters["linhas"] = tela.qryLista.recordCount();
}
BENCHMARK(BM_Compras_Lista)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statement, its rows written to a file as a user would read them.
void BM_Compras_IsqlMesmoComando(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // The dates repeat the month held in kMes and must change with it. The sum over () needs the
    // whole result, so the engine reads every matching purchase before it can give the first row.
    const QString sql = QStringLiteral("select co.*, pes.razao, sum(co.total) over () TTOTAL from compra co left join pessoa pes on pes.codigo = co.fornecedor "
                                       "where co.id > 0 and co.empresa = 1 and co.dtemissao between '2026-09-01' and '2026-09-30' order by co.id ASC;\n");
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    // This counts a piece of text, not lines: the supplier names run from FORNECEDOR 1 to
    // FORNECEDOR 50, so each purchase's row brings it in through razao.
    state.counters["linhas"] = double(lido.readAll().count("FORNECEDOR "));
}
BENCHMARK(BM_Compras_IsqlMesmoComando)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Finalizar" again and again on the same note: each run takes back the open purchase's stock
// and writes its 500 items anew, as a user finalising the note a second time.
void BM_Compras_FinalizarNota500Itens(benchmark::State &state)
{
    Ambiente &a = ambiente();
    purchase::TFrmXml tela(*a.dados);
    tela.FormShow();
    int compra = 0;
    for (auto _ : state)
        compra = tela.cxFinalizarClick(*a.estoque);
    state.counters["itens"] = kItens;
    // Only the last round's return value is looked at; zero or less counts as a refusal.
    if (compra <= 0)
        state.SkipWithError("Finalizar recusou a nota");
}
BENCHMARK(BM_Compras_FinalizarNota500Itens)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
