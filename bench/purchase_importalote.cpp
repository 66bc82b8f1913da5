// "Importar Compra em Lote" over a folder of 2,000 signed supplier notes of 30 items: files per
// second of "Processar", beside one run of the tools doing the same work in the same run
// (xmllint --noout --schema over the files, and one isql-fb script with the same look-ups and
// inserts, one commit per file). Goal: within 3x. The signature checks are timed apart.
#include "EsquemaBench.h"
#include "DialogosBench.h"
#include "MainBench.h"

#include "core/Dados.h"
#include "platform/security/XmlSignature.h"
#include "purchase/ImportaCompra.h"
#include "support/TestDatabase.h"
#include "support/purchase/NotaFornecedor.h"

#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Generates signed supplier notes, has the import screen read and store them, and then has xmllint
// and isql-fb do comparable work on the same files and on a copy of the database. The notes and
// the SQL script draw their products from the same formula, so both sides look up and create the
// same goods. The copy is taken before the import, and the tools run only once the import is known
// to have stored every note. Signature checks are timed last, to give a ratio with them and one
// without. The count can be set through the environment; unset, non-numeric, zero or negative
// values give 2,000.
const int kArquivos = qEnvironmentVariableIntValue("RIDA_BENCH_ARQUIVOS") > 0 ? qEnvironmentVariableIntValue("RIDA_BENCH_ARQUIVOS") : 2000; // fewer for a quick look
constexpr int kItens = 30;
constexpr int kProdutosDistintos = 6000; // items repeat across notes, as a supplier's range does

// Results lie between 1 and 6,000. Note 1, item 8 gives 7 + 104 = 111, so product 112, and note
// 14, item 1 gives 98 + 13 = 111, the same product. Within one note the 30 items always differ,
// since their steps of 13 add up to at most 377, below 6,000.
int produtoDoItem(int nota, int item) { return (nota * 7 + item * 13) % kProdutosDistintos + 1; }

purchasetest::NotaFornecedor nota(int numero)
{
    purchasetest::NotaFornecedor n;
    n.numero = numero;
    // Whatever items a new note starts with are dropped, so that it holds exactly kItens.
    n.itens.clear();
    for (int i = 1; i <= kItens; ++i) {
        purchasetest::ItemNota item;
        item.cProd = QStringLiteral("F%1").arg(produtoDoItem(numero, i));
        item.xProd = QStringLiteral("PRODUTO DO FORNECEDOR %1").arg(produtoDoItem(numero, i));
        item.qCom = QStringLiteral("2.0000");
        item.vUnCom = QStringLiteral("1.50");
        // This is qCom times vUnCom, 2 * 1.50; thirty such items make the 90 that the script
        // writes as the purchase's total.
        item.vProd = QStringLiteral("3.00");
        item.vICMS = QStringLiteral("0.54");
        n.itens << item;
    }
    return n;
}

// The same look-ups and inserts as "Processar", as isql-fb runs them: per file the supplier, the
// duplicate key, the header, and per item the product look-up (and its insert when new) and the
// item; one commit per file.
QString scriptIsql()
{
    QString s = QStringLiteral("set list off;\nset heading off;\n");
    // Products already inserted by the script, which is written out in full before isql-fb runs
    // and so cannot branch on what a look-up finds. Over 2,000 notes there are 60,000 look-ups but
    // at most 6,000 inserts.
    QSet<int> criados;
    int idItem = 0;
    for (int f = 1; f <= kArquivos; ++f) {
        const QString chave = purchasetest::chave(nota(f));
        // The file's number f serves as both purchase ID and note number, so the database must
        // hold no purchases when the script starts.
        s += QStringLiteral("select first 1 CODIGO, UF from PESSOA where CNPJ = '34.128.745/0001-52';\n"
                            "select first 1 ID from COMPRA where CHAVE = '%1';\n"
                            "insert into COMPRA (ID, EMPRESA, FORNECEDOR, STATUS, DTENTRADA, DTEMISSAO, NR_NOTA, SERIE, MODELO, "
                            "CHAVE, SUBTOTAL, TOTAL, GERA_CP, GERA_ES, AJUSTA_PC, AJUSTA_PV, EHFISCAL, LEUXML) values (%2, 1, 50, "
                            "'F', '2025-12-10', '2025-12-10', '%2', '1', '55', '%1', 90, 90, 'N', 'N', 'N', 'N', 'S', 'S');\n")
                 .arg(chave)
                 .arg(f);
        for (int i = 1; i <= kItens; ++i) {
            const int p = produtoDoItem(f, i);
            s += QStringLiteral("select first 1 CODIGO from PRODUTO where upper(REMOVE_ACENTOS(DESCRICAO)) = "
                                "'PRODUTO DO FORNECEDOR %1' order by CODIGO;\n")
                     .arg(p);
            if (!criados.contains(p)) {
                criados.insert(p);
                s += QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, TIPO, DESCRICAO, CODBARRA, UNIDADE, NCM, PR_VENDA, PR_CUSTO, "
                                    "GRUPO, QTD_MIN, QTD_ATUAL, ATIVO, EFISCAL, DT_CADASTRO, ULT_COMPRA, ULT_COMPRA_ANTERIOR, MARGEM, "
                                    "PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (%1, 1, '00-MERCADORIA "
                                    "PARA REVENDA', 'PRODUTO DO FORNECEDOR %1', 'SEM GTIN', 'UN', '19041000', 1.5, 1.5, 1, 1, 0, 'S', "
                                    "'S', '2025-12-10', 0, 0, 0, 0, 0, 0, 0, 0);\n")
                         .arg(p);
            }
            // Item ids run on across files: note 1 takes 1 to 30 and note 2 starts at 31.
            s += QStringLiteral("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_UNITARIO, VL_ITEM, "
                                "BLOQUEADO, CST_ICM, CFOP) values (%1, %2, 1, %3, %4, 2, 1.5, 3, 'S', '000', '1102');\n")
                     .arg(++idItem)
                     .arg(f)
                     .arg(i)
                     .arg(p);
        }
        s += QStringLiteral("commit;\n");
    }
    return s;
}

double segundos(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// Runs a program to its end with no time limit and returns true only for a normal exit with code
// 0. Text in entrada goes to its standard input, which is then closed so that a reader such as
// isql-fb sees the end and stops. On failure the last 600 bytes of its output are printed.
bool roda(const QString &programa, const QStringList &argumentos, const QString &entrada = {})
{
    QProcess p;
    // The output goes to a file, so that a failure can be read and a long run never fills a pipe.
    QTemporaryDir saida;
    const QString log = saida.filePath(QStringLiteral("saida.txt"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(log);
    p.start(programa, argumentos);
    if (!entrada.isEmpty()) {
        p.write(entrada.toUtf8());
        p.closeWriteChannel();
    }
    const bool ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        std::printf("%s falhou: %s\n", qPrintable(programa), f.readAll().right(600).constData());
    }
    return ok;
}

void BM_ImportaLote2000Notas30Itens(benchmark::State &state)
{
    // The database belongs to this one run, since the import fills it and a second run would meet
    // its own notes.
    testsupport::TestDatabase banco;
    db::Connection &c = banco.connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, UF, CFOP, CST_ICMS, CSOSN) values (1, 'LOJA', 'SP', '5102', '000', '102')"));
    c.execSQL(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                             "DT_CADASTRO) values (1, 50, 'JURÍDICA', 'FORNECEDOR', '34.128.745/0001-52', 'SP', 'N', 'N', 'S', 'N', "
                             "'N', 'N', 'S', '2026-01-02')"));
    c.commit();
    QTemporaryDir pasta;
    // The temporary folder stands in as the program's folder until this object goes out of scope,
    // and the link below puts the schemas inside it. xmllint later reads its schema through the
    // same link.
    base::ProgramFolderOverride programa(pasta.path());
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Schemas"), pasta.filePath(QStringLiteral("Schemas")));
    QDir().mkpath(pasta.filePath(QStringLiteral("lote")));
    QStringList arquivos;
    for (int f = 1; f <= kArquivos; ++f) {
        const QString caminho = pasta.filePath(QStringLiteral("lote/nota-%1.xml").arg(f, 5, 10, QLatin1Char('0')));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(purchasetest::xmlNota(nota(f)));
        arquivos << caminho;
    }
    // The tools get the database as it was before the run.
    const QString copia = pasta.filePath(QStringLiteral("referencia.fdb"));
    // The copy holds the company and supplier 50 but no purchases or products. The script numbers
    // both from 1 itself, so it could not run on the database that the import has filled.
    QFile::copy(banco.path(), copia);

    core::TDados dados;
    dados.Conecta(banco.params());
    dados.idEmpresa = 1;
    dados.idUsuario = 1;
    benchsupport::RespondeSim dialogos;
    // The dialog answers with a single file, yet the check after the run expects every note in the
    // folder to be stored.
    dialogos.arquivo = arquivos.first();
    ui::setDialogs(&dialogos);
    purchase::TfrmImportaCompra tela(dados);
    // Loading the list happens before the loop, so the timed part is Processar alone.
    tela.ImportarTodos();

    double processar = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tela.Processar();
        processar = segundos(t);
    }
    db::Query compras(dados.Conexao);
    compras.setSql(QStringLiteral("select count(*) from COMPRA"));
    compras.open();
    // An empty error list is not enough: the purchases stored must also equal the files written.
    // Otherwise the function returns before the tools run, and no ratio is reported for a partial
    // import.
    if (!tela.Erros.isEmpty() || compras.field(0).asInteger() != kArquivos) {
        std::printf("%lld compras; %s\n", static_cast<long long>(compras.field(0).asInteger()),
                    tela.Erros.value(0).toUtf8().constData());
        state.SkipWithError("the run did not store every note");
        return;
    }

    QElapsedTimer t;
    t.start();
    // All files go to one xmllint process, so its start is paid once and not per note.
    QStringList argumentos{QStringLiteral("--noout"), QStringLiteral("--schema"),
                           pasta.filePath(QStringLiteral("Schemas/nfe-pl010/procNFe_v4.00.xsd"))};
    const bool esquema = roda(QStringLiteral("xmllint"), argumentos + arquivos);
    const double tempoEsquema = segundos(t);
    const QString script = scriptIsql();
    // The clock restarts after the script's text has been built, so that work is not charged to
    // isql-fb. The start of the process and the sending of the text are.
    t.restart();
    const bool isql = roda(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                                       QStringLiteral("SYSDBA"), copia},
                           script);
    const double tempoIsql = segundos(t);
    if (!esquema || !isql) {
        state.SkipWithError("xmllint or isql-fb failed");
        return;
    }
    t.restart();
    for (const QString &caminho : arquivos) {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        // Each file is read again inside this timing, so the figure taken off below includes that
        // reading as well as the check.
        if (!security::verifyXmlSignature(f.readAll(), QStringLiteral("infNFe")).valid) {
            state.SkipWithError("a signature did not verify");
            return;
        }
    }
    const double assinaturas = segundos(t);
    const double ferramentas = tempoEsquema + tempoIsql;
    state.counters["arquivos_por_s"] = kArquivos / processar;
    // The tools check no signature: the run is held against them with its own signature checks,
    // timed apart on the same files, taken out, and whole.
    const double semAssinaturas = std::max(processar - assinaturas, 0.0);
    state.counters["razao"] = semAssinaturas / ferramentas;
    state.counters["razao_com_assinaturas"] = processar / ferramentas;
    std::printf("Importar Compra em Lote, %d notas de %d itens: %.1f arquivos/s (%.2f s); xmllint %.2f s + isql-fb %.2f s = %.2f s; "
                "assinaturas conferidas à parte: %.2f s; razão sem as assinaturas %.2f (meta: até 3), com elas %.2f\n",
                kArquivos, kItens, kArquivos / processar, processar, tempoEsquema, tempoIsql, ferramentas, assinaturas,
                semAssinaturas / ferramentas, processar / ferramentas);
}
// One round only: in a second one Processar would meet the keys it has just stored. Preparing the
// files and running the tools lie outside the loop and do not count in the reported time.
BENCHMARK(BM_ImportaLote2000Notas30Itens)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // There is nothing to release here, because the database and the folder are local to the
    // benchmark and go when it returns.
    return benchsupport::rodaBenchmarks(argc, argv, [] {});
}
