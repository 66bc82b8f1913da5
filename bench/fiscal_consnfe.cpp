// The NF-e list's filter (localiza: company, period, status tab, order by number) over 50,000 NF-e
// of one company spread over five months and every status, beside isql-fb running the same select
// on the same database (the goal: within twice its time); and the month close of 500 authorised
// notes (each XML saved and its DANFE written as PDF, the PDF list, the zip), timed once.
#include "AmostraNFeBench.h"
#include "EsquemaBench.h"

#include "core/Dados.h"
#include "fiscal/ConsNFe.h"
#include "fiscal/DmNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

// insereNotas writes rows only in full batches of 10,000, so this must stay a multiple of 10,000:
// 50,000 gives 5 batches, while 55,000 would still store 50,000. The closing's CODIGO values start
// just above it.
constexpr int kNotas = 50000;
constexpr int kNotasDoFechamento = 500;
// The first day of the month the list filter asks for. BM_NFe_IsqlMesmoSelect repeats the period
// as literal dates, so a change here must be made there as well.
const QDate kMes(2026, 3, 1);

// Member order matters, as destruction runs backwards: nfe, which is built on *dados, goes before
// it, the database goes after both, and the temporary folder outlives the program folder override
// that points into it. The clock is fixed first and released last.
struct Ambiente {
    base::ClockOverride relogio{QDateTime(QDate(2026, 6, 4), QTime(10, 11, 12))};
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<testsupport::TestDatabase> banco;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    testsupport::ScriptedDialogs dialogos;
};
// Built by the first benchmark that calls ambiente() and shared by the rest, so its cost stays
// outside every timed loop.
std::unique_ptr<Ambiente> g_ambiente;

// The published sample authorised, renumbered to `numero` with a key of its own (its DANFE and its
// file name follow the key; the signature, not read here, no longer holds).
QString notaAutorizada(const QString &amostra, int numero)
{
    // The 7 skips the characters of Id="NFe, leaving the 44 digits of the key.
    const QString antiga = amostra.mid(amostra.indexOf(QStringLiteral("Id=\"NFe")) + 7, 44);
    // The first 25 digits and the 9 after the number are kept, and the 9 digits between them
    // become `numero` padded with zeros: 900001 gives 000900001. That makes 25 + 9 + 9 = 43
    // digits, and the check digit computed from them is the 44th.
    QString chave = antiga.left(25) + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + antiga.mid(34, 9);
    int digito = 0;
    dfe::GerarDigitoChaveNFe(digito, chave);
    chave += QString::number(digito);
    QString xml = amostra;
    // Replaces every occurrence of the old key, not just the Id, so that the places in the
    // document that repeat it still agree.
    xml.replace(antiga, chave);
    xml.replace(QRegularExpression(QStringLiteral("<nNF>\\d+</nNF>")), QStringLiteral("<nNF>%1</nNF>").arg(numero));
    return xml;
}

// Fills NFE_MASTER for the filter benchmarks. It also creates company 1, so it runs before
// insereFechamento, whose notes belong to the same company.
void insereNotas(db::Connection &c)
{
    c.execSQL(QStringLiteral("update or insert into EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) values (1, 'LOJA', "
                             "'LOJA LTDA', '34.128.745/0001-52') matching (CODIGO)"));
    c.commit();
    db::Query q(c);
    // Nine placeholders but eight names, since :D serves both dates. Each row below therefore has
    // eight values, in the order in which the names first appear.
    q.setSql(QStringLiteral("insert into NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, ID_CLIENTE, "
                            "DATA_EMISSAO, DATA_SAIDA, CHAVE, PROTOCOLO, TOTAL, XML) "
                            "values (:C, :N, '1', '55', :S, 1, 1, :D, :D, :CH, :P, :T, :X)"));
    // A stored document of the size an NF-e of a few items has.
    const QString xml = QStringLiteral("<nfeProc>") + QString(3000, QLatin1Char('x')) + QStringLiteral("</nfeProc>");
    // Indexed by i % 10: remainders 0 to 6 give '2', 7 gives '3', 8 gives '1' and 9 gives '5'.
    // March needs i % 5 == 2, so i ends in 2 or 7, and only the 2 has status '2'. The filter for
    // March and status '2' thus has 5,000 of the 50,000 notes to find.
    const char situacoes[] = "2222222315";
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kNotas; ++i) {
        // 27 fixed digits plus the counter padded to 17 make a unique key of 44, with no check
        // digit worked out.
        const QString chave = QStringLiteral("352603341287450001525500100%1").arg(i, 17, 10, QLatin1Char('0'));
        // i % 5 - 2 runs from -2 to 2, which spreads the notes from January to May, and i % 28
        // keeps the day between 1 and 28, so a date stays inside its month. Totals run from 10 to
        // 309.
        linhas.push_back({i, i, QString(QLatin1Char(situacoes[i % 10])), kMes.addMonths(i % 5 - 2).addDays(i % 28),
                          chave, QStringLiteral("1352600%1").arg(i, 8, 10, QLatin1Char('0')),
                          QVariant::fromValue(base::Currency(10 + i % 300)), xml});
        // Sending and committing by batches bounds the memory held, as each row carries about 3 KB
        // of XML. Nothing flushes a partial batch after the loop.
        if (linhas.size() == 10000) {
            q.execBatch(linhas);
            c.commit();
            linhas.clear();
        }
    }
}

// Adds the notes of the closing, with the folders and settings it works with. CODIGO runs from
// 50001 to 50500, after those of insereNotas, and the numbers from 900001 to 900500.
void insereFechamento(Ambiente &a)
{
    db::Connection &c = a.banco->connection();
    QFile f(QStringLiteral(RIDA_SOURCE_DIR "/tests/data/fiscal-samples/nfe/35180834128745000152550010000476861118934859-nfe.xml"));
    // The exception leaves ambiente() before g_ambiente is assigned, so no half-built environment
    // is kept.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("sample not found");
    const QString amostra = QString::fromUtf8(f.readAll());
    db::Query q(c);
    // All are dated 2026-06-02 with status '2'. The other notes end in May, so June holds these
    // 500 and no more.
    q.setSql(QStringLiteral("insert into NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, ID_CLIENTE, "
                            "DATA_EMISSAO, CHAVE, TOTAL, XML) values (:C, :N, '1', '55', '2', 1, 1, '2026-06-02', :CH, 10, :X)"));
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= kNotasDoFechamento; ++i) {
        const QString xml = notaAutorizada(amostra, 900000 + i);
        // The key is read back from the renumbered XML, so the CHAVE column and the document
        // cannot differ.
        linhas.push_back({kNotas + i, 900000 + i, xml.mid(xml.indexOf(QStringLiteral("Id=\"NFe")) + 7, 44), xml});
    }
    q.execBatch(linhas);
    c.commit();
    for (const char *p : {"nfe/enviadas", "nfe/pdf", "nfe/salvar"})
        QDir().mkpath(a.pasta.file(QString::fromLatin1(p)));
    // Points company 1 at the folders just made under the temporary directory. This is committed
    // before ambiente() opens the second connection, the one TdmNFe works through.
    c.execSQL(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, CRYPTLIB, "
                             "HTTPLIB, XMLSIGN, VERSAONFE, SSL_TIPO, PATHENVIADA_NFE, PATHPDF_NFE, PATHSALVARNFE) "
                             "values (1, 'SP', 1, 4, '3', '2', '4', 3, 5, :E, :P, :S) matching (EMPRESA)"),
              {{QStringLiteral("E"), a.pasta.file(QStringLiteral("nfe/enviadas"))},
               {QStringLiteral("P"), a.pasta.file(QStringLiteral("nfe/pdf"))},
               {QStringLiteral("S"), a.pasta.file(QStringLiteral("nfe/salvar"))}});
    c.commit();
    // Symbolic links make the report and schema folders of the bench binaries appear inside the
    // temporary program folder.
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Relatorio"), a.pasta.file(QStringLiteral("Relatorio")));
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Schemas"), a.pasta.file(QStringLiteral("Schemas")));
}

// Returns the shared environment, building it on the first call. Rows go in through the test
// database's own connection and are committed; TDados then connects to the same database with its
// parameters.
Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    a->banco = std::make_unique<testsupport::TestDatabase>();
    benchsupport::aplicaEsquema(a->banco->connection());
    insereNotas(a->banco->connection());
    insereFechamento(*a);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->nfe = std::make_unique<fiscal::TdmNFe>(*a->dados);
    // The pointer stays good after the move below, because moving the unique_ptr does not move the
    // Ambiente it owns.
    ui::setDialogs(&a->dialogos);
    // Assigned last, so an exception in any step above leaves g_ambiente empty and the next call
    // starts again.
    g_ambiente = std::move(a);
    return *g_ambiente;
}

// Times localiza() alone, as the screen is built and its filter set before the loop. The period is
// 2026-03-01 to 2026-03-31: one month ahead, then one day back. The counter shows the rows of the
// last run.
void BM_NFe_FiltroDaLista(benchmark::State &state)
{
    Ambiente &a = ambiente();
    fiscal::TfrmConsNFe tela(*a.dados, *a.nfe);
    tela.DataInicial = kMes;
    tela.DataFinal = kMes.addMonths(1).addDays(-1);
    tela.Aba = 1; // Transmitida
    for (auto _ : state) {
        tela.localiza();
        benchmark::DoNotOptimize(tela.qryNFe.recordCount());
    }
    state.counters["notas"] = tela.qryNFe.recordCount();
}
BENCHMARK(BM_NFe_FiltroDaLista)->Unit(benchmark::kMillisecond)->UseRealTime();

// For a fair comparison this text must follow the filter set in BM_NFe_FiltroDaLista: same
// company, period, status and order. Using the size of the output keeps the call from being
// optimised away.
void BM_NFe_IsqlMesmoSelect(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString sql = QStringLiteral(
        "select m.*, p.RAZAO, p.EMAIL1, case m.SITUACAO when '1' then 'ABERTA' when '2' then 'TRANSMITIDA' "
        "when '3' then 'CANCELADA' when '4' then 'DUPLICIDADE' when '5' then 'INUTILIZADA' when '6' then 'DENEGADA' "
        "when '7' then 'CONTINGÊNCIA' end as VIRTUAL_SITUACAO from NFE_MASTER m left join PESSOA p on p.CODIGO = m.ID_CLIENTE "
        "where m.SITUACAO between '1' and '7' and m.FKEMPRESA = 1 and m.DATA_EMISSAO between '2026-03-01' and '2026-03-31' "
        "and m.SITUACAO = '2' order by m.NUMERO ASC;\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(testsupport::isql(a.banco->path(), sql).size());
}
BENCHMARK(BM_NFe_IsqlMesmoSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

// One iteration is fixed at registration, so the library does not repeat the closing to gather
// time. The expected message is scripted before Gerar() because that call is what raises it.
void BM_NFe_FechamentoDoMes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    fiscal::TfrmConsNFe tela(*a.dados, *a.nfe);
    tela.DataInicial = QDate(2026, 6, 1);
    tela.DataFinal = QDate(2026, 6, 30);
    for (auto _ : state) {
        const fiscal::TfrmConsNFe::FechamentoMes f = tela.AbreFechamento();
        a.dialogos.expectInformation(QStringLiteral("Compactação concluída!"));
        tela.Gerar(f);
        benchmark::DoNotOptimize(tela.Arquivos.size());
    }
    state.counters["notas"] = tela.ProgressoMaximo;
    state.counters["arquivos"] = tela.Arquivos.size();
}
BENCHMARK(BM_NFe_FechamentoDoMes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

// The platform variable must be set before QGuiApplication is built, which reads it, and a value
// given by the user wins.
int main(int argc, char **argv)
{
    // The DANFE and the list are laid out with the fonts of a GUI application, offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the modules and the database while the application object still exists; left to static
    // destruction, they would go after it.
    g_ambiente.reset();
    return 0;
}
