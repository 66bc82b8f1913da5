// Speed of signing an NF-e and validating it against nfe_v4.00.xsd in process, for documents of
// 1, 50 and 500 items, beside the same work done by the command-line tools (xmlsec1 --sign and
// xmllint --schema, one process per file as a script would run them) and their start alone.
#include "platform/base/Paths.h"
#include "platform/security/Certificate.h"
#include "platform/security/SchemaValidator.h"
#include "platform/security/XmlSignature.h"
#include "support/TestCertificateAuthority.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>

namespace {

// The same password goes to the issuing of the PKCS#12, to its opening in process and to xmlsec1's
// --pwd.
const QString kSenha = QStringLiteral("bench-senha");
const QString kSchema = QStringLiteral("nfe-pl010/nfe_v4.00.xsd");

QString repositorio() { return QStringLiteral(RIDA_SOURCE_DIR); }

// Throws instead of returning an empty array, so that a missing sample or document can't end up
// being measured as an empty one.
QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void gravaArquivo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too, since a cut document would reach the command-line
    // tools.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// An unsigned NFe of `itens` items: the first item of a published sample repeated, renumbered.
QByteArray nfeComItens(int itens)
{
    const QString amostra = QString::fromUtf8(leArquivo(
        repositorio() + QStringLiteral("/tests/data/fiscal-samples/nfe/35180834128745000152550010000476861118934859-nfe.xml")));
    // The trailing space makes the search match the element with its attributes, and the 6 is the
    // length of "</NFe>", so the cut includes the closing tag. Whatever surrounds the NFe in the
    // sample is dropped.
    const qsizetype inicio = amostra.indexOf(QStringLiteral("<NFe "));
    const qsizetype fim = amostra.indexOf(QStringLiteral("</NFe>")) + 6;
    QString nfe = amostra.mid(inicio, fim - inicio);
    // The sample's own signature goes, because the items change below and signXml signs the result
    // afresh. The dot has to match line breaks too, or a signature spread over lines would stay.
    nfe.remove(QRegularExpression(QStringLiteral("<Signature .*?</Signature>"),
                                  QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression det(QStringLiteral("<det nItem=\"\\d+\">.*?</det>\\s*"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch primeiro = det.match(nfe);
    // The position of the first item stays valid after the removal, as everything removed lies at
    // or after it. The match keeps its own copy of the text, so captured() still gives the first
    // item once nfe has changed.
    const qsizetype onde = primeiro.capturedStart();
    nfe.remove(det);
    QString itensTexto;
    // Each copy differs only in nItem, which runs from 1 to `itens`. The totals stay those of the
    // sample: the schema checks structure and formats, not sums.
    for (int i = 1; i <= itens; ++i)
        itensTexto += QString(primeiro.captured()).replace(QRegularExpression(QStringLiteral("nItem=\"\\d+\"")),
                                                           QStringLiteral("nItem=\"%1\"").arg(i));
    nfe.insert(onde, itensTexto);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").toUtf8() + nfe.toUtf8();
}

// Everything the benchmarks share, made once: the A1, the documents, their files for the tools.
struct Ambiente {
    QTemporaryDir pasta;
    QByteArray pfx;
    std::unique_ptr<security::Certificate> a1;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    // The three maps are keyed by the item count: 1, 50 and 500. The benchmarks read them with
    // at(), which throws for another key, so a new Arg needs its count in the constructor's loop
    // as well.
    std::map<int, QByteArray> documentos;
    std::map<int, QString> modelos;   // with an empty Signature, as xmlsec1 --sign takes them
    std::map<int, QString> assinados; // for xmllint
    // Time of the first schemaErrors call in the process, reported as cold_schema_ms beside the
    // repeated validations.
    double esquemaFrioMs = 0;

    Ambiente()
    {
        // Set before the first use of the schema and held for as long as the shared data lives.
        programa = std::make_unique<base::ProgramFolderOverride>(QStringLiteral(RIDA_BENCH_BIN_DIR));
        pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, kSenha);
        a1 = std::make_unique<security::Certificate>(security::Certificate::fromPkcs12(pfx, kSenha));
        gravaArquivo(pasta.filePath(QStringLiteral("a1.pfx")), pfx);
        for (int itens : {1, 50, 500}) {
            const QByteArray xml = nfeComItens(itens);
            documentos[itens] = xml;
            const QByteArray assinado = security::signXml(xml, QStringLiteral("infNFe"), *a1).xml;
            // This must be the first validation in the process to count as cold. It is, because 1
            // comes first in the list and each benchmark that validates calls ambiente()
            // beforehand; reordering the sizes would time a warm call.
            if (itens == 1) {
                QElapsedTimer frio;
                frio.start();
                security::schemaErrors(assinado, kSchema);
                esquemaFrioMs = double(frio.nsecsElapsed()) / 1e6;
            }
            // Every size is checked before anything is timed, so an invalid document stops the run
            // instead of giving a misleading speed.
            const QStringList erros = security::schemaErrors(assinado, kSchema);
            if (!erros.isEmpty())
                throw std::runtime_error("benchmark document is not schema-valid: " + erros.first().toStdString());
            // The template for xmlsec1 is the signed document with three values emptied, as in
            // <DigestValue></DigestValue>. The rest of the signature stays, so the tool works with
            // the same algorithms and reference as the in-process signing.
            QString modelo = QString::fromUtf8(assinado);
            for (const char *valor : {"DigestValue", "SignatureValue", "X509Certificate"})
                modelo.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(valor))),
                               QStringLiteral("<%1></%1>").arg(QLatin1String(valor)));
            modelos[itens] = pasta.filePath(QStringLiteral("modelo-%1.xml").arg(itens));
            gravaArquivo(modelos[itens], modelo.toUtf8());
            assinados[itens] = pasta.filePath(QStringLiteral("assinado-%1.xml").arg(itens));
            gravaArquivo(assinados[itens], assinado);
        }
    }
};

// Built on the first call and kept until the program exits. The library may call a benchmark
// function several times to settle its iteration count, and the static keeps the documents from
// being made again; each benchmark calls this before its loop, so the building is not timed.
Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void BM_SignAndValidateInProcess(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QByteArray &xml = a.documentos.at(int(state.range(0)));
    for (auto _ : state) {
        const security::SignedXml assinado = security::signXml(xml, QStringLiteral("infNFe"), *a.a1);
        if (!security::schemaErrors(assinado.xml, kSchema).isEmpty())
            state.SkipWithError("schema errors");
    }
    // Iterations divided by wall-clock time, because of UseRealTime below. The tool benchmarks use
    // it too: their work happens in child processes, whose CPU time the benchmark's own clock
    // would miss.
    state.counters["docs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cold_schema_ms"] = a.esquemaFrioMs;
    state.SetLabel(QStringLiteral("%1 bytes").arg(xml.size()).toStdString());
}
BENCHMARK(BM_SignAndValidateInProcess)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves apart, to see where the time of a large document goes.
void BM_SignOnly(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QByteArray &xml = a.documentos.at(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(security::signXml(xml, QStringLiteral("infNFe"), *a.a1));
}
BENCHMARK(BM_SignOnly)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ValidateOnly(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Read before the loop, so that only the validation is timed. It takes the signed file, the
    // same input xmllint gets.
    const QByteArray xml = leArquivo(a.assinados.at(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(security::schemaErrors(xml, kSchema));
}
BENCHMARK(BM_ValidateOnly)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One run of a tool; the benchmark stops when it is missing or fails.
bool executa(benchmark::State &state, const QString &programa, const QStringList &argumentos)
{
    // The search of the PATH runs inside the caller's timed loop, so it counts in each run along
    // with the process start.
    const QString caminho = QStandardPaths::findExecutable(programa);
    if (caminho.isEmpty()) {
        state.SkipWithError((programa + QStringLiteral(" is not installed")).toStdString().c_str());
        return false;
    }
    QProcess p;
    p.start(caminho, argumentos);
    // -1 waits without a limit; the default of 30 seconds could cut off a slow run.
    p.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    // The first 200 characters of the tool's error output become the benchmark's message.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        state.SkipWithError(QString::fromUtf8(p.readAllStandardError()).left(200).toStdString().c_str());
        return false;
    }
    return true;
}

void BM_Xmlsec1Sign(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const int itens = int(state.range(0));
    const QString saida = a.pasta.filePath(QStringLiteral("xmlsec-%1.xml").arg(itens));
    // --id-attr tells xmlsec1 that Id on infNFe is an identifier; without a DTD it couldn't
    // resolve the signature's reference to that element. The break is needed because executa only
    // reports the failure and leaves the loop to its caller.
    for (auto _ : state)
        if (!executa(state, QStringLiteral("xmlsec1"),
                     {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), a.pasta.filePath(QStringLiteral("a1.pfx")),
                      QStringLiteral("--pwd"), kSenha, QStringLiteral("--id-attr:Id"),
                      QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), QStringLiteral("--output"), saida,
                      a.modelos.at(itens)}))
            break;
    state.counters["docs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// A fixed 30 runs, so the library doesn't repeat whole process starts to find an iteration count.
BENCHMARK(BM_Xmlsec1Sign)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_XmllintSchema(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const int itens = int(state.range(0));
    // xmllint needs a real file path, while schemaErrors takes the relative name; both start from
    // kSchema.
    const QString esquema = security::schemaPath(kSchema);
    // Every run is a new process that has to parse the schema again, so the nearest in-process
    // counterpart is cold_schema_ms, not the warm validation.
    for (auto _ : state)
        if (!executa(state, QStringLiteral("xmllint"),
                     {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema, a.assinados.at(itens)}))
            break;
    state.counters["docs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XmllintSchema)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The start of each tool alone: what of its time per file is not signing or validating.
void BM_ToolStart(benchmark::State &state)
{
    // Arg 0 is xmlsec1 and Arg 1 is xmllint; the label tells the two apart in the output.
    const QString programa = state.range(0) == 0 ? QStringLiteral("xmlsec1") : QStringLiteral("xmllint");
    state.SetLabel(programa.toStdString());
    for (auto _ : state)
        if (!executa(state, programa, {QStringLiteral("--version")}))
            break;
}
BENCHMARK(BM_ToolStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace

// No Qt application object is made: waitForFinished() blocks by itself and needs no event loop.
BENCHMARK_MAIN();
