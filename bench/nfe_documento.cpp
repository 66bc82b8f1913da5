// Writing NF-e of 50 and 500 items with TNFeW and reading them back with TNFeR, each beside
// libxml2 doing the same work in the same process: building and serialising the tree, parsing it.
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;
using base::Currency;

namespace {

void preencherItem(TDetCollectionItem &item, int n)
{
    TProd &p = item.Prod;
    p.nItem = n;
    p.cProd = QString::number(1000 + n);
    p.cEAN = u"7891234567895"_s;
    p.cEANTrib = p.cEAN;
    p.xProd = u"Produto de teste número "_s + QString::number(n);
    p.NCM = u"19041000"_s;
    p.CEST = u"1703000"_s;
    p.CFOP = u"5102"_s;
    p.uCom = p.uTrib = u"UN"_s;
    p.qCom = p.qTrib = Currency(2);
    p.vUnCom = p.vUnTrib = 12.345;
    p.vProd = Currency::fromString(u"24.69"_s);
    TICMS &icms = item.Imposto.ICMS;
    icms.CST = cst00;
    icms.vBC = p.vProd;
    icms.pICMS = Currency(18);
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
    TNFeW w(nfe);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
}
BENCHMARK(BM_EscreverNFe)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The writing reference: libxml2 building the same tree node by node (the elements, attributes
// and texts of the written document, taken once from a parse) and serialising it.
void copiaNo(xmlNodePtr origem, xmlDocPtr doc, xmlNodePtr pai)
{
    for (xmlNodePtr n = origem; n; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            xmlAddChild(pai, xmlNewDocText(doc, n->content));
        } else if (n->type == XML_ELEMENT_NODE) {
            xmlNodePtr novo = xmlNewDocNode(doc, nullptr, n->name, nullptr);
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                xmlNewProp(novo, a->name, a->children ? a->children->content : BAD_CAST "");
            if (pai)
                xmlAddChild(pai, novo);
            else
                xmlDocSetRootElement(doc, novo);
            copiaNo(n->children, doc, novo);
        }
    }
}

void BM_EscreverReferencia_libxml2(benchmark::State &state)
{
    const QByteArray bytes = documento(int(state.range(0))).toUtf8();
    xmlDocPtr modelo = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    for (auto _ : state) {
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        copiaNo(xmlDocGetRootElement(modelo), doc, nullptr);
        xmlChar *saida = nullptr;
        int tamanho = 0;
        xmlDocDumpMemoryEnc(doc, &saida, &tamanho, "UTF-8");
        benchmark::DoNotOptimize(tamanho);
        xmlFree(saida);
        xmlFreeDoc(doc);
    }
    xmlFreeDoc(modelo);
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EscreverReferencia_libxml2)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LerNFe(benchmark::State &state)
{
    const QString xml = documento(int(state.range(0)));
    for (auto _ : state) {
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
        if (w.Gerador.ArquivoFormatoXML != xml)
            state.SkipWithError("the document read was not written back unchanged");
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReescreverNFeLida)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The reading reference: libxml2 parsing the same text into a tree in the same process (from the
// text the reader gets, so its conversion to UTF-8 is counted too).
void BM_LerReferencia_libxml2(benchmark::State &state)
{
    const QString xml = documento(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray bytes = xml.toUtf8();
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerReferencia_libxml2)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
