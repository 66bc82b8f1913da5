// The payables list (its filter on the "À Pagar" tab sorted by due date for one month, with the
// payments of the current instalment) over a table of 200,000 instalments, beside isql-fb running
// the same two statements on the same database (the goal: within twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "finance/ConsPagar.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "support/Cadastros.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

namespace {

// Fills a Firebird test database once, then times two ways of getting the same December list from
// it: the screen's own AtualizaLista and an isql-fb script. ambiente() builds the database and the
// TDados on top of it at the first call, and both benchmarks reuse them without changing the data.
// The rows are generated by arithmetic on their index, so the filter's result and the instalment
// at the top of the list are known beforehand, and the script can name that instalment by number.
constexpr int kLinhas = 200000;
constexpr int kPorMes = 20000;
const QDate kPrimeiroMes(2026, 3, 1);
const QDate kMes(2026, 12, 1); // the tenth month

// `dados` connects to the database in `banco`. Being declared after it, it is destroyed first.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
// A global pointer rather than a function's static, so that main can destroy the environment
// through its callback.
std::unique_ptr<Ambiente> g_ambiente;

void insereLinhas(db::Connection &c)
{
    // Creates suppliers 101 to 150, the range that 101 + i % 50 refers to below.
    for (int f = 1; f <= 50; ++f)
        testsupport::makePessoa(c, {.codigo = 100 + f, .razao = QStringLiteral("FORNECEDOR %1").arg(f), .cli = QStringLiteral("N"),
                                    .forn = QStringLiteral("S")});
    c.commit();
    db::Query q(c);
    q.setSql(QStringLiteral("insert into CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, VALOR, "
                            "DESCONTO, JUROS, VLPAGO, VL_RESTANTE, FLAG) values (:C, :D, :F, :DOC, :V, :H, :S, 1, :VL, 0, 0, :P, :R, 'N')"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kPorMes);
    for (int i = 0; i < kLinhas; ++i) {
        // The month is i / 20,000 and the day stays within 1 to 28, so no date spills into the
        // next month: i = 180,001 gives month 9 and day 2, that is 2026-12-02.
        const QDate vencimento = kPrimeiroMes.addMonths(i / kPorMes).addDays((i % kPorMes) % 28);
        // A quarter is paid, leaving 15,000 open in December. Those due on the 1st have an index
        // divisible by both 28 and 4 within the month, so they are all paid, and the open list
        // starts on the 2nd with i = 180,001, CODIGO 180002.
        const bool paga = i % 4 == 0;
        const QVariant valor = QVariant::fromValue(base::Currency(100 + i % 900));
        const QVariant zero = QVariant::fromValue(base::Currency());
        // The values follow the order of the parameters in the insert; FKEMPRESA is fixed there
        // and takes none.
        linhas.push_back({i + 1, vencimento.addDays(-30), 101 + i % 50, QStringLiteral("NF-%1").arg(i), vencimento,
                          QStringLiteral("PARCELA %1").arg(i), paga ? QStringLiteral("T") : QStringLiteral("A"), valor,
                          paga ? valor : zero, paga ? zero : valor});
        // Rows are written only when a batch is full, so kLinhas must stay a multiple of kPorMes:
        // here ten batches.
        if (linhas.size() == size_t(kPorMes)) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
    // A few payments of the instalments the list shows first.
    for (int p = 1; p <= 3; ++p)
        c.execSQL(QStringLiteral("insert into CPPAGAMENTO (CODIGO, FKPAGAR, DATA, VALOR_PARCELA, VALOR_RECEBIDO, JUROS, DESCONTO) "
                                 "values (:C, :P, :D, 10, 10, 0, 0)"),
                  {{"C", p}, {"P", 180002}, {"D", kMes}});
    c.commit();
}

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    // Built in a local and moved to g_ambiente at the end, so a setup that throws does not leave a
    // half-filled environment for the next caller.
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE) values (1, 'LOJA', 'N') "
                             "matching (CODIGO)"));
    c.commit();
    insereLinhas(c);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    core::reabre(a->dados->qryEmpresa);
    a->dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_ContasPagar_Filtro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    finance::TfrmConsPagar tela(*a.dados);
    tela.FormCreate();
    tela.coluna = 6; // "Vencimento", ascending
    tela.crescente = true;
    tela.aba = 1;    // "À Pagar"
    // The period is given as text, as on the screen: 01/12/2026 to 31/12/2026, the last day being
    // the first of the next month less one.
    tela.maskInicio = kMes.toString(QStringLiteral("dd/MM/yyyy"));
    tela.maskFim = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    for (auto _ : state) {
        tela.AtualizaLista();
        benchmark::DoNotOptimize(tela.qryCPPagamento.recordCount());
    }
    state.counters["linhas"] = tela.qryCP.recordCount();
    state.counters["pagamentos"] = tela.qryCPPagamento.recordCount();
}
BENCHMARK(BM_ContasPagar_Filtro)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two statements, their rows written to a file as a user would read them.
void BM_ContasPagar_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString d1 = kMes.toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // "is distinct from" also keeps rows whose SITUACAO is null, which <> would drop. CODIGO
    // settles the order within a due date, and 180002 is the instalment the list starts with.
    const QString sql = QStringLiteral("select CP.*, P.RAZAO from CPAGAR CP left join PESSOA P on P.CODIGO = CP.FKFORNECE "
                                       "where CP.CODIGO > 0 and CP.FKEMPRESA = 1 and CP.DTVENCIMENTO between '%1' and '%2' "
                                       "and CP.SITUACAO is distinct from 'T' order by CP.DTVENCIMENTO asc, CP.CODIGO asc;\n"
                                       "select CPP.* from CPPAGAMENTO CPP where CPP.FKPAGAR = 180002 order by CPP.CODIGO;\n")
                            .arg(d1, d2);
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    // The rows are counted after timing, by the text that insereLinhas puts in each HISTORICO.
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    state.counters["linhas"] = double(lido.readAll().count("PARCELA "));
}
// Real time is needed for a fair comparison, since the work of a child process does not show in
// this process's CPU time.
BENCHMARK(BM_ContasPagar_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
