// Showing the receivables list with its totals (Filtrar: company 1, the "À Receber" tab, one
// month of due dates) over 500,000 instalments of 20 companies, beside isql-fb running the same
// select and sums on the same database (the goal: within twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "finance/ConsReceber.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

namespace {

// Loads half a million receivables into a Firebird test database and times the screen's Filtrar,
// with its whole list read, against an isql-fb script that selects and sums the same rows.
// ambiente() does the loading at the first call and the benchmarks then only read. Company, due
// month and payment state all come from the row's index, so the share that the filter must pick
// out of the table is fixed: 750 rows of 500,000.
constexpr int kLinhas = 500000;
constexpr int kEmpresas = 20;
constexpr int kLote = 20000;
// Due dates fill 25 months from December 2024; the list shows the last one.
const QDate kPrimeiroMes(2024, 12, 1);
// Must be the last month filled, kPrimeiroMes plus 24 months, for the list to have the expected
// rows.
const QDate kMes(2026, 12, 1);

// The order matters on destruction: `dados`, connected to the database, goes before `banco`.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
std::unique_ptr<Ambiente> g_ambiente;

void insereLinhas(db::Connection &c)
{
    // The one customer; its code 10 is written as a constant in the insert of the receivables.
    c.execSQL(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                             "values (1, 10, 'JURÍDICA', 'CLIENTE DA LOJA', '11.222.333/0001-81', 'SP', '0', 'S', 'N', 'N', 'N', 'N', 'N', "
                             "'S', '2026-01-02')"));
    c.commit();
    db::Query q(c);
    q.setSql(QStringLiteral("insert into CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, TIPO, "
                            "VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) values (:C, :D, 10, :DOC, :V, 'VENDA A PRAZO', "
                            ":S, :E, 'T', :VL, 0, 0, :R, :RS, 'N')"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kLote);
    for (int i = 0; i < kLinhas; ++i) {
        // Dividing by kEmpresas first gives 20 consecutive rows, one per company, the same month.
        // Each company so gets 25,000 rows, 1,000 a month.
        const int mes = (i / kEmpresas) % 25;
        const QDate vencimento = kPrimeiroMes.addMonths(mes).addDays(i % 28);
        // 4 and 25 have no common factor, so the paid quarter falls evenly on the months: company
        // 1 has 250 paid and 750 open in December 2026. For example i = 980 gives 49, month 24 and
        // remainder 1: open, due 2026-12-01.
        const bool paga = (i / kEmpresas) % 4 == 0; // a quarter of each company's instalments paid
        // Made from text to keep the cents exact: i = 7 gives "17.07". The two-digit padding
        // matters, as "17.7" would be another amount.
        const base::Currency valor = base::Currency::fromString(QStringLiteral("%1.%2").arg(10 + i % 500).arg(i % 100, 2, 10, QLatin1Char('0')));
        linhas.push_back({i + 1, vencimento.addDays(-30), QStringLiteral("NF-%1").arg(i), vencimento,
                          paga ? QStringLiteral("T") : QStringLiteral("A"), 1 + i % kEmpresas, QVariant::fromValue(valor),
                          QVariant::fromValue(paga ? valor : base::Currency()), QVariant::fromValue(paga ? base::Currency() : valor)});
        // Only full batches are written, so kLinhas must remain a multiple of kLote: here 25
        // batches.
        if (linhas.size() == size_t(kLote)) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    // g_ambiente is set only once everything below has succeeded, so a failed setup is not
    // mistaken for a finished one.
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE) values (1, 'LOJA', 'N') "
                             "matching (CODIGO)"));
    c.commit();
    insereLinhas(c);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    core::reabre(a->dados->qryEmpresa);
    a->dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_ConsReceber_Filtrar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Created outside the loop, so building the screen is not timed. No tab is chosen here; the
    // one in force after FormCreate applies.
    finance::TfrmConsReceber tela(*a.dados);
    tela.FormCreate();
    tela.coluna = 6; // "Vencimento": the period
    tela.maskInicio = kMes.toString(QStringLiteral("dd/MM/yyyy"));
    tela.maskFim = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    for (auto _ : state) {
        tela.Filtrar();
        tela.qryCR.last(); // every row read, as the grid and its scroll bar need them
        benchmark::DoNotOptimize(tela.totalReceber);
    }
    state.counters["linhas"] = tela.qryCR.recordCount();
}
BENCHMARK(BM_ConsReceber_Filtrar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same select and sums, their rows written to a file as a user would read them.
void BM_ConsReceber_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString d1 = kMes.toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // Both statements repeat the same filter, so the sums cover exactly the rows listed. The
    // second leaves out the join with vendedores, whose columns it does not use, and coalesce
    // turns the null sum of an empty month into 0.
    const QString sql =
        QStringLiteral("select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR "
                       "left join pessoa on pessoa.codigo=cr.fkcliente left join vendedores ved on ved.codigo=cr.id_vendedor "
                       "where cr.fkempresa=1 and cr.codigo > 0 and cr.dtvencimento between '%1' and '%2' "
                       "and cr.situacao is distinct from 'T' order by cr.dtvencimento ASC, cr.codigo;\n"
                       "select coalesce(sum(cr.vl_restante), 0), coalesce(sum(cr.vrecebido), 0) from creceber CR "
                       "left join pessoa on pessoa.codigo=cr.fkcliente where cr.fkempresa=1 and cr.codigo > 0 and "
                       "cr.dtvencimento between '%1' and '%2' and cr.situacao is distinct from 'T';\n")
            .arg(d1, d2);
    // Opened to obtain a file name for the output; the file is deleted when the object goes out of
    // scope.
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    // Counted by the HISTORICO text shared by the generated receivables, outside the timed loop.
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    state.counters["linhas"] = double(lido.readAll().count("VENDA A PRAZO"));
}
BENCHMARK(BM_ConsReceber_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Releases the database through the callback instead of leaving it to the destruction of
    // globals.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
