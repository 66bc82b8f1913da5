// Benchmark: the A4 DANFE of an NF-e of 10, 100 and 1,000 items written as PDF, in pages per second
// (to hold against report_listing's BM_ListingToPdf on the same machine); beside it, in the same
// run, the DACTE of a CT-e carrying as many NF-e keys and the DAMDFE of a manifest listing as many
// documents, whose pages per second are held against the DANFE's. The fitted complexity shows
// whether the time grows linearly with the items, keys or documents.
#include "documents/cte/component/DAZuCTe.h"
#include "documents/mdfe/component/DAZuMDFe.h"
#include "documents/model/NFeR.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuCTeDACTeRL.h"
#include "documents/print/DAZuMDFeDAMDFeRL.h"
#include "documents/print/DAZuNFeDANFeRL.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <type_traits>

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

QString chaveNFe(int n)
{
    return docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QStringLiteral("44555666000199"), 55,
                                        1, n, 1, 10000000 + n);
}

// The published road CT-e, its NF-e keys replaced by `chaves` keys.
cte::TCTe cteCom(int chaves)
{
    cte::TDAZuCTe componente;
    componente.Conhecimentos().LoadFromFile(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/fiscal-samples/cte/"
                                                           "43120178408960000182570010000000041000000047-cte.xml"));
    cte::TCTe c = componente.Conhecimentos().Items(0).CTe();
    c.infCTeNorm.infDoc.infNFe.Clear();
    for (int n = 1; n <= chaves; ++n)
        c.infCTeNorm.infDoc.infNFe.New()->chave = chaveNFe(n);
    return c;
}

// The published road manifest, its documents replaced by `documentos` NF-e keys.
mdfe::TMDFe mdfeCom(int documentos)
{
    mdfe::TDAZuMDFe componente;
    componente.Manifestos().LoadFromFile(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/fiscal-samples/mdfe/"
                                                        "41190876676436000167580010000500001000437558-mdfe.xml"));
    mdfe::TMDFe m = componente.Manifestos().Items(0).MDFe();
    auto &descarga = m.infDoc.infMunDescarga;
    while (descarga.Count() > 1)
        descarga.Delete(descarga.Count() - 1);
    descarga[0].infCTe.Clear();
    descarga[0].infNFe.Clear();
    for (int n = 1; n <= documentos; ++n)
        descarga[0].infNFe.New()->chNFe = chaveNFe(n);
    return m;
}

template <class Impressora, class Documento>
void paginasPorSegundo(benchmark::State &state, Impressora &impressora, const Documento &documento)
{
    QTemporaryDir pasta;
    impressora.PathPDF = pasta.path();
    const int paginas = impressora.Paginas(documento)->pageCount();
    for (auto _ : state)
        if constexpr (std::is_same_v<Documento, cte::TCTe>)
            impressora.ImprimirDACTEPDF(&documento);
        else
            impressora.ImprimirDAMDFePDF(&documento);
    state.counters["pages"] = paginas;
    state.counters["pages_per_s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(state.range(0));
}

void BM_DACTeToPdf(benchmark::State &state)
{
    const cte::TCTe c = cteCom(int(state.range(0)));
    docprint::TDAZuCTeDACTeRL dacte;
    paginasPorSegundo(state, dacte, c);
}
BENCHMARK(BM_DACTeToPdf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_DAMDFeToPdf(benchmark::State &state)
{
    const mdfe::TMDFe m = mdfeCom(int(state.range(0)));
    docprint::TDAZuMDFeDAMDFeRL damdfe;
    paginasPorSegundo(state, damdfe, m);
}
BENCHMARK(BM_DAMDFeToPdf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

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
