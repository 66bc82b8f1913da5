// The IBPT import of a 12,000-line state file (read into the preview, then the table replaced in
// one transaction) beside isql-fb replacing the table with the same 12,000 inserts in one
// transaction on the same database (the goal: within twice its time).
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/Dados.h"
#include "registry/IBPT.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryFile>

namespace {

// Prepares a CSV file and an SQL script in the same loop, then loads each into the same IBPT table
// by its own route: the screen's read and save, or isql-fb running the script. The rows of both
// routes match because code and description come from the same i. Each benchmark reports its own
// time and the comparison is left to the reader.
constexpr int kLinhas = 12000;

// The temporary files are deleted with this object, so it must outlive each run that opens them by
// name.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    QTemporaryFile arquivo;
    QTemporaryFile script;
};
std::unique_ptr<Ambiente> g_ambiente;

QString ncm(int i) { return QString::number(10000000 + i); }

Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(a->banco->connection());
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    // The state file as published, and the script isql-fb runs for the same rows.
    a->arquivo.setFileTemplate(QStringLiteral("XXXXXX.csv"));
    a->arquivo.open();
    a->arquivo.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
                     "chave;versao;fonte\r\n");
    a->script.open();
    // Starting with a delete makes the script repeatable: each run replaces the rows left by the
    // run before, whichever benchmark made them.
    a->script.write("set autoddl off;\ndelete from IBPT;\n");
    for (int i = 1; i <= kLinhas; ++i) {
        a->arquivo.write(QStringLiteral("%1;;0;PRODUTO %2;4.20;6.10;12.00;0.00;01/01/2026;31/03/2026;9A8B7C;26.1.A;IBPT\r\n")
                             .arg(ncm(i))
                             .arg(i)
                             .toUtf8());
        a->script.write(QStringLiteral("insert into IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, "
                                       "MUNICIPAL, VIGENCIAINICIO, VIGENCIAFIM, CHAVE, VERSAO, FONTE) values ('%1', 0, 0, "
                                       "'PRODUTO %2', 4.2, 6.1, 12, 0, '01/01/2026', '31/03/2026', '9A8B7C', '26.1.A', 'IBPT');\n")
                            .arg(ncm(i))
                            .arg(i)
                            .toUtf8());
    }
    a->script.write("commit;\n");
    // Both files stay open here, so the buffered tail must be flushed before the screen or isql-fb
    // reads them by name.
    a->arquivo.flush();
    a->script.flush();
    g_ambiente = std::move(a);
    return *g_ambiente;
}

void BM_IBPT_LeEGrava(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        // Building the screen falls within the measured time, and a new one on each pass keeps the
        // previous preview out of the next.
        registry::TfrmIBPT tela(*a.dados);
        tela.edArquivo = a.arquivo.fileName();
        tela.btnAtualizarClick();
        tela.GravaTabela();
        benchmark::DoNotOptimize(tela.tmpCadastro.recordCount());
    }
    state.counters["linhas"] = kLinhas;
}
BENCHMARK(BM_IBPT_LeEGrava)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IBPT_IsqlMesmosInserts(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                                             a.script.fileName(), a.banco->path()});
        // A missing isql-fb makes waitForFinished return false, so it is reported like a failed
        // script.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
}
BENCHMARK(BM_IBPT_IsqlMesmosInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
