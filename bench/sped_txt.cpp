// Writing 1,000,000 SPED register lines through the text writer base: lines per second and
// peak memory, which must stay flat as the file grows (the writer streams in chunks).
#include "sped/common/TXTClass.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace sped;

namespace {

long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// One item line of the size and mix of fields a real file has.
void adicionaLinha(TDAZuTXTClass &w, int i)
{
    w.Add(w.LFill("C170") + w.LFill(qint64(i % 990 + 1)) + w.LFill(QStringLiteral("ITEM%1").arg(i))
          + w.LFill(QStringLiteral("Descrição do produto número %1").arg(i)) + w.DFill(i * 0.125, 5) + w.LFill("UN")
          + w.LFill(base::Currency::fromRaw(qint64(i) * 137), 0) + w.LFill(base::Currency(0), 0, 2, true)
          + w.LFill("0") + w.LFill("000") + w.LFill(5102, 4) + w.LFill("") + w.LFill(18.0, 0) + w.LFill(QDate(2024, 3, 1)));
}

void BM_SpedTxt_MillionLines(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        TDAZuTXTClass w;
        w.SetDelimitador("|");
        w.SetTrimString(true);
        w.SetCurMascara("#0.00");
        w.SetLinhasBuffer(1000);
        w.SetNomeArquivo(dir.filePath("sped.txt"));
        w.Reset();
        long aos10pct = 0;
        for (int i = 0; i < total; ++i) {
            adicionaLinha(w, i);
            if (i == total / 10)
                aos10pct = picoMemoriaKb();
        }
        w.WriteBuffer();
        state.counters["pico_kb_10pct"] = double(aos10pct);
        state.counters["pico_kb_fim"] = double(picoMemoriaKb());
        state.counters["arquivo_mb"] = double(QFileInfo(dir.filePath("sped.txt")).size()) / 1e6;
    }
    state.counters["linhas_s"] = benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SpedTxt_MillionLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
