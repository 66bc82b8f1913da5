// A keystroke in the advanced product search, the product list and the bulk price grid over 50,000 active
// products: the statement run and every row it returns read into the screen's dataset, beside
// isql-fb running the same statement with the same filter on the same database (the goal: within
// twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/Dados.h"
#include "registry/AjustaPreco.h"
#include "registry/Pesquisa.h"
#include "registry/Produtos.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>

namespace {

// Compares three screens with isql-fb over one shared product table. Each screen is built and set
// up before its loop, so the time covers the search call and the row count; the paired benchmark
// hands a written-out statement to isql(), which runs it once per iteration. Both members of a
// pair take their search text from texto(), so argument 0 or 1 means the same filter on each side.
// A change to a screen's statement has to be repeated in its isql text, or the pair no longer
// measures equal work.
constexpr int kProdutos = 50000;
// Typed into the description box: the first letter (every product) and "ITEM 1", which begins
// 11,111 of the descriptions; chosen by the benchmark's argument.
QString texto(const benchmark::State &state) { return state.range(0) == 0 ? QStringLiteral("I") : QStringLiteral("ITEM 1"); }

// dados is declared after banco and so destroyed first, before the database it is connected to.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
std::unique_ptr<Ambiente> g_ambiente;

// Eight values serve nine placeholders, since :PC appears twice and fills both PR_CUSTO and
// PR_CUSTO2. The values follow the order of first appearance in the statement, which a new column
// must keep.
void insereProdutos(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                            "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, FK_MARCA, CODBARRA, REFERENCIA, PERC_CUSTO, "
                            "PR_CUSTO2) values (:C, 1, :D, '00-MERCADORIA PARA REVENDA', 1, 'UN', '2026-01-02', 0, 0, :PC, 40, :PV, "
                            "0, 0, :Q, 1, '00000000', 17, 1.65, 7.6, 'S', :M, :B, :R, 0, :PC)"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kProdutos);
    // Item 5 gets cost 15, price 19, stock 4, no brand and barcode 7890000000005. Stock runs from
    // -1 to 5, and every fifth product has a null brand, 10,000 of them.
    for (int i = 1; i <= kProdutos; ++i)
        linhas.push_back({i, QStringLiteral("ITEM %1 DE LIMPEZA").arg(i), 10 + i % 90, 14 + i % 90, i % 7 - 1,
                          i % 5 == 0 ? QVariant() : QVariant(1), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
                          QStringLiteral("R%1").arg(i)});
    q.execBatch(linhas);
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE, CHECA_ESTOQUE_FISCAL) "
                             "values (1, 'LOJA', 'N', 'S') matching (CODIGO)"));
    c.commit();
    insereProdutos(c);
    // Committed before dados and isql-fb connect, as neither would see the rows of an open
    // transaction.
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// isql-fb on the benchmark's database with `sql`, its rows written to a file as a user would
// read them.
void isql(benchmark::State &state, const QString &sql)
{
    Ambiente &a = ambiente();
    QTemporaryFile saida;
    // Opened to obtain the file name that isql-fb's rows go to.
    saida.open();
    for (auto _ : state) {
        // The callers pass a bare statement; isql-fb needs the semicolon to know where it ends.
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql + QStringLiteral(";\n"), saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
}

void BM_PesquisaDetalhada_Tecla(benchmark::State &state)
{
    Ambiente &a = ambiente();
    registry::TfrmPesquisa tela(*a.dados);
    tela.edtDescricao = texto(state);
    for (auto _ : state) {
        tela.localiza();
        benchmark::DoNotOptimize(tela.qryPesquisa.recordCount());
    }
    state.counters["linhas"] = tela.qryPesquisa.recordCount();
}
BENCHMARK(BM_PesquisaDetalhada_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PesquisaDetalhada_IsqlMesmoComando(benchmark::State &state)
{
    // arg replaces %1 and leaves the last percent sign as the SQL wildcard, so argument 1 gives
    // like 'ITEM 1%', a match at the start of the description.
    isql(state, QStringLiteral("select p.CODIGO, p.DESCRICAO, m.DESCRICAO MARCA, p.PR_VENDA, p.QTD_ATUAL, p.CODBARRA, p.REFERENCIA "
                               "from PRODUTO p left join MARCA m on m.CODIGO = p.FK_MARCA where p.ATIVO = 'S' "
                               "and p.DESCRICAO like '%1%' order by p.DESCRICAO")
                    .arg(texto(state)));
}
BENCHMARK(BM_PesquisaDetalhada_IsqlMesmoComando)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AjustaPreco_Tecla(benchmark::State &state)
{
    Ambiente &a = ambiente();
    registry::TFrmAjustaPreco tela(*a.dados);
    // Set once before the loop, so the choice of column is not part of the measured keystroke.
    tela.DBGrid1TitleClick(3); // the description column
    for (auto _ : state) {
        tela.edtLocChange(texto(state));
        benchmark::DoNotOptimize(tela.lista().recordCount());
    }
    state.counters["linhas"] = tela.lista().recordCount();
}
BENCHMARK(BM_AjustaPreco_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AjustaPreco_IsqlMesmoComando(benchmark::State &state)
{
    isql(state, QStringLiteral("select CODIGO, REFERENCIA, CODBARRA, DESCRICAO, PR_CUSTO, PERC_CUSTO, PR_CUSTO2, MARGEM, PR_VENDA "
                               "from PRODUTO where ATIVO = 'S' and DESCRICAO like '%1%' order by DESCRICAO asc")
                    .arg(texto(state)));
}
BENCHMARK(BM_AjustaPreco_IsqlMesmoComando)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The product list: the description search run on Enter, every active product of the company.
void BM_Produtos_Tecla(benchmark::State &state)
{
    Ambiente &a = ambiente();
    registry::TfrmProdutos tela(*a.dados);
    // localiza() takes no arguments, so the search is set up through these fields beforehand.
    tela.idx = 3;
    tela.vOrdem = QStringLiteral(" ASC");
    tela.edtLoc = texto(state);
    for (auto _ : state) {
        tela.localiza();
        benchmark::DoNotOptimize(tela.lista().recordCount());
    }
    state.counters["linhas"] = tela.lista().recordCount();
}
BENCHMARK(BM_Produtos_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Produtos_IsqlMesmoComando(benchmark::State &state)
{
    // The left joins matter: the products are inserted without ULTFORN, and an inner join on
    // PESSOA would drop those with no supplier.
    isql(state, QStringLiteral("select PRO.CODIGO, PRO.REFERENCIA, PRO.CODBARRA, PRO.DESCRICAO, PRO.PR_VENDA, PRO.QTD_ATUAL, "
                               "PRO.QTD_FISCAL, PRO.LOCALIZACAO, PRO.DT_CADASTRO, GR.DESCRICAO GRUPO_SL, PES.RAZAO FORNECEDOR_SL "
                               "from PRODUTO PRO left join GRUPO GR on GR.CODIGO = PRO.GRUPO "
                               "left join PESSOA PES on PES.CODIGO = PRO.ULTFORN where PRO.CODIGO > 0 and PRO.EMPRESA = 1 "
                               "and PRO.DESCRICAO like '%1%' and PRO.ATIVO = 'S' order by PRO.DESCRICAO ASC")
                    .arg(texto(state)));
}
BENCHMARK(BM_Produtos_IsqlMesmoComando)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The callback releases dados and the database; otherwise the global would hold them until
    // after main returns.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
