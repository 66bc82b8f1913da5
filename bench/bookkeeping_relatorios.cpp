// From F4 to the prepared report: the sales history over 200,000 sales (1,000,000 items of
// 20,000 products) and 20,000 stand-alone NF-e, and the ABC curve over the same items, beside
// isql-fb running the same query in the same run with its output to a file (for the ABC curve,
// the query plus inserting the same CURVA_ABC rows in one transaction). The data stage's goal:
// within twice isql's time. The pages' preparation is timed apart, in pages per second.
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/relatorios/Parametros.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "platform/base/Paths.h"
#include "platform/report/Report.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

constexpr int kProdutos = 20000;
constexpr int kVendas = 200000;
// Times kVendas this makes the 1,000,000 items; the sale and the position of an item are also
// worked out from it.
constexpr int kItensPorVenda = 5;
constexpr int kNFe = 20000;

// Members are destroyed from the last to the first: the folder override goes before the folder it
// points to, and the data module before the database it is connected to.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    QTemporaryDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};
// Built by the first benchmark that asks for it and shared by the rest, since filling the tables
// is far too slow to repeat.
std::unique_ptr<Ambiente> g_ambiente;

// Inserts `total` rows, asking `linha` for each by its number from 0. Rows are sent and committed
// 20,000 at a time, which bounds the memory and the size of each transaction; the 1,000,000 items
// take 50 batches. The last, shorter batch goes out when i + 1 reaches the total, and a total of 0
// writes nothing. A name repeated in the SQL, such as :T, has a single value in the row.
void lote(db::Connection &c, const QString &sql, int total, const std::function<QVariantList(int)> &linha)
{
    db::Query q(c);
    q.setSql(sql);
    std::vector<QVariantList> linhas;
    for (int i = 0; i < total; ++i) {
        linhas.push_back(linha(i));
        if (linhas.size() == 20000 || i + 1 == total) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

// Takes hundredths, so 5000 stands for 50.00, and wraps the exact decimal in a QVariant without
// passing through a double.
QVariant dinheiro(int centavos)
{
    return QVariant::fromValue(base::Currency::fromScaled(centavos, -2));
}

void insereLinhas(db::Connection &c)
{
    lote(c,
         QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, ULT_COMPRA_ANTERIOR, "
                        "PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, "
                        "ALIQ_COF) values (:C, 1, :D, 'REVENDA', 1, 'UN', '2026-01-02', 0, 0, 1, 0, 2, 0, 0, 0, 0, '00000000', 0, 0, 0)"),
         kProdutos, [](int i) { return QVariantList{i + 1, QStringLiteral("PRODUTO %1").arg(i + 1)}; });
    // The sales and the NF-e cycle through 350 days from here, so the last date is 2026-12-16.
    const QDate inicio(2026, 1, 1);
    lote(c,
         QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, SITUACAO, TIPO, FKEMPRESA, EMPRESA, SUBTOTAL, DESCONTO, ACRESCIMO, "
                        "TOTAL) values (:C, :D, :S, 'V', 1, 1, :T, 0, 0, :T)"),
         kVendas, [&](int i) {
             // One sale in 20 is C, which leaves 190,000 at F, the only ones the queries take. The
             // total is a flat 50.00: the history reads it from the sale, while the ABC curve adds
             // up the items.
             return QVariantList{i + 1, inicio.addDays(i % 350), i % 20 == 0 ? QStringLiteral("C") : QStringLiteral("F"), dinheiro(5000)};
         });
    lote(c,
         QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
                        "values (:C, :V, :I, :P, 1, :T, :T, 0, :T)"),
         kVendas * kItensPorVenda, [](int i) {
             // A skewed mix, so that the classes A, B and C all have products.
             const int p = 1 + int((qint64(i) * i) % kProdutos);
             // For i = 7: sale 2, item 3, product 1 + 49 = 50, price 6.00. The square needs 64
             // bits, as i goes up to 999,999. Squares modulo 20,000 repeat some remainders and
             // never reach others, so some products sell often and those whose code ends in 3, 4,
             // 8 or 9 not at all.
             return QVariantList{i + 1, 1 + i / kItensPorVenda, 1 + i % kItensPorVenda, p, dinheiro(100 + (p % 97) * 10)};
         });
    // Status 2 and GERA_ES S are what the history query asks of an NF-e, and FKVENDA is not filled
    // in because that query takes only notes without a sale.
    lote(c,
         QStringLiteral("insert into NFE_MASTER (CODIGO, NUMERO, DATA_EMISSAO, SITUACAO, FKEMPRESA, SUBTOTAL, DESCONTO, DESPESAS, FRETE, OUTROS, "
                        "TOTAL_IPI, SEGURO, TOTAL, GERA_ES) values (:C, :N, :D, '2', 1, :T, 0, 0, 0, 0, 0, 0, :T, 'S')"),
         kNFe, [&](int i) { return QVariantList{i + 1, 100000 + i, inicio.addDays(i % 350), dinheiro(12000)}; });
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    // Built in a local and moved to the global at the end, so an exception halfway leaves no
    // partial environment behind for the next benchmark.
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA) values (1, 'LOJA') matching (CODIGO)"));
    c.execSQL(QStringLiteral("update or insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 1, 'GERAL', 'S') matching (CODIGO)"));
    c.commit();
    insereLinhas(c);
    // The shipped templates in the program folder's Relatorio.
    QDir(a->pasta.path()).mkpath(QStringLiteral("Relatorio"));
    // QFile::copy creates no folders, so the target folder has to exist by now.
    for (const char *modelo : {"RelHist_Vendas.fr3", "RelCurvaABC.fr3"})
        QFile::copy(QStringLiteral(RIDA_SOURCE_DIR "/Relatorio/") + QLatin1String(modelo),
                    a->pasta.path() + QStringLiteral("/Relatorio/") + QLatin1String(modelo));
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    a->dados = std::make_unique<core::TDados>();
    // The data module connects by the database's parameters, and so depends on the rows having
    // been committed above.
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    // Opened after the company's row exists, then placed on company 1, the one the rows were
    // written for.
    core::reabre(a->dados->qryEmpresa);
    a->dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// The data stage (the queries opened) and, apart, the pages' preparation.
void mede(benchmark::State &state, bookkeeping::TParRelatorio &f)
{
    double paginas = 0, segundosPaginas = 0;
    for (auto _ : state) {
        if (!f.executa())
            state.SkipWithError("nothing to report");
        // The pages are kept out of the benchmark's time and measured by a clock of their own,
        // which also covers creating the report and handing it the data.
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        std::unique_ptr<report::Report> r = report::createReport();
        f.prepara(*r);
        r->prepare();
        paginas = r->pageCount();
        segundosPaginas = double(t.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
    }
    // Both counters come from the last round, not from a mean.
    state.counters["paginas"] = paginas;
    state.counters["paginas_por_s"] = segundosPaginas > 0 ? paginas / segundosPaginas : 0;
}

void BM_HistoricoVendas_Dados(benchmark::State &state)
{
    Ambiente &a = ambiente();
    bookkeeping::TFrmParametros f(*a.dados);
    f.vtipo = QStringLiteral("4");
    f.FormCreate();
    f.FormActivate();
    mede(state, f);
    // Rows left in the query by the last round, to be held against the size of the data.
    state.counters["linhas"] = f.qryRel.recordCount();
}
// Wall time, because isql-fb works in a process of its own, whose processor time would not show up
// here; both sides of the comparison are timed alike.
BENCHMARK(BM_HistoricoVendas_Dados)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_HistoricoVendas_Isql(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Joins the finished sales and the stand-alone notes into one list, with a note's expenses,
    // freight, other costs, IPI and insurance added up as its surcharge. The date limits are wide
    // enough to let every generated row through.
    const QString sql = QStringLiteral(
        "select tipo, id, emissao, numero, cliente, vendedor, subtotal, desconto, acrescimo, total from ( "
        "select 'PDV' AS tipo, vm.codigo as id, vm.data_emissao as emissao, vm.codigo as numero, VM.subtotal, VM.desconto, VM.acrescimo, "
        "vm.total, cli.razao cliente, ven.nome vendedor from Vendas_Master VM left join pessoa cli on cli.codigo=vm.id_cliente "
        "left join vendedores ven on ven.codigo=vm.fk_vendedor where (VM.situacao = 'F') and data_emissao>='1900-01-01' and "
        "data_emissao<='9999-12-31' union all select 'NFE' as tipo, nm.codigo as id, nm.data_emissao as emissao, nm.numero as numero, "
        "NM.subtotal, NM.desconto, (NM.despesas+NM.frete+NM.outros+NM.total_ipi+NM.seguro)AS ACRESCIMOS ,nm.total, cli.razao cliente, "
        "ven.nome vendedor from nfe_master NM left join pessoa cli on cli.codigo=nm.id_cliente left join vendedores VEN on "
        "ven.codigo=nm.fk_vendedor where nm.situacao ='2' and (fkvenda IS NULL) and (gera_es='S') and data_emissao>='1900-01-01' and "
        "data_emissao<='9999-12-31') order by EMISSAO, NUMERO;\n");
    // A QTemporaryFile has no name until it is opened, and isql-fb needs the name. The file is
    // removed when the benchmark ends.
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state)
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
}
BENCHMARK(BM_HistoricoVendas_Isql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CurvaABC_Dados(benchmark::State &state)
{
    Ambiente &a = ambiente();
    bookkeeping::TfrmParCurvaABC f(*a.dados);
    f.FormCreate();
    mede(state, f);
    state.counters["linhas"] = f.qryCurva.recordCount();
}
BENCHMARK(BM_CurvaABC_Dados)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same sales query and the same rows written into CURVA_ABC in one transaction, the
// cumulative share computed by the engine.
void BM_CurvaABC_Isql(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // The delete comes first so that a second round does not add to the rows of the first.
    // Products are ranked by total, and p is the running share in percent: totals of 850, 100 and
    // 50 give 85, 95 and 100, hence A (being first, though above 80), B and C. Ordering also by
    // id_produto sets equal totals apart; without it they would count as peers and share one
    // running sum. The last select reads the rows back with their descriptions.
    const QString sql = QStringLiteral(
        "delete from CURVA_ABC;\n"
        "insert into CURVA_ABC (ID_PRODUTO, QTD, TOTAL, PERCENTUAL, CURVA) select id_produto, qtd, total, p, "
        "case when n = 1 or p <= 80 then 'A' when p <= 95 then 'B' else 'C' end from (select id_produto, qtd, total, "
        "row_number() over (order by total desc, id_produto) n, cast(sum(total) over (order by total desc, id_produto) * 100 / "
        "sum(total) over () as numeric(18,2)) p from (select vd.id_produto, pro.descricao, sum(vd.qtd) qtd, "
        "sum(vd.total) total from vendas_detalhe vd left join produto pro on pro.codigo=vd.id_produto left join vendas_master vm on "
        "vm.codigo=vd.fkvenda where vm.situacao = 'F' and (vm.data_emissao between '1000-01-01' and '9999-12-31') group by 1,2));\n"
        "commit;\n"
        "select C.*, pro.descricao from CURVA_ABC C left join produto pro on c.id_produto=pro.codigo ORDER BY CURVA, TOTAL DESC;\n");
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state)
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
}
BENCHMARK(BM_CurvaABC_Isql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Lets the benchmark run without a display, yet keeps a platform chosen by the caller. It must
    // come before the QGuiApplication, which loads the platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the report engine lays text out with Qt's fonts
    // The callback frees the environment explicitly instead of leaving it to static destruction,
    // which comes after app is gone.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
