// The dashboard's JSON text built on a year of 100,000 finished sales of 5 lines, 20,000 NF-e and
// 10,000 receivables, beside isql-fb running the very statements of one build (recorded while it
// ran, with their parameters written in) from one script. The goal: within 1.5 times isql-fb.
#include "MainBench.h"
#include "EsquemaBench.h"

#include "indicators/GerarJSON.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Times indicators::GerarJSON against isql-fb on one database that is filled once and then shared.
// banco() creates and fills it on first use, leitura() opens read-only connections to it, and
// script() records the statements of one build as isql text. The first benchmark calls GerarJSON
// in this process; the second starts an isql-fb process with that text on each iteration. The
// fixed date keeps the reported period on the generated rows whatever the day of the run.
const QDate kHoje{2026, 12, 18};
// Used by both the timed build and the recorded one, as is the date, so that isql-fb gets the
// statements of the same build.
const indicators::Opcoes kOpcoes{true, true};

// The year's rows, written by the engine itself so that the set-up takes a minute at most.
const char *const kMassa = R"(execute block as
declare i integer; declare j integer; declare d date;
begin
  i = 1;
  while (i <= 10) do begin
    insert into usuarios (codigo, login, ativo) values (:i, 'USUARIO ' || :i, 'S');
    insert into contas (codigo, tipo, situacao, id_usuario, lote, data_abertura)
      values (:i, 'S', iif(:i <= 3, 'A', 'F'), :i, :i, date '2026-12-18');
    insert into contas_movimento (codigo, lote, historico, hora, entrada, saida, id_usuario)
      values (:i, :i, 'ABERTURA DE CAIXA', time '08:00:00', 100, 0, :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 1000) do begin
    insert into produto (codigo, empresa, descricao, tipo, grupo, unidade, dt_cadastro, ult_compra, ult_compra_anterior,
      pr_custo, pr_custo2, margem, pr_venda, pr_custo_anterior, pr_venda_anterior, qtd_atual, qtd_min, ncm, aliq_icm,
      aliq_pis, aliq_cof, ativo) values (:i, 1, 'PRODUTO ' || :i, 'REVENDA', 1, 'UN', '2026-01-02', 0, 0,
      10, 10, 0, 20, 0, 0, 0, 0, '22021000', 18, 0, 0, 'S');
    i = i + 1;
  end
  i = 1;
  while (i <= 100000) do begin
    d = dateadd(mod(:i, 365) day to date '2026-01-01');
    insert into vendas_master (codigo, data_emissao, situacao, total, desconto, fk_usuario, fk_caixa, lote, fkempresa)
      values (:i, :d, 'F', 100, 1, mod(:i, 10) + 1, mod(:i, 10) + 1, mod(:i, 10) + 1, 1);
    insert into vendas_fpg (codigo, vendas_master, tipo, valor, situacao)
      values (:i, :i, substring('DCEIV' from mod(:i, 5) + 1 for 1), 100, 'F');
    j = 1;
    while (j <= 5) do begin
      insert into vendas_detalhe (fkvenda, id_produto, qtd, preco, total, vdesconto, situacao)
        values (:i, mod(:i * 5 + :j, 1000) + 1, 1, 20, 20, 0, 'F');
      j = j + 1;
    end
    i = i + 1;
  end
  i = 1;
  while (i <= 20000) do begin
    d = dateadd(mod(:i, 365) day to date '2026-01-01');
    insert into nfe_master (codigo, situacao, data_emissao, total, desconto, fk_usuario)
      values (:i, iif(mod(:i, 10) = 0, '3', '2'), :d, 200, 0, mod(:i, 10) + 1);
    insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, total, desconto)
      values (:i * 2, :i, mod(:i, 1000) + 1, 5, 20, 100, 0);
    insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, total, desconto)
      values (:i * 2 + 1, :i, mod(:i + 7, 1000) + 1, 5, 20, 100, 0);
    i = i + 1;
  end
  i = 1;
  while (i <= 10000) do begin
    d = dateadd(mod(:i, 365) day to date '2026-01-01');
    insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento)
      values (:i, 50, iif(mod(:i, 2) = 0, 50, 0), :d, iif(mod(:i, 2) = 0, :d, null));
    insert into caixa (codigo, empresa, emissao, entrada, saida) values (:i, 1, :d, 30, 10);
    i = i + 1;
  end
end)";

// Shared by both benchmarks and released through the callback main passes on, not left to the
// destruction of globals.
std::unique_ptr<testsupport::TestDatabase> g_banco;
QString g_script;

testsupport::TestDatabase &banco()
{
    if (g_banco)
        return *g_banco;
    g_banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(g_banco->connection());
    // Positional: the block's own :variables are no parameters.
    g_banco->connection().run(QString::fromLatin1(kMassa), {});
    // The readers use connections of their own, and isql-fb is another process; they see only
    // committed rows.
    g_banco->connection().commit();
    return *g_banco;
}

// The caller owns the returned connection; both callers put it in a unique_ptr at once. The first
// call may also fill the database, so call it before a timed loop.
db::Connection *leitura()
{
    auto *c = new db::Connection;
    // A copy, so that asking for read-only here leaves the test database's own parameters as they
    // were.
    db::ConnectionParams p = banco().params();
    p.readOnly = true;
    c->setParams(p);
    c->connect();
    return c;
}

// Writes a value as SQL text. A date becomes DATE '2026-12-18', a string is quoted, and other
// types are written as their plain text.
QString literal(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate));
    // A quote inside the string is doubled, or it would end the literal early: D'AGUA becomes
    // 'D''AGUA'.
    if (v.metaType().id() == QMetaType::QString)
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    return v.toString();
}

// One build's statements with their parameters written in, one per line of an isql script.
QString script()
{
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; keeping the text means the recording build runs once.
    if (!g_script.isEmpty())
        return g_script;
    std::unique_ptr<db::Connection> c(leitura());
    QStringList linhas{QStringLiteral("SET TRANSACTION READ ONLY SNAPSHOT;")};
    // The fourth argument is called with each statement and its named parameters. The JSON this
    // build returns is not needed and is dropped.
    indicators::GerarJSON(*c, kOpcoes, kHoje, [&](const QString &sql, const QVariantMap &params) {
        QString s = sql;
        // The word boundary keeps a short name from matching the start of a longer one: a
        // parameter d must not alter :data.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            s.replace(QRegularExpression(u':' + it.key() + QStringLiteral("\\b")), literal(it.value()));
        linhas << s + u';';
    });
    linhas << QStringLiteral("COMMIT;");
    g_script = linhas.join(u'\n') + u'\n';
    return g_script;
}

void BM_GerarJSON(benchmark::State &state)
{
    // Connected before the loop, so attaching is not timed here, while every isql-fb run below
    // pays for its start and its attachment.
    std::unique_ptr<db::Connection> c(leitura());
    qsizetype tamanho = 0;
    for (auto _ : state)
        tamanho = indicators::GerarJSON(*c, kOpcoes, kHoje).size();
    state.counters["caracteres"] = double(tamanho);
}
// Wall-clock time, because much of the work is waiting for the database; this process's CPU time
// would leave that out.
BENCHMARK(BM_GerarJSON)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GerarJSON_IsqlMesmosComandos(benchmark::State &state)
{
    // Taken before the loop, so neither filling the database nor recording the statements is
    // timed.
    const QString texto = script();
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("consultas.sql")));
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(texto.toUtf8());
    // Closing flushes the text to disk before isql-fb opens the file.
    arquivo.close();
    // Every statement ends in one newline, as do the SET TRANSACTION and COMMIT lines, hence the
    // 2: 30 statements give 32 newlines. This counts right only while each statement stays on a
    // single line.
    state.counters["comandos"] = double(texto.count(u'\n') - 2);
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                             QStringLiteral("-i"), arquivo.fileName(), QStringLiteral("-o"),
                                             pasta.filePath(QStringLiteral("saida.txt")), banco().path()});
        // Waits without a time limit. A process that could not start and one that ended with an
        // error code both mark the benchmark as failed.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
}
BENCHMARK(BM_GerarJSON_IsqlMesmosComandos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_banco.reset(); });
}
