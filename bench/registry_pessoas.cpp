// The people list on 100,000 persons: from a keystroke to the rows shown, through the background
// search and the shared dataset, beside the same statement run and fetched directly (what
// isql-fb does with it). The goal: the list within twice the direct statement.
#include "MainBench.h"
#include "EsquemaBench.h"

#include "registry/Pessoas.h"
#include "core/Dados.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kPessoas = 100000;

struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<registry::TfrmPessoas> lista;
};
std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("delete from PESSOA")); // the template's final consumer takes code 1 again below
    static const char *const kNomes[] = {"ANA", "BRUNO", "CARLA", "DIEGO", "EDUARDA", "FABIO", "GABRIELA", "HEITOR"};
    for (int i = 1; i <= kPessoas; ++i) {
        c.execSQL(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, RAZAO, FANTASIA, CLI, FUN, FORN, ADM, FAB, TRAN, "
                                 "ATIVO, DT_CADASTRO) values (:c, 1, 'FÍSICA', '000.000.000-00', :r, :r, 'S', 'N', 'N', 'N', 'N', "
                                 "'N', 'S', current_date)"),
                  {{"c", i}, {"r", QStringLiteral("%1 %2").arg(QLatin1String(kNomes[i % 8])).arg(i)}});
        if (i % 5000 == 0)
            c.commit();
    }
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->lista = std::make_unique<registry::TfrmPessoas>(*a->dados);
    a->lista->FormShow();
    a->lista->aguardaBusca();
    a->lista->DBGrid1TitleClick(1);
    a->lista->aguardaBusca();
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// A name typed under "Nome/Razão": 12,500 active customers start with "ANA".
void BM_Lista_TeclaAteLinhas(benchmark::State &state)
{
    Ambiente &a = ambiente();
    int n = 0;
    for (auto _ : state) {
        a.lista->edtLocChange(n++ % 2 ? QStringLiteral("ANA") : QStringLiteral("AN"));
        a.lista->aguardaBusca();
        a.dados->qryPessoas.last(); // every row fetched, as the grid scrolled to the end would
        benchmark::DoNotOptimize(a.dados->qryPessoas.recordCount());
    }
}
BENCHMARK(BM_Lista_TeclaAteLinhas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstrucaoDireta(benchmark::State &state)
{
    Ambiente &a = ambiente();
    int n = 0;
    for (auto _ : state) {
        db::Query q(a.dados->Conexao);
        q.setSql(QStringLiteral("select * from PESSOA where CODIGO>0 and RAZAO LIKE :busca and CLI=:papel and ATIVO=:ativo order by RAZAO ASC"));
        q.paramByName(QStringLiteral("busca")).setAsString(n++ % 2 ? QStringLiteral("ANA%") : QStringLiteral("AN%"));
        q.paramByName(QStringLiteral("papel")).setAsString(QStringLiteral("S"));
        q.paramByName(QStringLiteral("ativo")).setAsString(QStringLiteral("S"));
        q.open();
        q.last();
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_InstrucaoDireta)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the searches deliver through the event loop
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
