// Dataset layer on embedded Firebird: a 100,000-row select into a dataset, a keyed lookup with
// a prepared query, a 10,000-row batch insert.
#include "MainBench.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDate>

namespace {

// Three benchmarks share one database, which the first to call database() builds and main's
// callback drops. The select and the lookup read BENCH_ROWS, while the insert fills and empties
// BENCH_BATCH, so they can run in whatever order. kRows must equal the literal 100000 in the
// script: the select checks its count against it and the lookup wraps its ids at it.
constexpr int kRows = 100000;

// Decoded as UTF-8 because the literals hold accented text such as "número".
QString str(const char *s) { return QString::fromUtf8(s); }

std::unique_ptr<testsupport::TestDatabase> g_database;

// One database for the whole run, filled once with kRows rows.
testsupport::TestDatabase &database()
{
    if (!g_database) {
        // Kept local until the script has run, so a throw leaves g_database null and no
        // half-filled database is reused.
        auto d = std::make_unique<testsupport::TestDatabase>();
        db::ScriptRunner runner(d->connection());
        // Firebird needs a table's creation committed before another statement can use it, and the
        // block inserts into BENCH_ROWS.
        runner.setCommitEach(true);
        // SET TERM moves the terminator to ^ because the block has semicolons of its own. Dates
        // repeat every 3650 rows: rows 1 and 3651 both get 2015-01-02.
        runner.run(str("CREATE TABLE BENCH_ROWS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40),"
                       " VALOR NUMERIC(18,2), DATA DATE, QTD NUMERIC(18,3));"
                       "CREATE TABLE BENCH_BATCH (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40),"
                       " VALOR NUMERIC(18,2), DATA DATE, QTD NUMERIC(18,3));"
                       "SET TERM ^ ;"
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                       "  WHILE (I <= 100000) DO BEGIN"
                       "    INSERT INTO BENCH_ROWS VALUES (:I, 'Produto número ' || :I, :I / 100.0,"
                       "      DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'), MOD(:I, 1000) / 7.0);"
                       "    I = I + 1;"
                       "  END"
                       " END^"
                       "SET TERM ; ^"));
        g_database = std::move(d);
    }
    return *g_database;
}

void BM_OpenSelect100k(benchmark::State &state)
{
    db::Query q(database().connection());
    q.setSql(str("SELECT ID, NOME, VALOR, DATA, QTD FROM BENCH_ROWS"));
    for (auto _ : state) {
        q.open();
        if (q.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenSelect100k)->Unit(benchmark::kMillisecond);

void BM_KeyedLookup(benchmark::State &state)
{
    db::Query q(database().connection());
    q.setSql(str("SELECT ID, NOME, VALOR, DATA, QTD FROM BENCH_ROWS WHERE ID = :ID"));
    int id = 0;
    for (auto _ : state) {
        // Cycles through 1 to kRows, so each lookup finds a row: 0 gives 1, 99999 gives 100000,
        // and 100000 wraps to 1.
        id = id % kRows + 1;
        q.paramByName(str("ID")).setAsInteger(id);
        q.open();
        benchmark::DoNotOptimize(q.fieldByName(str("VALOR")).asCurrency());
        q.close();
    }
}
BENCHMARK(BM_KeyedLookup)->Unit(benchmark::kMicrosecond);

void BM_BatchInsert10k(benchmark::State &state)
{
    db::Connection &c = database().connection();
    db::Query q(c);
    q.setSql(str("INSERT INTO BENCH_BATCH (ID, NOME, VALOR, DATA, QTD) VALUES (:ID, :NOME, :VALOR, :DATA, :QTD)"));
    std::vector<QVariantList> rows;
    // Built before the loop so that making the values is not timed.
    for (int i = 1; i <= 10000; ++i)
        rows.push_back({i, str("Produto número %1").arg(i), QVariant::fromValue(base::Currency::fromRaw(i * 100)),
                        QDate(2015, 1, 1).addDays(i % 3650), QVariant::fromValue(base::Currency::fromRaw(i % 1000 * 10))});
    for (auto _ : state) {
        q.execBatch(rows);
        // Each round inserts the same ids 1 to 10000, so the table is emptied, untimed, or the
        // next round would break the primary key.
        state.PauseTiming();
        c.execSQL(str("DELETE FROM BENCH_BATCH"));
        c.commit();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BatchInsert10k)->Unit(benchmark::kMillisecond);

} // namespace

// The database file is removed when the run ends.
int main(int argc, char **argv)
{
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_database.reset(); });
}
