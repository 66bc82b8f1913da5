// Writing 1,000,000 SPED register lines through the text writer base: lines per second and
// peak memory, which must stay flat as the file grows (the writer streams in chunks), beside a
// plain snprintf and fwrite loop writing the same bytes.
#include "sped/common/TXTClass.h"

#include "MedidasBench.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace sped;
using benchsupport::picoMemoriaKb;

namespace {

// One item line of the size and mix of fields a real file has.
void adicionaLinha(TDAZuTXTClass &w, int i)
{
    w.Add(w.LFill("C170") + w.LFill(qint64(i % 990 + 1)) + w.LFill(benchsupport::comNumero(u"ITEM", i))
          + w.LFill(benchsupport::comNumero(u"Descrição do produto número ", i)) + w.DFill(i * 0.125, 5) + w.LFill("UN")
          + w.LFill(base::Currency::fromRaw(qint64(i) * 137), 0) + w.LFill(base::Currency(0), 0, 2, true)
          + w.LFill("0") + w.LFill("000") + w.LFill(5102, 4) + w.LFill("") + w.LFill(18.0, 0) + w.LFill(QDate(2024, 3, 1)));
}

// The project's text base writing `total` lines to `caminho`; the peak memory at a tenth of them.
long escreveProjeto(const QString &caminho, int total)
{
    TDAZuTXTClass w;
    w.SetDelimitador("|");
    w.SetTrimString(true);
    w.SetCurMascara("#0.00");
    w.SetLinhasBuffer(1000);
    w.SetNomeArquivo(caminho);
    w.Reset();
    long aos10pct = 0;
    for (int i = 0; i < total; ++i) {
        adicionaLinha(w, i);
        if (i == total / 10)
            aos10pct = picoMemoriaKb();
    }
    w.WriteBuffer();
    return aos10pct;
}

// The reference: the same bytes from snprintf and fwrite, the floor any text writer stands on.
void escreveReferencia(const QString &caminho, int total)
{
    FILE *f = std::fopen(QFile::encodeName(caminho).constData(), "wb");
    if (!f)
        return;
    char linha[256];
    for (int i = 0; i < total; ++i) {
        const long long centavos = (qint64(i) * 137 + 50) / 100; // "#0.00", half away from zero
        const int n = std::snprintf(linha, sizeof linha,
                                    "|C170|%d|ITEM%d|Descri\xe7\xe3o do produto n\xfamero %d|%d,%03d00|UN|%lld,%02lld||0|000|"
                                    "5102||18,00|01032024|\r\n",
                                    i % 990 + 1, i, i, i / 8, (i % 8) * 125, centavos / 100, centavos % 100);
        std::fwrite(linha, 1, size_t(n), f);
    }
    std::fclose(f);
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_SpedTxt_MillionLines(benchmark::State &state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const long aos10pct = escreveProjeto(dir.filePath("sped.txt"), total);
        state.counters["pico_kb_10pct"] = double(aos10pct);
        state.counters["pico_kb_fim"] = double(picoMemoriaKb());
        state.counters["arquivo_mb"] = double(QFileInfo(dir.filePath("sped.txt")).size()) / 1e6;
    }
    state.counters["linhas_s"] = benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpedTxt_Referencia_snprintf_fwrite(benchmark::State &state)
{
    const int total = int(state.range(0));
    {
        // The comparison is fair only while both write the same bytes.
        QTemporaryDir dir;
        escreveProjeto(dir.filePath("p.txt"), 20000);
        escreveReferencia(dir.filePath("r.txt"), 20000);
        if (conteudo(dir.filePath("p.txt")) != conteudo(dir.filePath("r.txt"))) {
            state.SkipWithError("a referência não escreve os mesmos bytes que o projeto");
            return;
        }
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        escreveReferencia(dir.filePath("ref.txt"), total);
    }
    state.counters["linhas_s"] = benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SpedTxt_MillionLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpedTxt_Referencia_snprintf_fwrite)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
