// Writing a 500-item NF-e with TNFeW and reading it back with TNFeR: documents per second each way.
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

#include <benchmark/benchmark.h>

#include <QFile>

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

void BM_EscreverNFe500(benchmark::State &state)
{
    TNFe nfe;
    preencher(nfe, 500);
    TNFeW w(nfe);
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.size());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(w.Gerador.ArquivoFormatoXML.toUtf8().size());
    // The written file, for comparing with a plain parse (xmllint --noout /tmp/nfe_500_itens.xml).
    QFile f(u"/tmp/nfe_500_itens.xml"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write(w.Gerador.ArquivoFormatoXML.toUtf8());
}
BENCHMARK(BM_EscreverNFe500)->Unit(benchmark::kMillisecond);

void BM_LerNFe500(benchmark::State &state)
{
    TNFe origem;
    preencher(origem, 500);
    TNFeW w(origem);
    w.GerarXml();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    for (auto _ : state) {
        TNFe nfe;
        TNFeR r(nfe);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.counters["documentos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerNFe500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
