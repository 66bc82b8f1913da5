// Writing a CF-e of 500 items (the layout's maximum) through TCFeW and reading it back through
// TCFeR, in documents per second; the written file is left for comparing with a plain parse
// (xmllint --noout /tmp/cfe_500_itens.xml), which each direction should stay within 5x of.
#include "documents/model/CFeR.h"
#include "documents/model/CFeW.h"
#include "documents/model/CFeTestes.h"

#include <benchmark/benchmark.h>

#include <QFile>

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

void preencher(TCFe &cfe)
{
    cfetestes::preencherCompleto(cfe, "0.09");
    for (int i = 2; i <= 500; ++i) {
        cfe::TDetCollectionItem &d = cfetestes::novoItem(cfe, i);
        d.Prod.vProd = cfetestes::moeda("25");
        d.Prod.vItem = cfetestes::moeda("25");
    }
}

void BM_EscreverCFe500(benchmark::State &state)
{
    TCFe cfe;
    preencher(cfe);
    TCFeW w(cfe);
    for (auto _ : state) {
        w.GerarXml(false);
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
    QFile f(u"/tmp/cfe_500_itens.xml"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write(w.Gerador.ArquivoFormatoXML.toUtf8());
}
BENCHMARK(BM_EscreverCFe500)->Unit(benchmark::kMillisecond);

void BM_LerCFe500(benchmark::State &state)
{
    TCFe origem;
    preencher(origem);
    TCFeW w(origem);
    w.GerarXml(false);
    const QString xml = w.Gerador.ArquivoFormatoXML;
    for (auto _ : state) {
        TCFe cfe;
        TCFeR r(cfe);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        benchmark::DoNotOptimize(cfe.Det.Count());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerCFe500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
