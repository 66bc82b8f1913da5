// Writing a 4.00 road CT-e carrying 1,000 NF-e keys with TCTeW and reading it back with TCTeR, and
// the same for the published multimodal CT-e, each beside libxml2 doing the same work in the same
// process: building and serialising the tree, parsing it.
#include "documents/cte/xml/CTeR.h"
#include "documents/cte/xml/CTeW.h"

#include "ReferenciaXmlBench.h"
#include "documents/cte/CTeWConteudoTestes.h"

#include <benchmark/benchmark.h>

#include <QFile>

using namespace cte;
using namespace Qt::StringLiterals;

namespace {

constexpr int kNotas = 1000;

// The tests' normal road CT-e, its one NF-e replaced by 1,000 keys.
QString rodoviario()
{
    TCTe c;
    ctetestes::normal(c);
    ctetestes::modal(c, ctetestes::Modal::Rodo);
    c.infCTeNorm.infDoc.infNFe.Clear();
    for (int i = 1; i <= kNotas; ++i)
        c.infCTeNorm.infDoc.infNFe.New()->chave = ctetestes::chave(55, i);
    TCTeW w(c);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

QString multimodal()
{
    QFile f(QStringLiteral(RIDA_SOURCE_DIR) +
            u"/tests/data/fiscal-samples/cte/35190602427026001207570040000522031000522035-cte-multimodal.xml"_s);
    f.open(QIODevice::ReadOnly);
    QString texto = QString::fromUtf8(f.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

const QString &documento(int qual)
{
    static const QString rodo = rodoviario(), multi = multimodal();
    return qual == 0 ? rodo : multi;
}

void ler(const QString &xml, TCTe &c)
{
    TCTeR r(c);
    r.Leitor.Arquivo = xml;
    r.LerXml();
}

void BM_LerCTe(benchmark::State &state)
{
    const QString &xml = documento(int(state.range(0)));
    for (auto _ : state) {
        TCTe c;
        ler(xml, c);
        benchmark::DoNotOptimize(c.infCTeNorm.infDoc.infNFe.Count());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerCTe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LerReferencia_libxml2(benchmark::State &state)
{
    referenciaxml::ler(state, documento(int(state.range(0))));
}
BENCHMARK(BM_LerReferencia_libxml2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Writing back the document read, as it was read.
void BM_EscreverCTe(benchmark::State &state)
{
    TCTe c;
    ler(documento(int(state.range(0))), c);
    TCTeW w(c);
    w.Gerador.Opcoes.RetirarAcentos = false;
    w.Gerador.Opcoes.RetirarEspacos = false;
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
}
BENCHMARK(BM_EscreverCTe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EscreverReferencia_libxml2(benchmark::State &state)
{
    referenciaxml::escrever(state, documento(int(state.range(0))));
}
BENCHMARK(BM_EscreverReferencia_libxml2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
