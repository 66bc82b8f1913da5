// The activity log under load: one entry at a time on a log that already holds many rows, and 16
// terminals writing 150 entries each at once (every entry kept, none sharing a key).
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/Dados.h"
#include "core/SenhaUsuario.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

using namespace core;

namespace {

constexpr int kLinhasAntigas = 200000; // a log kept for years
constexpr int kTerminais = 16;
constexpr int kPorTerminal = 150;

std::unique_ptr<testsupport::TestDatabase> g_banco;

testsupport::TestDatabase &banco()
{
    if (g_banco)
        return *g_banco;
    g_banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = g_banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                             "insert into LOG_MASTER (CODIGO, TELA, OPERACAO) values (:i, 'Antiga', 'Consulta'); i = i + 1; "
                             "end end").arg(kLinhasAntigas));
    c.commit();
    // The sequence starts where the old rows end, as the start-up upgrade leaves it.
    c.execSQL(QStringLiteral("alter sequence GEN_LOG_MASTER_ID restart with %1").arg(kLinhasAntigas));
    c.commit();
    return *g_banco;
}

std::unique_ptr<TDados> terminal()
{
    auto d = std::make_unique<TDados>();
    d->Conecta(banco().params());
    d->idEmpresa = 1;
    return d;
}

void registra(TDados &d, int i)
{
    core::registraLog(d, 1, QStringLiteral("Bench"), QStringLiteral("Inclusão"), QString::number(i), {},
                      QStringLiteral("detalhe"));
}

void BM_RegistraLog_UmTerminal(benchmark::State &state)
{
    auto d = terminal();
    int i = 0;
    for (auto _ : state)
        registra(*d, ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistraLog_UmTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegistraLog_16Terminais(benchmark::State &state)
{
    std::vector<std::unique_ptr<TDados>> terminais;
    for (int t = 0; t < kTerminais; ++t)
        terminais.push_back(terminal());
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (auto &t : terminais)
            threads.emplace_back([d = t.get()] {
                for (int i = 0; i < kPorTerminal; ++i)
                    registra(*d, i);
            });
        for (std::thread &t : threads)
            t.join();
    }
    state.SetItemsProcessed(state.iterations() * kTerminais * kPorTerminal);
}
BENCHMARK(BM_RegistraLog_16Terminais)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

// The database file is removed when the run ends.
int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_banco.reset(); });
}
