// The pre-sale ticket entry over 100,000 active products: a keystroke in the search box (the
// statement run and the rows of its first page read into the result grid's dataset) beside
// isql-fb running the same statement on the same database (the goal: within twice its time) and
// beside one indexed lookup (a barcode, the goal for a description's beginning: within five times
// it), and the insert of a line on a ticket of 200 lines (the line saved, the totals written, the
// lines read again).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/Dados.h"
#include "presale/CadPreVenda.h"
#include "presale/PrincipalPreVenda.h"
#include "platform/db/SqlTemplate.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryFile>

namespace {

constexpr int kProdutos = 100000;
constexpr int kLinhas = 200;
// Typed into the search box: one letter (every product's description holds it) and a code's
// digits (its description, its code and the barcodes that hold them); chosen by the argument.
QString texto(const benchmark::State &state) { return state.range(0) == 0 ? QStringLiteral("I") : QStringLiteral("ITEM 4321"); }

QString barra(int i) { return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')); }

// The screen's statement for `t`, its values written in, for isql-fb; `fim` follows the order.
QString mesmoComando(const QString &t, const QString &fim)
{
    return QStringLiteral("select PRO.CODIGO, PRO.CODBARRA, PRO.DESCRICAO, PRO.UNIDADE, PRO.PR_VENDA, PRO.QTD_ATUAL, "
                          "PRO.GRADE from PRODUTO PRO where PRO.ATIVO='S' and PRO.EMPRESA=1 and "
                          "(cast(PRO.CODIGO as varchar(11)) like '%1' or PRO.CODBARRA like '%%2%' or "
                          "PRO.DESCRICAO like '%%3%') order by PRO.DESCRICAO")
               .arg(t.left(6), t.left(18), t.left(98)) +
           fim;
}

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereProdutos(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                            "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, CODBARRA, GRADE) values (:C, 1, :D, "
                            "'00-MERCADORIA PARA REVENDA', 1, 'UN', '2026-01-02', 0, 0, 10, 40, :PV, 0, 0, 5, 1, '00000000', 17, "
                            "1.65, 7.6, 'S', :B, 'N')"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kProdutos);
    for (int i = 1; i <= kProdutos; ++i)
        linhas.push_back({i, QStringLiteral("ITEM %1 DE LIMPEZA").arg(i), 14 + i % 90, barra(i)});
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
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA) values (1, 'LOJA') matching (CODIGO)"));
    c.execSQL(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) values (1, 1, 1) "
                             "matching (EMPRESA)"));
    c.commit();
    insereProdutos(c);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    presale::TFrmPrincipalPreVenda principal(*a->dados); // the company parameters, as the program opens them
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_BuscaProduto_Tecla(benchmark::State &state)
{
    Ambiente &a = ambiente();
    presale::TFrmCadPreVenda tela(*a.dados);
    for (auto _ : state) {
        tela.LocalizarProd(texto(state));
        benchmark::DoNotOptimize(tela.qryPesqProd.recordCount());
    }
    state.counters["linhas"] = tela.qryPesqProd.recordCount();
}
BENCHMARK(BM_BuscaProduto_Tecla)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One run of isql-fb on the benchmark's database with `sql`, its rows written to a file.
void isql(benchmark::State &state, Ambiente &a, const QString &sql)
{
    QTemporaryFile saida;
    saida.open();
    if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
        state.SkipWithError("isql-fb failed");
}

void BM_BuscaProduto_IsqlMesmoComando(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString t = texto(state);
    const QString sql = mesmoComando(t, QStringLiteral(" rows %1;\n").arg(db::kFirstPageRows + 1)); // the rows the screen reads
    for (auto _ : state)
        isql(state, a, sql);
}
BENCHMARK(BM_BuscaProduto_IsqlMesmoComando)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keystroke held against the engine's own read in the same run: the same statement (its first
// page, as the screen reads it) and one indexed lookup, each through isql-fb less its start.
void BM_BuscaProduto_TeclaRazao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    a.dados->Conexao.commit(); // isql-fb reads the file as another program
    const QString t = texto(state);
    const QString mesmo = mesmoComando(t, QStringLiteral(" rows %1").arg(db::kFirstPageRows + 1));
    QStringList indexadas;
    for (int i = 0; i < 1000; ++i)
        indexadas << QStringLiteral("select CODIGO, DESCRICAO, PR_VENDA from PRODUTO where CODBARRA='%1'").arg(barra(1 + (i * 7919) % kProdutos));
    const double comando = benchsupport::leituraIsql(a.banco->path(), {mesmo}, 3);
    const double indexada = benchsupport::leituraIsql(a.banco->path(), indexadas, 3) / 1000.0;
    if (comando < 0 || indexada <= 0) {
        state.SkipWithError("isql-fb failed");
        return;
    }
    presale::TFrmCadPreVenda tela(*a.dados);
    QElapsedTimer relogio;
    qint64 ns = 0;
    for (auto _ : state) {
        relogio.start();
        tela.LocalizarProd(t);
        benchmark::DoNotOptimize(tela.qryPesqProd.recordCount());
        ns += relogio.nsecsElapsed();
    }
    const double tecla = double(ns) / 1e9 / double(state.iterations());
    state.counters["linhas"] = tela.qryPesqProd.recordCount();
    state.counters["us_tecla"] = tecla * 1e6;
    state.counters["us_isql_mesmo_comando"] = comando * 1e6;
    state.counters["razao_mesmo_comando"] = comando > 0 ? tecla / comando : 0;
    state.counters["meta_razao_mesmo_comando"] = 2;
    state.counters["us_isql_consulta_indexada"] = indexada * 1e6;
    state.counters["razao_consulta_indexada"] = tecla / indexada;
    state.counters["meta_razao_consulta_indexada"] = 5;
}
BENCHMARK(BM_BuscaProduto_TeclaRazao)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What isql-fb spends apart from the statement (start, attach, detach): subtracted from the
// figure above, it leaves the statement's own time, for a comparison that does not favour us.
void BM_Isql_SoPartidaEConexao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        isql(state, a, QStringLiteral("select 1 from rdb$database;\n"));
}
BENCHMARK(BM_Isql_SoPartidaEConexao)->Unit(benchmark::kMillisecond)->UseRealTime();

// A product taken from the search (one result) and its line saved, on a ticket of 200 lines; the
// line is deleted again outside the timing, so that every round meets 200 lines.
void BM_InsereLinha_Ticket200(benchmark::State &state)
{
    Ambiente &a = ambiente();
    testsupport::ScriptedDialogs dialogos;
    presale::TFrmCadPreVenda tela(*a.dados);
    tela.insereprevenda();
    for (int i = 1; i <= kLinhas; ++i) {
        tela.LocalizarProd(QStringLiteral("ITEM %1 DE").arg(i));
        tela.edtBuscaEnter();
        tela.btn_GravarClick();
    }
    if (tela.qryPreVendaD.recordCount() != kLinhas)
        state.SkipWithError("the ticket did not get its 200 lines");
    for (auto _ : state) {
        state.PauseTiming();
        tela.LocalizarProd(QStringLiteral("ITEM 4321 DE"));
        state.ResumeTiming();
        tela.edtBuscaEnter();
        tela.btn_GravarClick();
        state.PauseTiming();
        tela.DeletaItem(); // the line just saved is the current one
        state.ResumeTiming();
    }
    state.counters["linhas"] = tela.qryPreVendaD.recordCount();
}
// A fixed count: the search before each round (outside the timing) reads every product, and the
// library would otherwise run rounds until the timed part alone filled its half second.
BENCHMARK(BM_InsereLinha_Ticket200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
