// One barcode entry on the sale screen over 100,000 products: Enter in the product field through
// the lookup, the price and the filled fields; then the same entry with its item insert and stock
// move. Held against isql-fb running the same indexed CODBARRA lookup on the same database: a
// script of 1,000 such selects, its elapsed time less that of an empty script (the connection),
// divided by 1,000. The goal: the entry within five times that.
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "sale/PDV.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>

namespace {

constexpr int kProdutos = 100000;

QString barra(int i) { return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')); }

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<sale::TFrmPDV> pdv;
    int venda = 1;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereProdutos(db::Connection &c)
{
    db::Query q(c);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                            "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, CODBARRA, E_MEDIO) values (:C, 1, :D, "
                            "'00-MERCADORIA PARA REVENDA', 1, 'UN', '2026-01-02', 0, 0, 5, 40, :PV, 0, 0, 1000000, 1, '00000000', "
                            "17, 1.65, 7.6, 'S', :B, 5)"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kProdutos);
    for (int i = 1; i <= kProdutos; ++i)
        linhas.push_back({i, QStringLiteral("ITEM %1").arg(i), 7 + i % 90, barra(i)});
    q.execBatch(linhas);
}

void novaVenda(Ambiente &a)
{
    ++a.venda;
    a.dados->Conexao.execSQL(QStringLiteral("insert into VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, DESCONTO, ACRESCIMO) "
                                            "values (:C, 1, 'X', 'PDV', 0, 0)"),
                             {{QStringLiteral("C"), a.venda}});
    a.dados->Conexao.commit();
    a.pdv->abreVenda(a.venda);
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, CHECA_ESTOQUE_FISCAL) values (1, 'LOJA', 'S') "
                             "matching (CODIGO)"));
    c.execSQL(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, PREFIXO_BALANCA, MODELO_BALANCA) values (1, '2', 1) "
                             "matching (EMPRESA)"));
    c.commit();
    insereProdutos(c);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->dados->idUsuario = 1;
    a->dados->vRidadaroda = true;
    a->dados->FTIpoPDV = QStringLiteral("PDV");
    a->dados->qryEmpresa.open();
    a->estoque = std::make_unique<core::TDMEstoque>(*a->dados);
    a->pdv = std::make_unique<sale::TFrmPDV>(*a->dados, *a->estoque);
    a->pdv->FormCreate();
    a->dados->tela = QStringLiteral("PDV");
    a->venda = 0;
    novaVenda(*a);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void entra(Ambiente &a, int i)
{
    a.pdv->pagina().produto = barra(i);
    a.pdv->EdtProdutoPKeyPress(QLatin1Char('\r'));
}

void BM_Entrada_CodigoBarra(benchmark::State &state)
{
    Ambiente &a = ambiente();
    int i = 0;
    for (auto _ : state) {
        entra(a, 1 + (i++ * 7919) % kProdutos);
        benchmark::DoNotOptimize(a.pdv->pagina().total);
    }
    if (a.pdv->pagina().preco == QLatin1String("0,00"))
        state.SkipWithError("the product was not found");
}
BENCHMARK(BM_Entrada_CodigoBarra)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Entrada_ComInsercaoEEstoque(benchmark::State &state)
{
    Ambiente &a = ambiente();
    int i = 0;
    for (auto _ : state) {
        if (i % 500 == 499) { // the item number is a small integer: a fresh sale now and then
            state.PauseTiming();
            novaVenda(a);
            state.ResumeTiming();
        }
        entra(a, 1 + (i++ * 7919) % kProdutos);
        a.pdv->edtPrecoPExit();
    }
}
BENCHMARK(BM_Entrada_ComInsercaoEEstoque)->Unit(benchmark::kMillisecond)->UseRealTime();

// Elapsed milliseconds of isql-fb running `script` on the benchmark's database.
double isqlMs(const QString &script)
{
    Ambiente &a = ambiente();
    QTemporaryFile saida;
    saida.open();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-o"),
                                         saida.fileName(), a.banco->path()});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_Isql_CodBarraPorSelect(benchmark::State &state)
{
    QString selects;
    for (int i = 0; i < 1000; ++i)
        selects += QStringLiteral("select CODIGO, DESCRICAO, PR_VENDA from PRODUTO where CODBARRA='%1';\n")
                       .arg(barra(1 + (i * 7919) % kProdutos));
    for (auto _ : state) {
        const double vazio = isqlMs(QStringLiteral("commit;\n"));
        const double cheio = isqlMs(selects);
        if (vazio < 0 || cheio < 0) {
            state.SkipWithError("isql-fb failed");
            break;
        }
        state.SetIterationTime((cheio - vazio) / 1000.0 / 1000.0); // seconds per select
    }
}
BENCHMARK(BM_Isql_CodBarraPorSelect)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

// The indexed lookup isql-fb runs for one barcode, in seconds: a script of 1,000 selects, less an
// empty script (its start and connection), divided by 1,000; the best of three.
double isqlPorSelect()
{
    QString selects;
    for (int i = 0; i < 1000; ++i)
        selects += QStringLiteral("select CODIGO, DESCRICAO, PR_VENDA from PRODUTO where CODBARRA='%1';\n")
                       .arg(barra(1 + (i * 7919) % kProdutos));
    double melhor = -1;
    for (int rodada = 0; rodada < 3; ++rodada) {
        const double vazio = isqlMs(QStringLiteral("commit;\n"));
        const double cheio = isqlMs(selects);
        if (vazio < 0 || cheio < 0)
            return -1;
        const double porSelect = (cheio - vazio) / 1000.0 / 1000.0;
        melhor = melhor < 0 ? porSelect : std::min(melhor, porSelect);
    }
    return melhor;
}

// A keystroke in the product field that makes a description's beginning ("ITEM 4321", eleven
// products of the 100,000; or the first letter, which every product has: its first page): the
// search, its rows and the product shown. Its ratio against the indexed lookup above, measured in
// the same run; the goal is within five times.
void BM_Entrada_TeclaDescricao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    a.dados->Conexao.commit(); // isql-fb reads the file as another program
    const double referencia = isqlPorSelect();
    if (referencia <= 0) {
        state.SkipWithError("isql-fb failed");
        return;
    }
    int i = 0;
    QElapsedTimer relogio;
    qint64 ns = 0;
    for (auto _ : state) {
        relogio.start();
        a.pdv->EdtProdutoPChange(state.range(0) == 0 ? QStringLiteral("ITEM %1").arg(1000 + (i++ * 7919) % 9000) : QStringLiteral("I"));
        ns += relogio.nsecsElapsed();
    }
    if (a.pdv->qryPesqProd.isEmpty())
        state.SkipWithError("the description found nothing");
    const double tecla = double(ns) / 1e9 / double(state.iterations());
    state.counters["us_isql_por_select"] = referencia * 1e6;
    state.counters["razao"] = tecla / referencia;
    state.counters["meta_razao"] = 5;
    state.counters["linhas"] = a.pdv->qryPesqProd.recordCount();
}
BENCHMARK(BM_Entrada_TeclaDescricao)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
