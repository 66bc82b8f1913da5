// The SAT screen's month export of 5,000 receipts, timed by stage: the XML files (beside, in the
// same run, isql-fb selecting the same rows' XML into a file plus a plain write of the same bytes:
// the goal is within twice that), the "Lista SAT.pdf" report and the month's zip.
#include "MainBench.h"
#include "EsquemaBench.h"
#include "IsqlBench.h"

#include "core/Dados.h"
#include "fiscal/DMSat.h"
#include "fiscal/Sat.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Kept a multiple of 1,000, the batch size of insereRecibos, which does not write a partial batch.
constexpr int kRecibos = 5000;
const QDate kMes(2026, 3, 1);

// Declared in order of dependence, since destruction runs backwards: the screen uses sat and
// dados, sat uses dados, and the temporary folder must outlast the override that names it.
struct Ambiente {
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TDMSat> sat;
    std::unique_ptr<fiscal::TfrmSat> tela;
    // UTF-8 size of all the sale and cancellation XMLs stored, added up by insereRecibos and
    // reported as MB by the export benchmark.
    qint64 bytesXml = 0;
};
std::unique_ptr<Ambiente> g_ambiente;

// A device's CF-e of the layout tests, made one of its own by its key.
QByteArray cfeDeExemplo()
{
    QFile f(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/cfe/formas/v008-com-destinatario-completa.xml"));
    // A sample that cannot be opened gives an empty array and no error; each stored XML would then
    // be just its trailing comment.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stores the receipts and adds up their XML size in a.bytesXml. It uses the test database's own
// connection, since a.dados does not exist yet at this point.
void insereRecibos(Ambiente &a)
{
    db::Connection &c = a.banco->connection();
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) values (1, 'LOJA', 'LOJA LTDA', "
                             "'34.128.745/0001-52') matching (CODIGO)"));
    c.commit();
    const QByteArray modelo = cfeDeExemplo();
    db::Query q(c);
    // :N fills both NUMERO and SAT_NUMERO_CFE, so the nine placeholders take eight values per row.
    q.setSql(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, ID_CLIENTE, "
                            "DATA_EMISSAO, CHAVE, SAT_NUMERO_CFE, TOTAL, FK_CAIXA, FK_USUARIO, FK_VENDEDOR, XML, "
                            "XML_CANCELAMENTO) values (:C, :N, '1', '59', :S, 1, 1, :D, :CH, :N, :T, 1, 1, 1, :X, :XC)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kRecibos; ++i) {
        // 31 fixed digits plus the counter padded to 13 make the 44 digits of the key.
        const QString chave = QStringLiteral("3526033412874500015259900004019%1").arg(i, 13, 10, QLatin1Char('0'));
        // The comment added at the end makes each document's text different at no cost in parsing;
        // the key inside the sample itself is left as it was.
        const QString xml = QString::fromUtf8(modelo) + QStringLiteral("<!-- %1 -->").arg(chave);
        // One receipt in fifty was cancelled: its cancellation goes beside its sale.
        const bool cancelado = i % 50 == 0;
        // Adding 900000 keeps the cancellation's key apart from those of the sales: receipt 50 is
        // cancelled by number 900050, while sales stop at 5000. One in fifty gives 100
        // cancellations.
        const QString canc = cancelado ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe Id=\"CFe3526033412874500015259900004019%1\" "
                                                            "chCanc=\"CFe%2\" versao=\"0.08\"><dEmi>20260304</dEmi></infCFe></CFeCanc>")
                                             .arg(i + 900000, 13, 10, QLatin1Char('0'))
                                             .arg(chave)
                                       : QString();
        // Measured after conversion to UTF-8, because QString::size() counts UTF-16 units and
        // would come out short for accented text.
        a.bytesXml += xml.toUtf8().size() + canc.toUtf8().size();
        // A receipt that was not cancelled binds a null QVariant, not an empty string: the
        // reference benchmark tests isNull() to decide whether a cancellation file exists.
        linhas.push_back({i, i, cancelado ? QStringLiteral("C") : QStringLiteral("T"), kMes.addDays(i % 28), chave,
                          QVariant::fromValue(base::Currency(10 + i % 300)), xml, cancelado ? QVariant(canc) : QVariant()});
        // Five batches of 1,000, each with its own commit, so that not all the documents are in
        // memory at once.
        if (linhas.size() == 1000) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

// Builds everything on the first call. The program folder is redirected to the temporary one
// before the modules are created, and the screen's period is set to the whole of March, so the
// benchmarks can call its export steps directly.
Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    // Makes the report folder of the source tree visible inside the temporary program folder
    // through a symbolic link.
    QFile::link(QStringLiteral(RIDA_SOURCE_DIR "/Relatorio"), a->pasta.file(QStringLiteral("Relatorio")));
    a->banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(a->banco->connection());
    insereRecibos(*a);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->sat = std::make_unique<fiscal::TDMSat>(*a->dados);
    a->tela = std::make_unique<fiscal::TfrmSat>(*a->dados, *a->sat);
    a->tela->DataInicial = kMes;
    a->tela->DataFinal = kMes.addMonths(1).addDays(-1);
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// Builds by hand the paths that ExportaRelatorioPDF takes: the zip beside the month's folder, and
// the folder itself with its trailing slash. The first field is left empty.
fiscal::ListaDocumentos::FechamentoMes fechamento(Ambiente &a)
{
    return {QString(), a.tela->PastaMes() + QStringLiteral(".zip"), a.tela->PastaMes() + QStringLiteral("/")};
}

void BM_SatExportacao_Xml(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        a.tela->ExportaXmls();
    // Counts whatever files are in the month's folder after the last run. This benchmark is
    // registered first, so the PDF report has not been written there yet.
    state.counters["arquivos"] = double(QDir(a.tela->PastaMes()).entryList(QDir::Files).size());
    state.counters["MB"] = double(a.bytesXml) / 1e6;
}
BENCHMARK(BM_SatExportacao_Xml)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: the engine's own tool reading the same rows' XML into a file, plus writing the
// same bytes as plain files (one per document, as the export writes them).
void BM_SatExportacao_IsqlMaisGravacao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Has no closing semicolon, because the same text also goes through db::Query below.
    const QString sql = QStringLiteral("select CHAVE, XML, XML_CANCELAMENTO from NFCE_MASTER where SITUACAO in ('T', 'C') "
                                       "and DATA_EMISSAO >= '2026-03-01' and DATA_EMISSAO <= '2026-03-31' and FKEMPRESA = 1 "
                                       "order by SITUACAO, NUMERO");
    const QString pasta = a.pasta.file(QStringLiteral("referencia"));
    QDir().mkpath(pasta);
    // The contents are loaded before the loop so that the timed part writes bytes already in
    // memory. With 5,000 sales and 100 cancellations it holds 5,100 files.
    std::vector<std::pair<QString, QByteArray>> arquivos;
    db::Query q(a.dados->Conexao);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        arquivos.emplace_back(q.fieldByName(QStringLiteral("CHAVE")).asString() + QStringLiteral(".xml"),
                              q.fieldByName(QStringLiteral("XML")).asString().toUtf8());
        // The cancellation is named after the key of the sale, with -can added, so the pair sorts
        // together and neither overwrites the other.
        if (!q.fieldByName(QStringLiteral("XML_CANCELAMENTO")).isNull())
            arquivos.emplace_back(q.fieldByName(QStringLiteral("CHAVE")).asString() + QStringLiteral("-can.xml"),
                                  q.fieldByName(QStringLiteral("XML_CANCELAMENTO")).asString().toUtf8());
    }
    for (auto _ : state) {
        // The time comes back in seconds, the unit of the write time below, so the two can be
        // added.
        const double isql = benchsupport::leituraIsql(a.banco->path(), {sql}, 1);
        QElapsedTimer relogio;
        relogio.start();
        for (const auto &[nome, bytes] : arquivos) {
            // The QFile is local to the loop, so closing each file, with the flush that brings,
            // falls inside the measured time.
            QFile f(pasta + QLatin1Char('/') + nome);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        const double gravacao = double(relogio.nsecsElapsed()) / 1e9;
        // Reports the sum as the time of the iteration, which the library uses only because the
        // benchmark is registered with UseManualTime(). The two counters keep the parts of the
        // last iteration.
        state.SetIterationTime(isql + gravacao);
        state.counters["isql_s"] = isql;
        state.counters["gravacao_s"] = gravacao;
    }
}
BENCHMARK(BM_SatExportacao_IsqlMaisGravacao)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Times the report alone, in a single run. The size is read from the file on disk afterwards, so a
// KB of 0 means that no PDF was found at that path.
void BM_SatExportacao_Pdf(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        a.tela->ExportaRelatorioPDF(fechamento(a));
    state.counters["KB"] = double(QFileInfo(a.tela->PastaMes() + QStringLiteral("/Lista SAT.pdf")).size()) / 1e3;
}
BENCHMARK(BM_SatExportacao_Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SatExportacao_Zip(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // When a benchmark filter runs this one alone, the month's folder is empty or absent and the
    // XMLs are exported first, outside the timing. Any file already there, even just the PDF,
    // skips this step.
    if (QDir(a.tela->PastaMes()).isEmpty())
        a.tela->ExportaXmls();
    for (auto _ : state)
        a.tela->Compacta();
    state.counters["KB"] = double(QFileInfo(a.tela->PastaMes() + QStringLiteral(".zip")).size()) / 1e3;
}
BENCHMARK(BM_SatExportacao_Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// The platform must be chosen before QGuiApplication is built, and a value already in the
// environment is respected. The application object lives until main returns, so it is still there
// while the benchmarks run.
int main(int argc, char **argv)
{
    // The report's PDF draws its text with the application's fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
