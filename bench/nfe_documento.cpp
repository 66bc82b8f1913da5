// Writing NF-e of 50 and 500 items with TNFeW and reading them back with TNFeR, each beside
// libxml2 doing the same work in the same process: building and serialising the tree, parsing it.
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

#include "ReferenciaXmlBench.h"

#include <benchmark/benchmark.h>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

// Builds one fixed document in memory and times writing it, reading it and writing it back.
// preencher fills the header and calls preencherItem for each line, and documento turns the result
// into text with TNFeW. That text is the input of the reading runs, of the write-back and of both
// libxml2 references, so the two libraries are compared on the same content. Except in the
// write-back, which pauses the clock, documents are prepared before the timed loop.
void preencherItem(TDetCollectionItem &item, int n)
{
    TProd &p = item.Prod;
    p.nItem = n;
    p.cProd = QString::number(1000 + n);
    p.cEAN = u"7891234567895"_s;
    p.cEANTrib = p.cEAN;
    // The accented letter takes two bytes in UTF-8, so the byte count reported for the text is
    // larger than its length in characters.
    p.xProd = u"Produto de teste número "_s + QString::number(n);
    p.NCM = u"19041000"_s;
    p.CEST = u"1703000"_s;
    p.CFOP = u"5102"_s;
    p.uCom = p.uTrib = u"UN"_s;
    p.qCom = p.qTrib = Currency(2);
    // Quantity times unit price has to agree with the total below: 2 x 12.345 = 24.69.
    p.vUnCom = p.vUnTrib = 12.345;
    p.vProd = Currency::fromString(u"24.69"_s);
    TICMS &icms = item.Imposto.ICMS;
    icms.CST = cst00;
    icms.vBC = p.vProd;
    icms.pICMS = Currency(18);
    // 18% of the 24.69 base is 4.4442, kept as 4.44.
    icms.vICMS = Currency::fromString(u"4.44"_s);
    item.Imposto.PIS.CST = pis01;
    item.Imposto.PIS.vBC = p.vProd;
    item.Imposto.PIS.pPIS = Currency::fromString(u"1.65"_s);
    item.Imposto.COFINS.CST = cof01;
    item.Imposto.COFINS.vBC = p.vProd;
    item.Imposto.COFINS.pCOFINS = Currency::fromString(u"7.6"_s);
    item.Imposto.vTotTrib = Currency(3);
}

void preencher(TNFe &nfe, int itens)
{
    nfe.infNFe.Versao = 4;
    nfe.Ide.cUF = 35;
    nfe.Ide.cNF = 12345678;
    nfe.Ide.natOp = u"Venda"_s;
    nfe.Ide.modelo = 55;
    nfe.Ide.serie = 1;
    nfe.Ide.nNF = 1;
    nfe.Ide.dEmi = QDateTime(QDate(2024, 3, 4), QTime(9, 30));
    nfe.Ide.cMunFG = 3550308;
    nfe.Ide.verProc = u"1.0"_s;
    nfe.Emit.CNPJCPF = u"34128745000152"_s;
    nfe.Emit.xNome = u"Loja"_s;
    nfe.Emit.EnderEmit.xLgr = u"Rua A"_s;
    nfe.Emit.EnderEmit.nro = u"1"_s;
    nfe.Emit.EnderEmit.xBairro = u"Centro"_s;
    nfe.Emit.EnderEmit.cMun = 3550308;
    nfe.Emit.EnderEmit.xMun = u"Sao Paulo"_s;
    nfe.Emit.EnderEmit.UF = u"SP"_s;
    nfe.Emit.IE = u"111222333444"_s;
    nfe.Dest.CNPJCPF = u"11222333000181"_s;
    nfe.Dest.xNome = u"Cliente"_s;
    // Copies the sender's address, so it has to come after the lines that fill it.
    nfe.Dest.EnderDest = nfe.Emit.EnderEmit;
    for (int i = 1; i <= itens; ++i)
        preencherItem(*nfe.Det.New(), i);
    nfe.pag.New()->vPag = Currency(100);
}

QString documento(int itens)
{
    TNFe nfe;
    preencher(nfe, itens);
    TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

void BM_EscreverNFe(benchmark::State &state)
{
    TNFe nfe;
    preencher(nfe, int(state.range(0)));
    // One document and one writer serve all the rounds, so the loop times GerarXml without the
    // filling.
    TNFeW w(nfe);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Taken from the last text after the loop, so the conversion to UTF-8 is not timed.
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
}
BENCHMARK(BM_EscreverNFe)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The writing reference: libxml2 building the same tree node by node and serialising it.
void BM_EscreverReferencia_libxml2(benchmark::State &state)
{
    // The argument is evaluated before escrever starts, so making the document stays out of its
    // loop.
    referenciaxml::escrever(state, documento(int(state.range(0))));
}
BENCHMARK(BM_EscreverReferencia_libxml2)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LerNFe(benchmark::State &state)
{
    const QString xml = documento(int(state.range(0)));
    for (auto _ : state) {
        // A new TNFe each round keeps items from piling up in Det; building and destroying it is
        // part of the time.
        TNFe nfe;
        TNFeR r(nfe);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerNFe)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Writing back a document just read: its record of the elements read is made on this first
// writing, which the reading no longer pays for.
void BM_ReescreverNFeLida(benchmark::State &state)
{
    const QString xml = documento(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TNFe nfe;
        TNFeR r(nfe);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        state.ResumeTiming();
        TNFeW w(nfe);
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
        // Compares the whole text inside the timed part; a mismatch marks the run as failed, so a
        // fast writing that changes the document does not pass as a result.
        if (w.Gerador.ArquivoFormatoXML != xml)
            state.SkipWithError("the document read was not written back unchanged");
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReescreverNFeLida)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The reading reference: libxml2 parsing the same text into a tree in the same process.
void BM_LerReferencia_libxml2(benchmark::State &state)
{
    referenciaxml::ler(state, documento(int(state.range(0))));
}
BENCHMARK(BM_LerReferencia_libxml2)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
