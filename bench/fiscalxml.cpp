// Writing an NF-e-sized document field by field through TGerador and reading it back through TLeitor.
#include "documents/dfe/Conversao.h"
#include "documents/dfe/Gerador.h"
#include "documents/dfe/Leitor.h"
#include "platform/base/Currency.h"

#include <benchmark/benchmark.h>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace {

// Times writing an NF-e-shaped text through TGerador and reading it back through TLeitor. gerarNFe
// empties the generator, writes the header groups, calls gerarItem once for each requested item
// and closes with the totals; gerarEndereco serves both the issuer and the recipient. Groups are
// opened by name and closed by the same name with a slash in front, so the calls must nest like
// the XML they produce. BM_GerarNFe times gerarNFe alone, while BM_LerNFe prepares the text before
// its loop and times lerNFe walking it.
void gerarEndereco(TGerador &g, const QString &grupo)
{
    g.wGrupo(grupo);
    g.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, u"Rua das Laranjeiras"_s);
    g.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, u"123"_s);
    g.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, u"Centro"_s);
    g.wCampo(tcInt, u"C10"_s, u"cMun"_s, 7, 7, 1, 3550308);
    g.wCampo(tcStr, u"C11"_s, u"xMun"_s, 2, 60, 1, u"São Paulo"_s);
    g.wCampo(tcStr, u"C12"_s, u"UF"_s, 2, 2, 1, u"SP"_s);
    g.wCampo(tcInt, u"C13"_s, u"CEP"_s, 8, 8, 1, 1310100);
    g.wCampo(tcInt, u"C14"_s, u"cPais"_s, 4, 4, 0, 1058);
    g.wCampo(tcStr, u"C16"_s, u"fone"_s, 6, 14, 0, u"1133334444"_s);
    g.wGrupo(u"/"_s + grupo);
}

// Writes one det group: the product first, then its ICMS, PIS and COFINS. The number n makes the
// items differ in product code, description and price, while the quantity stays at 2.
void gerarItem(TGerador &g, int n)
{
    // Raw units are ten-thousandths, so item 1 is raw 12346, a price of 1.2346. Its last two
    // decimals survive in the tcDe10 unit prices but are rounded away in the tcDe2 amounts.
    const base::Currency preco = base::Currency::fromRaw(12345 + n);
    // The attribute travels inside the group's name, giving det nItem="1" for the first item. The
    // closing call at the end names the bare det, without the attribute.
    g.wGrupo(u"det nItem=\""_s + QString::number(n) + u'"', u"H01"_s);
    g.wGrupo(u"prod"_s, u"I01"_s);
    g.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, QString::number(1000 + n));
    g.wCampo(tcStr, u"I03"_s, u"cEAN"_s, 0, 14, 1, u"7897846900945"_s);
    g.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, u"Produto de teste número "_s + QString::number(n));
    g.wCampo(tcStr, u"I05"_s, u"NCM"_s, 2, 8, 1, u"19041000"_s);
    g.wCampo(tcStr, u"I05w"_s, u"CEST"_s, 7, 7, 0, u"1703000"_s);
    g.wCampo(tcEsp, u"I08"_s, u"CFOP"_s, 4, 4, 1, u"5102"_s);
    g.wCampo(tcStr, u"I09"_s, u"uCom"_s, 1, 6, 1, u"UN"_s);
    g.wCampo(tcDe4, u"I10"_s, u"qCom"_s, 1, 15, 1, 2.0);
    g.wCampo(tcDe10, u"I10a"_s, u"vUnCom"_s, 1, 21, 1, preco);
    // The factor 2 repeats the quantity written in qCom and must change with it. Item 1 gives
    // 1.2346 * 2 = 2.4692, rounded to 2.47.
    g.wCampo(tcDe2, u"I11"_s, u"vProd"_s, 1, 15, 1, (preco * 2).round(2));
    g.wCampo(tcStr, u"I12"_s, u"cEANTrib"_s, 0, 14, 1, u"7897846900945"_s);
    g.wCampo(tcStr, u"I13"_s, u"uTrib"_s, 1, 6, 1, u"UN"_s);
    g.wCampo(tcDe4, u"I14"_s, u"qTrib"_s, 1, 15, 1, 2.0);
    g.wCampo(tcDe10, u"I14a"_s, u"vUnTrib"_s, 1, 21, 1, preco);
    g.wCampo(tcDe2, u"I17"_s, u"vDesc"_s, 1, 15, 0, 0);
    g.wCampo(tcInt, u"I17b"_s, u"indTot"_s, 1, 1, 1, 1);
    g.wGrupo(u"/prod"_s);
    g.wGrupo(u"imposto"_s, u"M01"_s);
    g.wGrupo(u"ICMS"_s, u"N01"_s);
    g.wGrupo(u"ICMS00"_s, u"N02"_s);
    g.wCampo(tcStr, u"N11"_s, u"orig"_s, 1, 1, 1, OrigemMercadoriaToStr(oeNacional));
    g.wCampo(tcStr, u"N12"_s, u"CST"_s, 2, 2, 1, CSTIcmsToStr(cst00));
    g.wCampo(tcStr, u"N13"_s, u"modBC"_s, 1, 1, 1, u"3"_s);
    g.wCampo(tcDe2, u"N15"_s, u"vBC"_s, 1, 15, 1, (preco * 2).round(2));
    g.wCampo(tcDe4, u"N16"_s, u"pICMS"_s, 1, 7, 1, 18);
    // Raw 1800 is 0.18, the same 18 % written in pICMS just above. Item 1 gives 2.4692 * 0.18,
    // about 0.4445, which is written as 0.44. The product starts from the unrounded price, not
    // from the rounded vBC.
    g.wCampo(tcDe2, u"N17"_s, u"vICMS"_s, 1, 15, 1, (preco * 2 * base::Currency::fromRaw(1800)).round(2));
    g.wGrupo(u"/ICMS00"_s);
    g.wGrupo(u"/ICMS"_s);
    // PIS and COFINS have the same shape, so the tag names are built from the tax's name: PIS
    // gives PISAliq, pPIS and vPIS. The rate and the amount are fixed figures, not worked out from
    // the price. lerNFe looks for vPIS and vCOFINS by these names.
    for (const QString &tributo : {u"PIS"_s, u"COFINS"_s}) {
        g.wGrupo(tributo, u"Q01"_s);
        g.wGrupo(tributo + u"Aliq"_s, u"Q02"_s);
        g.wCampo(tcStr, u"Q06"_s, u"CST"_s, 2, 2, 1, CSTPisToStr(pis01));
        g.wCampo(tcDe2, u"Q07"_s, u"vBC"_s, 1, 15, 1, (preco * 2).round(2));
        g.wCampo(tcDe4, u"Q08"_s, u"p"_s + tributo, 1, 7, 1, 1.65);
        g.wCampo(tcDe2, u"Q09"_s, u"v"_s + tributo, 1, 15, 1, 0.41);
        g.wGrupo(u"/"_s + tributo + u"Aliq"_s);
        g.wGrupo(u"/"_s + tributo);
    }
    g.wGrupo(u"/imposto"_s);
    g.wGrupo(u"/det"_s);
}

// Writes a whole document with the given number of items into g, replacing what g held. With zero
// items the header and the totals are still written.
void gerarNFe(TGerador &g, int itens)
{
    // BM_GerarNFe passes the same generator on every iteration. Emptying the text makes each
    // document start afresh, and emptying the alerts means those left afterwards belong to the
    // last document alone.
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();
    g.wGrupo(u"NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s);
    g.wGrupo(u"infNFe versao=\"4.00\" Id=\"NFe35180834128745000152550010000474491454651420\""_s, u"A01"_s);
    g.wGrupo(u"ide"_s, u"B01"_s);
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, 35);
    g.wCampo(tcStr, u"B03"_s, u"cNF"_s, 8, 8, 1, u"45465142"_s);
    g.wCampo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, u"Venda de mercadoria"_s);
    g.wCampo(tcInt, u"B06"_s, u"mod"_s, 2, 2, 1, 55);
    g.wCampo(tcInt, u"B07"_s, u"serie"_s, 1, 3, 1, 1);
    g.wCampo(tcInt, u"B08"_s, u"nNF"_s, 1, 9, 1, 47449);
    g.wCampo(tcDatHor, u"B09"_s, u"dhEmi"_s, 19, 19, 1, QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30)));
    g.wCampo(tcStr, u"B11"_s, u"tpNF"_s, 1, 1, 1, TipoNFeToStr(tnSaida));
    g.wCampo(tcStr, u"B21"_s, u"tpImp"_s, 1, 1, 1, TipoImpressaoToStr(tiRetrato));
    g.wCampo(tcStr, u"B22"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoToStr(teNormal));
    g.wCampo(tcStr, u"B24"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(taHomologacao));
    g.wCampo(tcStr, u"B26"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoToStr(peAplicativoContribuinte));
    g.wCampo(tcStr, u"B27"_s, u"verProc"_s, 1, 20, 1, u"1.0"_s);
    g.wGrupo(u"/ide"_s);
    g.wGrupo(u"emit"_s, u"C01"_s);
    // The issuer's number has fourteen digits without punctuation, the recipient's below eleven
    // with it, so one call is exercised with both lengths and both spellings.
    g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, u"34128745000152"_s);
    g.wCampo(tcStr, u"C03"_s, u"xNome"_s, 2, 60, 1, u"Empresa de Teste Ltda"_s);
    gerarEndereco(g, u"enderEmit"_s);
    g.wCampo(tcStr, u"C17"_s, u"IE"_s, 2, 14, 1, u"123456789012"_s);
    g.wGrupo(u"/emit"_s);
    g.wGrupo(u"dest"_s, u"E01"_s);
    g.wCampoCNPJCPF(u"E02"_s, u"E03"_s, u"123.456.789-09"_s);
    g.wCampo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, 1, u"Consumidor Final"_s);
    gerarEndereco(g, u"enderDest"_s);
    g.wCampo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestToStr(inNaoContribuinte));
    g.wGrupo(u"/dest"_s);
    // Counting starts at 1, as lerNFe does when it asks for the det groups by position.
    for (int n = 1; n <= itens; ++n)
        gerarItem(g, n);
    g.wGrupo(u"total"_s, u"W01"_s);
    g.wGrupo(u"ICMSTot"_s, u"W02"_s);
    // All twelve totals carry the same amount, raw 123456700 or 12345.67, whatever the number of
    // items. They are not the sum of the items, so they cannot be used to check them.
    for (const QString &campo : {u"vBC"_s, u"vICMS"_s, u"vBCST"_s, u"vST"_s, u"vProd"_s, u"vFrete"_s, u"vDesc"_s,
                                 u"vIPI"_s, u"vPIS"_s, u"vCOFINS"_s, u"vOutro"_s, u"vNF"_s})
        g.wCampo(tcDe2, u"W03"_s, campo, 1, 15, 1, base::Currency::fromRaw(123456700));
    g.wGrupo(u"/ICMSTot"_s);
    g.wGrupo(u"/total"_s);
    g.wGrupo(u"transp"_s, u"X01"_s);
    g.wCampo(tcStr, u"X02"_s, u"modFrete"_s, 1, 1, 1, u"9"_s);
    g.wGrupo(u"/transp"_s);
    g.wGrupo(u"pag"_s, u"YA01"_s);
    g.wGrupo(u"detPag"_s, u"YA01a"_s);
    g.wCampo(tcStr, u"YA02"_s, u"tPag"_s, 2, 2, 1, CodigoMPToStr(mpDinheiro));
    g.wCampo(tcDe2, u"YA03"_s, u"vPag"_s, 1, 15, 1, base::Currency::fromRaw(123456700));
    g.wGrupo(u"/detPag"_s);
    g.wGrupo(u"/pag"_s);
    g.wGrupo(u"infAdic"_s, u"Z01"_s);
    g.wCampo(tcStr, u"Z03"_s, u"infCpl"_s, 1, 5000, 0, u"Documento emitido por ME ou EPP optante pelo Simples Nacional"_s);
    g.wGrupo(u"/infAdic"_s);
    g.wGrupo(u"/infNFe"_s);
    g.wGrupo(u"/NFe"_s);
}

// Reads the document the way an NF-e reader does; returns a checksum so nothing is optimised away.
double lerNFe(TLeitor &l)
{
    // Three values enter the checksum: the note number, each item's vProd and the final vNF. The
    // other fields are read for the work alone and their results dropped.
    double soma = 0;
    // The number passed to rExtrai follows the nesting: 1 for ide, emit, det and total, 2 for the
    // groups within those, 3 for the taxes within imposto. Each group is extracted after its
    // parent and before its fields are read, an order to keep when adding fields.
    l.rExtrai(1, u"ide"_s);
    soma += l.rCampo(tcInt, u"nNF"_s).toInt();
    l.rCampo(tcDatHor, u"dhEmi"_s);
    l.rCampo(tcStr, u"natOp"_s);
    l.rExtrai(1, u"emit"_s);
    l.rCampoCNPJCPF();
    l.rExtrai(2, u"enderEmit"_s);
    l.rCampo(tcStr, u"xMun"_s);
    l.rCampo(tcInt, u"CEP"_s);
    // Asks for the first, second, third det and so on until the extraction comes back empty, so
    // the reader needs no item count. A document of 50 items takes 51 extractions, the last one
    // ending the loop.
    for (int n = 1; !l.rExtrai(1, u"det"_s, QString(), n).isEmpty(); ++n) {
        l.rAtributo(u"nItem"_s, u"det"_s);
        l.rExtrai(2, u"prod"_s);
        l.rCampo(tcStr, u"cProd"_s);
        l.rCampo(tcStr, u"xProd"_s);
        l.rCampo(tcStr, u"NCM"_s);
        l.rCampo(tcEsp, u"CFOP"_s);
        l.rCampo(tcDe4, u"qCom"_s);
        l.rCampo(tcDe10, u"vUnCom"_s);
        soma += l.rCampo(tcDe2, u"vProd"_s).toDouble();
        l.rExtrai(2, u"imposto"_s);
        // CST occurs under ICMS, PIS and COFINS alike, so the group extracted just before decides
        // which one is meant. The inner ICMS00 group is not extracted on its own; its fields are
        // read from ICMS.
        l.rExtrai(3, u"ICMS"_s);
        l.rCampo(tcStr, u"CST"_s);
        l.rCampo(tcDe2, u"vICMS"_s);
        l.rExtrai(3, u"PIS"_s);
        l.rCampo(tcDe2, u"vPIS"_s);
        l.rExtrai(3, u"COFINS"_s);
        l.rCampo(tcDe2, u"vCOFINS"_s);
    }
    l.rExtrai(1, u"total"_s);
    l.rExtrai(2, u"ICMSTot"_s);
    soma += l.rCampo(tcDe2, u"vNF"_s).toDouble();
    return soma;
}

void BM_GerarNFe(benchmark::State &state)
{
    TGerador g;
    for (auto _ : state) {
        gerarNFe(g, int(state.range(0)));
        benchmark::DoNotOptimize(g.ArquivoFormatoXML.size());
    }
    // Checked after the loop to keep it out of the timing. Every iteration writes the same
    // document, so the alerts of the last one speak for the rest.
    if (!g.ListaDeAlertas.isEmpty())
        state.SkipWithError(qPrintable(g.ListaDeAlertas.first()));
    state.counters["docs/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(g.ArquivoFormatoXML.size());
}

// The text is generated once before the loop. Each iteration then uses a new reader, so nothing
// extracted in one pass can help the next, and the reader's construction and the handing over of
// the text are part of the time.
void BM_LerNFe(benchmark::State &state)
{
    TGerador g;
    gerarNFe(g, int(state.range(0)));
    for (auto _ : state) {
        TLeitor l;
        l.Arquivo = g.ArquivoFormatoXML;
        benchmark::DoNotOptimize(lerNFe(l));
    }
    // Counts note items rather than documents, so the items per second can be compared across the
    // three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["docs/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The sizes grow tenfold, so a time that grows much more than tenfold from one to the next shows
// work that is not proportional to the number of items.
BENCHMARK(BM_GerarNFe)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerNFe)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
