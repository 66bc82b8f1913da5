// Writing a road MDF-e of 100 unloading municipalities carrying 10,000 NF-e keys in all with
// TMDFeW and reading it back with TMDFeR, each beside libxml2 doing the same work in the same
// process: building and serialising the tree, parsing it.
#include "documents/mdfe/xml/MDFeR.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"

#include "ReferenciaXmlBench.h"
#include "documents/mdfe/ManifestosTeste.h"

#include <benchmark/benchmark.h>

using namespace mdfe;
using namespace Qt::StringLiterals;

namespace {

// Times writing, reading and rewriting one large road manifest, with libxml2 on the same text for
// comparison. preencher builds the model and documento() turns it into the XML that the readers
// and the libxml2 references take as input. The two constants multiply to the 10,000 keys, so
// changing either changes the load of every benchmark here.
constexpr int kMunicipios = 100;
constexpr int kNotasPorMunicipio = 100;

// The tests' road manifest, of an issuer carrying its own cargo, unloading in 100 municipalities.
void preencher(TMDFe &m)
{
    manifestos::manifestoBase(m, moRodoviario);
    manifestos::vehicle(m, 0, 1);
    m.Ide.tpEmit = teTranspCargaPropria;
    m.rodo.infANTT.RNTRC = u"12345678"_s;
    // Drops whatever unloading places the base manifest brought, so that exactly kMunicipios
    // remain.
    m.infDoc.infMunDescarga.Clear();
    // Runs on across the municipalities instead of restarting, so every key has its own note
    // number: the first holds 1 to 100, the second 101 to 200.
    int nota = 0;
    for (int i = 0; i < kMunicipios; ++i) {
        auto *mun = m.infDoc.infMunDescarga.New();
        mun->cMunDescarga = 3304557;
        mun->xMunDescarga = u"RIO DE JANEIRO"_s;
        for (int k = 0; k < kNotasPorMunicipio; ++k)
            mun->infNFe.New()->chNFe =
                docfiscal::MontarChaveAcesso(35, m.Ide.dhEmi, u"11444777000161"_s, 55, 1, ++nota, 1, 23456789);
    }
    m.tot.qCTe = 0;
    // After the loops the counter equals the number of keys, keeping the declared total in step
    // with the list.
    m.tot.qNFe = nota;
}

QString documento()
{
    TMDFe m;
    preencher(m);
    TMDFeW w(m);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

void BM_EscreverMDFe(benchmark::State &state)
{
    TMDFe m;
    preencher(m);
    // The model is filled once and one writer is reused, so the loop times GerarXml alone.
    TMDFeW w(m);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The UTF-8 conversion is made once, after the loop, and does not weigh on the timing.
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
}
BENCHMARK(BM_EscreverMDFe)->Unit(benchmark::kMillisecond);

void BM_EscreverReferencia_libxml2(benchmark::State &state)
{
    referenciaxml::escrever(state, documento());
}
BENCHMARK(BM_EscreverReferencia_libxml2)->Unit(benchmark::kMillisecond);

void BM_LerMDFe(benchmark::State &state)
{
    const QString xml = documento();
    for (auto _ : state) {
        // A new manifest for each pass, so its lists start empty; creating and destroying the
        // model is part of the time.
        TMDFe m;
        TMDFeR r(m);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        benchmark::DoNotOptimize(m.infDoc.infMunDescarga.Count());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerMDFe)->Unit(benchmark::kMillisecond);

// Writing back a manifest just read, as it was read.
void BM_ReescreverMDFeLido(benchmark::State &state)
{
    const QString xml = documento();
    for (auto _ : state) {
        // Reading is kept out of the timing, which covers the writer's construction, GerarXml and
        // the comparison below.
        state.PauseTiming();
        TMDFe m;
        TMDFeR r(m);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        state.ResumeTiming();
        TMDFeW w(m);
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
        if (w.Gerador.ArquivoFormatoXML != xml)
            state.SkipWithError("the manifest read was not written back unchanged");
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReescreverMDFeLido)->Unit(benchmark::kMillisecond);

void BM_LerReferencia_libxml2(benchmark::State &state)
{
    referenciaxml::ler(state, documento());
}
BENCHMARK(BM_LerReferencia_libxml2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
