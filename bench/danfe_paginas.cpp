// Benchmark: the A4 DANFE of an NF-e of 10, 100 and 1,000 items written as PDF, in pages per second
// (to hold against report_listing's BM_ListingToPdf on the same machine); the fitted complexity
// shows whether the time grows linearly with the items.
#include "documents/model/NFeR.h"
#include "documents/print/DAZuNFeDANFeRL.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The published 41-item NF-e, its items repeated (numbered on) up to `itens`.
docfiscal::TNFe nfeCom(int itens)
{
    static const docfiscal::TNFe base = [] {
        docfiscal::TNFe nfe;
        docfiscal::TNFeR leitor(nfe);
        QFile f(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/fiscal-samples/nfe/"
                               "35180834128745000152550010000476861118934859-nfe.xml"));
        if (f.open(QIODevice::ReadOnly))
            leitor.Leitor.Arquivo = QString::fromUtf8(f.readAll());
        leitor.LerXml();
        return nfe;
    }();
    docfiscal::TNFe nfe;
    nfe.Assign(base);
    nfe.Det.Clear();
    for (int i = 0; i < itens; ++i) {
        docfiscal::TDetCollectionItem &det = *nfe.Det.New();
        det = base.Det[i % base.Det.Count()];
        det.Prod.nItem = i + 1;
    }
    return nfe;
}

void BM_DANFeToPdf(benchmark::State &state)
{
    const docfiscal::TNFe nfe = nfeCom(int(state.range(0)));
    QTemporaryDir pasta;
    docprint::TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const int paginas = danfe.Paginas(nfe)->pageCount();
    for (auto _ : state)
        danfe.ImprimirPDF(nfe);
    state.counters["pages"] = paginas;
    state.counters["pages_per_s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DANFeToPdf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
