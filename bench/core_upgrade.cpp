// The upgrade's column retype on a purchase-import table of 300,000 rows: made whole, and finished
// after the program was killed in the middle of the copy, either halfway through the committed
// batches, or (what an older release left) after one uncommitted copy of the whole table, whose
// row versions the next start finds left behind.
//
// The kill is real: this program runs itself again as a second process that copies and dies by
// SIGKILL, so the database holds what a killed upgrade leaves.
#include "core/EsquemaBanco.h"

#include "EsquemaBench.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

using namespace core;

namespace {

constexpr int kLinhas = 300000;
const QString kTabela = QStringLiteral("XML_DETAIL");
const QString kColuna = QStringLiteral("QUANT_E");
const QString kTipoNovo = QStringLiteral("NUMERIC(15,2)");

// The older shape (three decimals) with kLinhas rows, inserted by the engine itself.
void preparaLoja(db::Connection &c)
{
    benchsupport::aplicaEsquema(c);
    EsquemaBanco esquema(c);
    esquema.executa(QStringLiteral("ALTER TABLE XML_DETAIL DROP QUANT_E"));
    esquema.executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD QUANT_E NUMERIC(18,3)"));
    esquema.executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                                   " WHILE (I <= %1) DO BEGIN"
                                   " INSERT INTO XML_DETAIL (CODIGO, QUANT_E) VALUES (:I, :I / 7.0); I = I + 1;"
                                   " END END")
                        .arg(kLinhas));
}

// The second process: begins the retype and is killed halfway through the batches, or after one
// statement copied the whole table without committing.
int copiaEMorre(const QString &banco, bool emLotes)
{
    db::Connection c;
    db::ConnectionParams p;
    p.database = banco;
    c.setParams(p);
    c.connect();
    EsquemaBanco esquema(c);
    if (emLotes) {
        esquema.setProgresso([](const QString &, qint64 feitas, qint64 total) {
            if (feitas >= total / 2 && feitas > 0)
                ::raise(SIGKILL);
        });
        esquema.trocaTipo(kTabela, kColuna, kTipoNovo);
    } else {
        esquema.executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD QUANT_E_TMP %1").arg(kTipoNovo));
        c.execSQL(QStringLiteral("UPDATE XML_DETAIL SET QUANT_E_TMP = QUANT_E"));
        ::raise(SIGKILL);
    }
    return 1;
}

void BM_TrocaTipoInteira(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::TestDatabase banco;
        preparaLoja(banco.connection());
        EsquemaBanco esquema(banco.connection());
        state.ResumeTiming();
        esquema.trocaTipo(kTabela, kColuna, kTipoNovo);
    }
}
BENCHMARK(BM_TrocaTipoInteira)->Unit(benchmark::kMillisecond)->Iterations(1);

// state.range(0): 1 killed halfway through the batches, 0 killed after one uncommitted copy.
void BM_TrocaTipoRetomadaAposMorte(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = std::make_unique<testsupport::TestDatabase>();
        preparaLoja(banco->connection());
        const QString caminho = banco->path();
        banco->connection().disconnect();
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--copia-e-morre"), caminho, QString::number(state.range(0))});
        filho.waitForFinished(-1);
        if (filho.exitStatus() != QProcess::CrashExit)
            state.SkipWithError("the copying process was not killed");
        banco->connection().connect();
        EsquemaBanco esquema(banco->connection());
        state.ResumeTiming();
        esquema.trocaTipo(kTabela, kColuna, kTipoNovo);
        state.PauseTiming();
        banco.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrocaTipoRetomadaAposMorte)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--copia-e-morre")
        return copiaEMorre(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "1");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
