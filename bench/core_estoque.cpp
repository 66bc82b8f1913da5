// Stock moves per second on embedded Firebird: single products and a kit of ten components,
// in one transaction and committed one by one, beside the bare UPDATE statements they make.
// The database has the shop schema from db/ and forced writes on, as a shop's file has.
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

using namespace core;

namespace {

// Times stock moves against one Firebird database that the first benchmark to run builds and the
// later ones share. Each benchmark hands mede a move and a commit rhythm; mede fetches the shared
// environment before its timed loop, so the set-up stays out of the figures. The moves go either
// through the stock module or straight to UPDATE statements on the same connection. Quantities are
// not put back between benchmarks, so each starts from what the earlier ones left.
constexpr int kProdutos = 100; // single products, moved in turn
// Single products take codes 1 to kProdutos, so that count has to stay below this code or the two
// ranges would overlap.
constexpr int kKit = 1000;     // the kit's code; its components are 1001 to 1010
constexpr int kMovimentos = 100; // moves per iteration

// Members are destroyed in reverse order: the stock module first, then the data module it was made
// from, and the test database last, once nothing declared after it remains.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TDMEstoque> estoque;
};
std::unique_ptr<Ambiente> g_ambiente;

// Leaves the commit to the caller. Every product starts with 1000000 in stock and belongs to
// company 1, the one ambiente() later selects in the data module.
void insereProduto(db::Connection &c, int codigo, const char *composicao)
{
    c.execSQL(QStringLiteral("insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, "
                             "ult_compra_anterior, pr_custo, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, "
                             "qtd_fiscal, qtd_min, ncm, aliq_icm, aliq_pis, aliq_cof, servico, composicao) values (:c, 1, 'P', "
                             "'REVENDA', 1, 'UN', '2026-01-02', 0, 0, 0, 0, 0, 0, 0, 1000000, 0, 0, '0', 0, 0, 0, 'N', :k)"),
              {{"c", codigo}, {"k", QString::fromLatin1(composicao)}});
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    // Built in a local and moved to g_ambiente only when complete, so an exception on the way
    // leaves no half-made environment for the next call to return.
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    for (int p = 1; p <= kProdutos; ++p)
        insereProduto(c, p, "N");
    insereProduto(c, kKit, "S");
    // Ten components, two of each per kit. The bare kit benchmarks repeat both numbers by hand, so
    // a change here has to be made there too.
    for (int p = kKit + 1; p <= kKit + 10; ++p) {
        insereProduto(c, p, "N");
        c.execSQL(QStringLiteral("insert into produto_composicao (fk_produto, id_produto, quantidade) values (:k, :p, 2)"),
                  {{"k", kKit}, {"p", p}});
    }
    // The data module opens a connection of its own below and would not see these rows
    // uncommitted.
    c.commit();
    c.disconnect();
    // Set while this connection is detached. With forced writes a commit waits for the disk, which
    // is the cost the commit-each variants are there to show.
    db::Connection::setForcedWrites(a->banco->params(), true);
    c.connect();
    a->dados = std::make_unique<TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->estoque = std::make_unique<TDMEstoque>(*a->dados);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// `mover(i)` kMovimentos times per iteration, committed at the end or after each move.
template <typename F>
void mede(benchmark::State &state, bool commitCada, F mover)
{
    Ambiente &a = ambiente();
    // The moves run on the data module's connection, so the commits must go to this one and not to
    // the test database's own.
    db::Connection &c = a.dados->Conexao;
    for (auto _ : state) {
        for (int i = 0; i < kMovimentos; ++i) {
            mover(a, i);
            if (commitCada)
                c.commit();
        }
        if (!commitCada)
            c.commit();
    }
    // A kit move counts as one item although it touches ten components, so kit and single-product
    // rates are not per row.
    state.SetItemsProcessed(state.iterations() * kMovimentos);
}

const QString S = QStringLiteral("S"), R = QStringLiteral("R");

void BM_Produto_UmaTransacao(benchmark::State &state)
{
    // With 100 moves over 100 products, i = 0 takes product 1 and i = 99 product 100: each is
    // moved once per iteration.
    mede(state, false, [](Ambiente &a, int i) { a.estoque->AtualizaEstoque(1 + i % kProdutos, 1, 0, S, R); });
}
// Wall-clock time is reported because processor time would miss the waits for the disk.
BENCHMARK(BM_Produto_UmaTransacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Produto_CommitCada(benchmark::State &state)
{
    mede(state, true, [](Ambiente &a, int i) { a.estoque->AtualizaEstoque(1 + i % kProdutos, 1, 0, S, R); });
}
BENCHMARK(BM_Produto_CommitCada)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Kit10_UmaTransacao(benchmark::State &state)
{
    mede(state, false, [](Ambiente &a, int) { a.estoque->AtualizaComposicao(kKit, 1, 0, S, R); });
}
BENCHMARK(BM_Kit10_UmaTransacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Kit10_CommitCada(benchmark::State &state)
{
    mede(state, true, [](Ambiente &a, int) { a.estoque->AtualizaComposicao(kKit, 1, 0, S, R); });
}
BENCHMARK(BM_Kit10_CommitCada)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare statements: one relative UPDATE per product, nothing read, nothing checked.
void atualizacaoNua(db::Connection &c, int produto, double d)
{
    c.execSQL(QStringLiteral("update produto set qtd_atual = qtd_atual - :d where codigo = :c"), {{"d", d}, {"c", produto}});
}

void BM_UpdateNu_Produto_UmaTransacao(benchmark::State &state)
{
    mede(state, false, [](Ambiente &a, int i) { atualizacaoNua(a.dados->Conexao, 1 + i % kProdutos, 1); });
}
BENCHMARK(BM_UpdateNu_Produto_UmaTransacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateNu_Produto_CommitCada(benchmark::State &state)
{
    mede(state, true, [](Ambiente &a, int i) { atualizacaoNua(a.dados->Conexao, 1 + i % kProdutos, 1); });
}
BENCHMARK(BM_UpdateNu_Produto_CommitCada)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateNu_Kit10_UmaTransacao(benchmark::State &state)
{
    mede(state, false, [](Ambiente &a, int) {
        // One kit at two units per component, the quantity the set-up stored. An iteration makes
        // 100 x 10 = 1000 updates and takes 200 from each component, rewriting the same ten rows
        // within one transaction.
        for (int p = kKit + 1; p <= kKit + 10; ++p)
            atualizacaoNua(a.dados->Conexao, p, 2);
    });
}
BENCHMARK(BM_UpdateNu_Kit10_UmaTransacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateNu_Kit10_CommitCada(benchmark::State &state)
{
    mede(state, true, [](Ambiente &a, int) {
        for (int p = kKit + 1; p <= kKit + 10; ++p)
            atualizacaoNua(a.dados->Conexao, p, 2);
    });
}
BENCHMARK(BM_UpdateNu_Kit10_CommitCada)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The database file is removed when the run ends.
int main(int argc, char **argv)
{
    // Without this reset the global would hold its connections and database until static
    // destruction, after main has returned.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
