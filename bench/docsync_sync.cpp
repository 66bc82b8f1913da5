// Speed of a Brimsel sync over a tree of 20,000 XML files of which 100 are new: the whole run, the
// run with nothing new, and its parts (walking, reading and hashing, the store, the XML check).
#include "docsync/Arquivo.h"
#include "docsync/CacheHash.h"
#include "docsync/Log.h"
#include "docsync/Processa.h"
#include "platform/base/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteSession.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Builds one temporary tree with its SQLite store, ini file and local HTTP server, then times the
// sync against it. arvore() creates that fixture on first use and, apart from the XML check, the
// benchmarks share it, so what one leaves in the store is there for the next. Before each timed
// pass of BM_SyncHundredNew, chegaramNovos() turns the hundred files back into unsent ones, while
// BM_SyncNothingNew repeats over an unchanged tree. The part benchmarks call the walk, hash,
// lookup and check functions directly, so their times can be set against a whole run.
constexpr int kPastas = 200;
constexpr int kPorPasta = 100;
constexpr int kNovos = 100;

// A fiscal-sized document (about 5 KB) that differs by its number.
QByteArray documento(int n)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe"
                     + QByteArray::number(n).rightJustified(44, '0') + "\">";
    // Product codes are n * 100 + i with i up to 40, so documents do not share them: n = 7 gives
    // 701 to 740 and n = 8 starts at 801.
    for (int i = 1; i <= 40; ++i)
        xml += "<det nItem=\"" + QByteArray::number(i) + "\"><prod><cProd>" + QByteArray::number(n * 100 + i)
               + "</cProd><xProd>PRODUTO DE TESTE " + QByteArray::number(i) + "</xProd><vProd>10.00</vProd></prod></det>";
    return xml + "</infNFe></NFe></nfeProc>";
}

// Members are destroyed in reverse order, so the log goes before the temporary directory that
// holds its folder.
struct Arvore {
    testsupport::TempDir dir;
    testsupport::HttpTestServer server;
    std::unique_ptr<docsync::TLog> log;
    docsync::ParametrosExecucao parametros;
    QStringList novos;    // hashes of the files not yet in the store
    QStringList arquivosNovos; // and their paths
    docsync::CacheHash cache;  // what the program keeps from run to run

    Arvore()
    {
        // Each upload gets the same immediate answer from this process, so no outside network
        // enters the times.
        server.setHandler([](const testsupport::RecordedRequest &) { return testsupport::HttpReply::json(200, "{\"msg\":\"100\"}"); });
        const QString raiz = dir.file(QStringLiteral("xml"));
        parametros.ini = dir.file(QStringLiteral("Brimsel.ini"));
        parametros.url = server.baseUrl() + u'/';
        parametros.key = QStringLiteral("BENCHMK");
        parametros.banco = {QStringLiteral("SQLite"), {}, {}, dir.file(QStringLiteral("Brimsel.db")), {}, {}};
        // The run receives the ini's path in `parametros`, not the folder, so the tree's root has
        // to be written here before the first run.
        base::IniFile(parametros.ini).writeString(QStringLiteral("DATA"), QStringLiteral("nfenfce_upload_xml_1"), raiz);
        log = std::make_unique<docsync::TLog>(dir.file(QStringLiteral("LOG")));

        db::Connection store(db::driver::createSqliteSession());
        store.params().database = parametros.banco.database;
        store.execSQL(QStringLiteral("create table arquivos (path varchar(100) not null, hash char(40) not null)"));
        store.execSQL(QStringLiteral("create index arquivos_path_hash on arquivos (path, hash)"));
        int n = 0;
        for (int p = 0; p < kPastas; ++p) {
            // Fifty folders to a year: p = 0 gives xml/2020/000 and p = 199 gives xml/2023/199.
            const QString pasta = raiz + QStringLiteral("/%1/%2").arg(2020 + p / 50).arg(p, 3, 10, QLatin1Char('0'));
            QDir().mkpath(pasta);
            // n runs on across folders while f restarts, which keeps file names and contents
            // distinct over the whole tree.
            for (int f = 0; f < kPorPasta; ++f, ++n) {
                const QByteArray bytes = documento(n);
                const QString caminho = pasta + QStringLiteral("/%1-nfe.xml").arg(n, 44, 10, QLatin1Char('0'));
                QFile file(caminho);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    throw std::runtime_error("cannot write the tree");
                const QString hash = docsync::HashArquivo(bytes);
                // The divisor is 20,000 / 100 = 200, so files 7, 207, 407 up to 19,907 are held
                // back: exactly 100, spread over the tree. kNovos must divide the file count
                // evenly for that to hold.
                if (n % (kPastas * kPorPasta / kNovos) == 7) {
                    novos.append(hash);
                    arquivosNovos.append(caminho);
                } else
                    store.execSQL(QStringLiteral("insert into arquivos (path, hash) values ('api/docs/nfenfce/upload', :h)"),
                                  {{QStringLiteral("h"), hash}});
            }
        }
        // The inserts share one transaction, and a run opens the store through its own connection,
        // so they must be committed first.
        store.commit();
    }

    QString raiz() const { return dir.file(QStringLiteral("xml")); }

    // Takes the new files out of the store again and writes them anew, as files that arrived
    // since the last run: the next run reads and sends them.
    void chegaramNovos()
    {
        db::Connection store(db::driver::createSqliteSession());
        store.params().database = parametros.banco.database;
        // On the first call nothing may match, which does no harm. The saved hashes stay valid
        // because the files are rewritten with the same bytes.
        for (const QString &h : novos)
            store.execSQL(QStringLiteral("delete from arquivos where hash = :h"), {{QStringLiteral("h"), h}});
        store.commit();
        for (const QString &c : arquivosNovos) {
            QFile f(c);
            // ReadWrite keeps the content, where WriteOnly would truncate the file before it is
            // read. After seek(0) the same bytes go over the old ones, so only the file's
            // modification time changes.
            f.open(QIODevice::ReadWrite);
            const QByteArray bytes = f.readAll();
            f.seek(0);
            f.write(bytes);
        }
    }

    // A run of the program; `comCache`: a later run, which keeps what earlier runs read.
    void executar(bool comCache)
    {
        docsync::TProcessa processa(parametros, *log);
        // A run without the cache gets an empty one of its own, and the shared `cache` is neither
        // read nor filled by it.
        docsync::CacheHash vazio;
        processa.cache = comCache ? &cache : &vazio;
        processa.Execute();
    }
};

Arvore &arvore()
{
    // Built on the first call, which each benchmark makes before its timed loop, so writing 20,000
    // files is not measured.
    static Arvore a;
    return a;
}

// arg 0: the first run after the program's start (nothing read before); 1: a later run.
void BM_SyncHundredNew(benchmark::State &state)
{
    Arvore &a = arvore();
    // Untimed warm-up: it fills the shared cache, so that the runs with arg 1 really are later
    // runs, even when this benchmark is run alone.
    a.executar(true);
    for (auto _ : state) {
        // Putting the files back is preparation and stays out of the measured time.
        state.PauseTiming();
        a.chegaramNovos();
        state.ResumeTiming();
        a.executar(state.range(0) != 0);
    }
    state.counters["files"] = kPastas * kPorPasta;
    state.counters["new"] = kNovos;
}
BENCHMARK(BM_SyncHundredNew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Nothing is reset between iterations. The first, untimed run deals with the hundred new files, so
// the timed ones find none.
void BM_SyncNothingNew(benchmark::State &state)
{
    Arvore &a = arvore();
    a.executar(true); // everything recorded and read once
    for (auto _ : state)
        a.executar(state.range(0) != 0);
}
BENCHMARK(BM_SyncNothingNew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parts of a run.
void BM_PartWalk(benchmark::State &state)
{
    Arvore &a = arvore();
    for (auto _ : state) {
        int n = 0;
        docsync::percorrerPasta(a.raiz(), [&](const QString &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PartWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Set against BM_PartWalk, the extra time is the cost of reading and hashing the 20,000 files.
void BM_PartWalkReadHash(benchmark::State &state)
{
    Arvore &a = arvore();
    for (auto _ : state)
        docsync::percorrerPasta(a.raiz(), [&](const QString &c) { benchmark::DoNotOptimize(docsync::HashArquivo(docsync::lerArquivo(c))); });
}
BENCHMARK(BM_PartWalkReadHash)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PartWalkCachedHash(benchmark::State &state)
{
    Arvore &a = arvore();
    // A cache local to this benchmark, filled by one untimed walk, so the loop measures hashes
    // asked for a second time, whatever ran before.
    docsync::CacheHash cache;
    QByteArray conteudo;
    bool lido = false;
    docsync::percorrerPasta(a.raiz(), [&](const QString &c) { cache.hash(c, conteudo, lido); });
    for (auto _ : state)
        docsync::percorrerPasta(a.raiz(), [&](const QString &c) { benchmark::DoNotOptimize(cache.hash(c, conteudo, lido)); });
}
BENCHMARK(BM_PartWalkCachedHash)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PartStoreLookups(benchmark::State &state)
{
    Arvore &a = arvore();
    // The hashes are computed before the loop, which leaves file reading out of the lookup times.
    QStringList hashes;
    docsync::percorrerPasta(a.raiz(), [&](const QString &c) { hashes.append(docsync::HashArquivo(docsync::lerArquivo(c))); });
    for (auto _ : state) {
        // A new object per iteration, as in a real run, so its construction is part of the time.
        docsync::TProcessa processa(a.parametros, *a.log);
        for (const QString &h : hashes)
            benchmark::DoNotOptimize(processa.ArquivoJaEnviado(h, 0));
    }
    state.counters["lookups"] = double(hashes.size());
}
BENCHMARK(BM_PartStoreLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

// Works on documents in memory, as many as a sync finds new, and needs neither the tree nor the
// store.
void BM_PartXmlCheckOfHundred(benchmark::State &state)
{
    std::vector<QByteArray> docs;
    for (int i = 0; i < kNovos; ++i)
        docs.push_back(documento(i));
    for (auto _ : state)
        for (const QByteArray &d : docs)
            benchmark::DoNotOptimize(docsync::ValidarXML(d));
}
BENCHMARK(BM_PartXmlCheckOfHundred)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
