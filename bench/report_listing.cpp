// Benchmark: a 50-page product listing (5,000 rows grouped by product group with sums) to PDF.
#include "platform/base/Currency.h"
#include "platform/report/Engine.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Column header, one 2.5 mm line per product, group header and footer with the group's sum,
// summary with the grand total, page footer with page numbers.
constexpr const char *kListing = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
<TfrxReportTitle Name="Title" Top="0" Height="26"><TfrxMemoView Left="0" Top="0" Width="718" Height="22" Font.Height="-16" Font.Style="1" HAlign="haCenter" Text="LISTAGEM DE PRODUTOS"/></TfrxReportTitle>
<TfrxColumnHeader Name="Cols" Top="30" Height="14">
<TfrxMemoView Left="0" Top="0" Width="60" Height="13" Font.Height="-9" Font.Style="1" Frame.Typ="8" Text="CÓDIGO"/>
<TfrxMemoView Left="60" Top="0" Width="420" Height="13" Font.Height="-9" Font.Style="1" Frame.Typ="8" Text="DESCRIÇÃO"/>
<TfrxMemoView Left="480" Top="0" Width="80" Height="13" Font.Height="-9" Font.Style="1" Frame.Typ="8" HAlign="haRight" Text="ESTOQUE"/>
<TfrxMemoView Left="560" Top="0" Width="158" Height="13" Font.Height="-9" Font.Style="1" Frame.Typ="8" HAlign="haRight" Text="PREÇO"/>
</TfrxColumnHeader>
<TfrxGroupHeader Name="GH" Top="50" Height="14" Condition="frxDBProduto.&#34;GRUPO&#34;">
<TfrxMemoView Left="0" Top="0" Width="718" Height="13" Font.Height="-10" Font.Style="1" Text="GRUPO: [frxDBProduto.&#34;GRUPO&#34;]"/>
</TfrxGroupHeader>
<TfrxMasterData Name="MasterData1" Top="70" Height="9.9" DataSetName="frxDBProduto">
<TfrxMemoView Left="0" Top="0" Width="60" Height="9.9" Font.Height="-9" GapY="0" DisplayFormat.FormatStr="000000" DisplayFormat.Kind="fkNumeric" Text="[frxDBProduto.&#34;CODIGO&#34;]"/>
<TfrxMemoView Left="60" Top="0" Width="420" Height="9.9" Font.Height="-9" GapY="0" WordWrap="False" Text="[frxDBProduto.&#34;DESCRICAO&#34;]"/>
<TfrxMemoView Left="480" Top="0" Width="80" Height="9.9" Font.Height="-9" GapY="0" HAlign="haRight" DisplayFormat.FormatStr="#,##0.000" DisplayFormat.Kind="fkNumeric" Text="[frxDBProduto.&#34;QTD_ATUAL&#34;]"/>
<TfrxMemoView Left="560" Top="0" Width="158" Height="9.9" Font.Height="-9" GapY="0" HAlign="haRight" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="[frxDBProduto.&#34;PR_VENDA&#34;]"/>
</TfrxMasterData>
<TfrxGroupFooter Name="GF" Top="90" Height="16">
<TfrxMemoView Left="300" Top="1" Width="418" Height="13" Font.Height="-10" Font.Style="1" Frame.Typ="4" HAlign="haRight" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="Total [frxDBProduto.&#34;GRUPO&#34;]: [SUM(&#60;frxDBProduto.&#34;PR_VENDA&#34;&#62;,MasterData1)]"/>
</TfrxGroupFooter>
<TfrxReportSummary Name="Sum" Top="110" Height="20">
<TfrxMemoView Left="300" Top="2" Width="418" Height="16" Font.Height="-12" Font.Style="1" HAlign="haRight" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="TOTAL GERAL: [SUM(&#60;frxDBProduto.&#34;PR_VENDA&#34;&#62;,MasterData1)]"/>
</TfrxReportSummary>
<TfrxPageFooter Name="PF" Top="140" Height="14">
<TfrxMemoView Left="0" Top="1" Width="718" Height="13" Font.Height="-9" Frame.Typ="4" HAlign="haRight" Text="Pág.[Page#] de [TotalPages#]"/>
</TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

// The rows come out already ordered by GRUPO, 500 in a row for each name, so the template's group
// header, whose condition is that field, meets ten unbroken groups. Interleaving the names would
// give far more group headers and footers and change the page count being measured.
std::shared_ptr<report::Table> products()
{
    // i / 500 picks the name, so i from 0 to 4999 gives 0 to 9, exactly the ten entries here. More
    // rows need more names or a larger divisor, or the index runs past the array.
    static const char *const groups[] = {"BEBIDAS", "CONGELADOS", "HIGIENE", "HORTIFRUTI", "LATICINIOS",
                                         "LIMPEZA", "MERCEARIA", "PADARIA", "PAPELARIA", "PET"};
    // These names are the fields the template's expressions ask for, and each appended row must
    // give its values in this same order.
    auto t = std::make_shared<report::Table>(QStringList{"CODIGO", "DESCRICAO", "GRUPO", "QTD_ATUAL", "PR_VENDA"});
    for (int i = 0; i < 5000; ++i) {
        // The raw value counts ten-thousandths. The stock goes up in steps of 1.25, from 0 to 96 ×
        // 1.25 = 120, and the price in steps of 0.10, from 1.99 to 36.89. Row i = 499, for
        // example, has code 500, group BEBIDAS, stock 14 × 1.25 = 17.50 and price 1.99 + 149 ×
        // 0.10 = 16.89.
        t->append({i + 1, QStringLiteral("PRODUTO %1 EMBALAGEM ECONOMICA %2 UNIDADES").arg(i + 1).arg(i % 12 + 1),
                   QString::fromLatin1(groups[i / 500]), QVariant::fromValue(base::Currency::fromRaw((i % 97) * 12500)),
                   QVariant::fromValue(base::Currency::fromRaw(19900 + (i % 350) * 1000))});
    }
    return t;
}

// Both benchmarks call this before their loop, so neither loading the template nor building the
// rows is timed. The dataset name must match the template's DataSetName and the prefix in its
// expressions.
void setUp(report::Engine &engine)
{
    engine.loadFromText(kListing, QStringLiteral("RelListagem.fr3"));
    engine.setDataset(QStringLiteral("frxDBProduto"), products());
}

// Linux gives ru_maxrss in kilobytes, so 204,800 becomes 200. It is the high-water mark of the
// whole process and never falls: a benchmark's figure includes the peak of those run before it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ListingLayout(benchmark::State &state)
{
    report::Engine engine;
    setUp(engine);
    int pages = 0;
    // Only the layout is timed here, with no PDF written; the page count is kept for the counters
    // after the loop.
    for (auto _ : state) {
        engine.prepare();
        pages = engine.pageCount();
    }
    state.counters["pages"] = pages;
    // The page count is that of one iteration; this flag multiplies it by the iterations before
    // dividing by the time. 50 pages at 25 ms an iteration give 2,000 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListingLayout)->Unit(benchmark::kMillisecond);

void BM_ListingToPdf(benchmark::State &state)
{
    // Made outside the loop, so that creating and deleting the folder is not timed; every
    // iteration exports to the same path in it.
    QTemporaryDir dir;
    report::Engine engine;
    setUp(engine);
    int pages = 0;
    for (auto _ : state) {
        engine.setVariable(QStringLiteral("X"), 0); // new preparation each time, as a screen's run
        engine.exportPdf(dir.filePath(QStringLiteral("listagem.pdf")));
        pages = engine.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ListingToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QGuiApplication is constructed, so this must come first.
    // Offscreen lets the benchmark run without a display, and a value already set by the caller
    // wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    products(); // the data once, so that the start figure counts Qt, fonts and the rows
    // The context is printed with the report's header, so it must be added before the benchmarks
    // run. Each peak_MB less this figure shows roughly what the reports themselves added.
    benchmark::AddCustomContext("peak_MB_before_any_report", std::to_string(peakMegabytes()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
