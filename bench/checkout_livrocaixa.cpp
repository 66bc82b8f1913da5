// Refreshing the cash book (AtualizaLivro: the month's list, the balance brought forward and the
// month's totals) for a month of 20,000 rows in a table of 500,000 CAIXA rows, beside isql-fb
// running the same three statements on the same database (the goal: within three times its time).
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "checkout/Caixa.h"
#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Currency.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

namespace {

// Must stay a multiple of kPorMes: insereLinhas writes only full lots, so a remainder would not
// reach the table.
constexpr int kLinhas = 500000;
constexpr int kPorMes = 20000;
// The rows fill 25 months from December 2024; the book shows the last one.
const QDate kPrimeiroMes(2024, 12, 1);
// Equals kPrimeiroMes plus 24 months, the last lot inserted. The 24 lots before it, 480,000 rows,
// are what the balance brought forward has to add up.
const QDate kMes(2026, 12, 1);

// Members are destroyed in reverse order, so the data module goes before the database it is
// connected to.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
};
// Built on the first call of ambiente() and shared by both benchmarks, so the 500,000 rows are
// inserted once per process.
std::unique_ptr<Ambiente> g_ambiente;

void insereLinhas(db::Connection &c)
{
    c.execSQL(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO, FKEMPRESA) values (1, 'C', 'VENDAS', 1)"));
    c.execSQL(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO, FKEMPRESA) values (2, 'D', 'DESPESAS', 1)"));
    c.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (1, 'CAIXA GERAL', 'C', 'S', 1)"));
    c.execSQL(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (2, 'BANCO', 'B', 'S', 1)"));
    // The plans and accounts are committed before the cash rows that point to them by code.
    c.commit();
    db::Query q(c);
    q.setSql(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, DOC, HISTORICO, FKPLANO, FKCONTA, ENTRADA, SAIDA, TIPO_MOVIMENTO, "
                            "FPG, EMPRESA) values (:C, :E, :D, :H, :P, :CT, :EN, :S, :T, 1, 1)"));
    std::vector<QVariantList> linhas;
    linhas.reserve(kPorMes);
    // Traced for i = 40,001: mes is 2, so February 2025; the day offset is 1, giving the 2nd; i %
    // 3 is 2, so it is an entry, of 11.01, on plan 1 and account 2.
    for (int i = 0; i < kLinhas; ++i) {
        const int mes = i / kPorMes;
        // The remainder by 28 keeps each date inside its month, February included, so every month
        // gets exactly kPorMes rows.
        const QDate emissao = kPrimeiroMes.addMonths(mes).addDays((i % kPorMes) % 28);
        const bool entrada = i % 3 != 0;
        // The cents are padded to two digits: i = 7 gives 17.07, where an unpadded 7 would read as
        // 17.7.
        const QVariant valor = QVariant::fromValue(base::Currency::fromString(QStringLiteral("%1.%2").arg(10 + i % 500).arg(i % 100, 2, 10, QLatin1Char('0'))));
        const QVariant zero = QVariant::fromValue(base::Currency());
        // Values follow the order of the parameters in the insert. A row fills either ENTRADA or
        // SAIDA and puts zero in the other, with the plan and movement type chosen to match.
        linhas.push_back({i + 1, emissao, QStringLiteral("DOC%1").arg(i), QStringLiteral("LANCAMENTO %1").arg(i), entrada ? 1 : 2,
                          1 + i % 2, entrada ? valor : zero, entrada ? zero : valor,
                          entrada ? QStringLiteral("RD") : QStringLiteral("DD")});
        // One batch and one commit per month keep both the memory held and the transaction
        // bounded.
        if (linhas.size() == size_t(kPorMes)) {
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
    // Assembled in a local and moved to g_ambiente at the end, so an exception halfway leaves the
    // global empty and not half built.
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    // Works whether or not the schema already brought a company 1.
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_PARTE) values (1, 'LOJA', 'N') "
                             "matching (CODIGO)"));
    c.commit();
    insereLinhas(c);
    c.commit();
    a->dados = std::make_unique<core::TDados>();
    // Connected after the commits, so the rows are already visible to the data module.
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    core::reabre(a->dados->qryEmpresa);
    a->dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_LivroCaixa_AtualizaLivro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // The screen is created and its period set before the loop, so the time measured is that of
    // AtualizaLivro alone.
    checkout::TfrmCaixa tela(*a.dados);
    tela.FormCreate();
    tela.maskInicio = kMes.toString(QStringLiteral("dd/MM/yyyy"));
    // First day of the next month less one day: 01/01/2027 gives 31/12/2026, with no need to know
    // the month's length.
    tela.maskFim = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    for (auto _ : state) {
        tela.AtualizaLivro();
        benchmark::DoNotOptimize(tela.qryCaixa.recordCount());
    }
    state.counters["linhas"] = tela.qryCaixa.recordCount();
}
BENCHMARK(BM_LivroCaixa_AtualizaLivro)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three statements, their rows written to a file as a user would read them.
void BM_LivroCaixa_IsqlMesmosComandos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // The dates go into the SQL text as ISO literals, while the screen's masks take
    // day/month/year.
    const QString d1 = kMes.toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = kMes.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // The statements are, in order, the list, the balance before the first day and the month's
    // totals. One arg call with both dates fills every repeated %1 and %2.
    const QString sql =
        QStringLiteral(
            "select LC.CODIGO, LC.EMISSAO, LC.DOC, LC.HISTORICO, TP.DESCRICAO VIRTUAL_PLANO, CT.DESCRICAO VIRTUAL_CONTA, LC.ENTRADA, "
            "LC.SAIDA, CT1.DESCRICAO VIRTUAL_CONTA2, LC.FKCONTA, LC.FKPLANO, LC.FPG, LC.TIPO_MOVIMENTO, LC.FKVENDA, LC.FKCOMPRA, "
            "LC.FKRECEBER, LC.FKPAGAR, LC.TRANSFERENCIA, LC.BLOQUEADO, LC.RESUMO_CAIXA, CT.TIPO VIRTUAL_TIPO_CONTA from CAIXA LC "
            "left join PLANO TP on TP.CODIGO = LC.FKPLANO left join CONTAS CT on CT.CODIGO = LC.FKCONTA "
            "left join CONTAS CT1 on CT1.CODIGO = LC.FK_CONTA1 "
            "where LC.EMPRESA = 1 and LC.EMISSAO between '%1' and '%2' order by LC.CODIGO asc;\n"
            "select coalesce(sum(coalesce(LC.ENTRADA, 0) - coalesce(LC.SAIDA, 0)), 0) from CAIXA LC "
            "where LC.EMPRESA = 1 and LC.EMISSAO < '%1';\n"
            "select coalesce(sum(LC.ENTRADA), 0), coalesce(sum(LC.SAIDA), 0) from CAIXA LC "
            "where LC.EMPRESA = 1 and LC.EMISSAO between '%1' and '%2';\n")
            .arg(d1, d2);
    // Opened so that the temporary file exists and has a name to hand to isql-fb; it is removed
    // when the object goes.
    QTemporaryFile saida;
    saida.open();
    for (auto _ : state) {
        if (!benchsupport::isqlParaArquivo(a.banco->path(), sql, saida.fileName()))
            state.SkipWithError("isql-fb failed");
    }
    // The month's rows were all written out.
    QFile lido(saida.fileName());
    lido.open(QIODevice::ReadOnly);
    state.counters["linhas"] = double(lido.readAll().count("LANCAMENTO "));
}
// Wall time is needed here: isql-fb works in another process, whose CPU time this one's would not
// show.
BENCHMARK(BM_LivroCaixa_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The callback releases the environment explicitly; as a global it would otherwise last until
    // static destruction, after main has returned.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
