// "Buscar XML" on a supplier note of 990 items, half of them with saved links: the seconds from
// the chosen file to the filled item grid, beside one run of the tools that do the same checks
// and writes (xmlsec1 --verify, xmllint --schema, and an isql-fb script reading the same links and
// products and inserting the same staged rows). Goal: within 3x.
#include "IsqlBench.h"
#include "DialogosBench.h"
#include "MainBench.h"
#include "EsquemaBench.h"

#include "core/Dados.h"
#include "purchase/Xml.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"
#include "support/purchase/NotaFornecedor.h"

#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Times the import click on a screen that is already open, then runs the command-line tools once
// on the same note and database and reports the ratio. ambiente() builds the database, the files
// and the screen on its first call and keeps them in g_ambiente, so setup stays outside both
// stopwatches. The note reaches the screen through the registered dialogs object and the XML tools
// as a path argument. kItens sizes the note, the saved links, the script's inserts and the row
// count expected after the click.
constexpr int kItens = 990;

// Members are destroyed in reverse order: the screen goes before the dados it was built on, dados
// before the database it connects to, and the folder override before the folder.
struct Ambiente {
    std::unique_ptr<testsupport::TestDatabase> banco;
    QTemporaryDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<core::TDados> dados;
    std::unique_ptr<purchase::TFrmXml> tela;
    benchsupport::RespondeSim dialogos;
    QString arquivo, ca, script;
};
std::unique_ptr<Ambiente> g_ambiente;

// The fixture's own items are cleared first, so the note holds exactly kItens. The code is padded
// to five digits, item 7 giving FORN-00007, and the saved links and the script must use the same
// format to name the same item.
purchasetest::NotaFornecedor nota()
{
    purchasetest::NotaFornecedor n;
    n.itens.clear();
    for (int i = 1; i <= kItens; ++i) {
        purchasetest::ItemNota item;
        item.cProd = QStringLiteral("FORN-%1").arg(i, 5, 10, QLatin1Char('0'));
        item.xProd = QStringLiteral("PRODUTO DO FORNECEDOR %1").arg(i);
        item.CFOP = i % 3 == 0 ? QStringLiteral("5405") : QStringLiteral("5102");
        item.qCom = QStringLiteral("12.0000");
        item.vUnCom = QStringLiteral("1.2500");
        // The figures agree with each other: 12 x 1.25 = 15.00, and 2.70 is 18% of that.
        item.vProd = QStringLiteral("15.00");
        item.vICMS = QStringLiteral("2.70");
        n.itens << item;
    }
    return n;
}

// The same reads and writes as the import, as one isql-fb script: the saved link and the linked
// product of every item, the units, and the staged rows inserted (then undone).
QString scriptIsql(int fornecedor)
{
    QString s = QStringLiteral("set list off;\n");
    s += QStringLiteral("select x.ID_PRODUTO_LOCAL, x.UN_S, x.QTD_S, x.FK_GRUPO, p.PR_VENDA from XMLPRODUTO x left join PRODUTO p on "
                        "p.CODIGO = x.ID_PRODUTO_LOCAL where x.ID_FORNECEDOR = %1 and x.FKEMPRESA = 1;\n")
             .arg(fornecedor);
    s += QStringLiteral("select CODIGO, CODBARRA, DESCRICAO, PR_VENDA from PRODUTO order by DESCRICAO;\n");
    // The first arg fills each %1 and the second each %2, so i = 1 gives CODIGO 100001, FORN-00001
    // and descriptions ending in 100001.
    for (int i = 1; i <= kItens; ++i)
        s += QStringLiteral("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, ID_PRODUTO_FOR, DESCRICAO_FORNECEDOR, "
                            "DESCRICAO_LOCAL, UND_E, UND_S, REFERENCIA, QUANT_E, EMBALAGEM, QUANT_S, QTD_TOTAL, PRECO_E, PRECO_S, "
                            "VL_ITEM, CFOP_E, CFOP, CODBARRA, CST_E, CST_ICMS, VL_ICMS, FK_GRUPO, CHECAR) values (%1, 99, 1, "
                            "'FORN-%2', 'PRODUTO DO FORNECEDOR %1', 'PRODUTO DO FORNECEDOR %1', 'UN', 'UN', 'FORN-%2', 12, 12, 1, 12, "
                            "1.25, 1.25, 15, '5102', '1102', 'SEM GTIN', '000', '000', 2.70, 0, 'S');\n")
                 .arg(100000 + i)
                 .arg(i, 5, 10, QLatin1Char('0'));
    // The rollback removes the script's rows, so the fixed codes 100001 to 100990 do not stay
    // behind in the database the screen uses.
    s += QStringLiteral("rollback;\n");
    return s;
}

// g_ambiente is assigned last, so an exception halfway leaves it empty and no caller sees a
// half-built environment.
Ambiente &ambiente()
{
    if (g_ambiente)
        return *g_ambiente;
    auto a = std::make_unique<Ambiente>();
    a->banco = std::make_unique<testsupport::TestDatabase>();
    db::Connection &c = a->banco->connection();
    benchsupport::aplicaEsquema(c);
    c.execSQL(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, UF) values (1, 'LOJA', 'SP')"));
    // Code 50 ties three places together: this supplier, ID_FORNECEDOR in the saved links and the
    // argument given to scriptIsql.
    c.execSQL(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                             "DT_CADASTRO) values (1, 50, 'JURÍDICA', 'FORNECEDOR', '34.128.745/0001-52', 'SP', 'N', 'N', 'S', 'N', "
                             "'N', 'N', 'S', '2026-01-02')"));
    // Half of the items linked, every local product in a list of 5,000.
    for (int p = 1; p <= 5000; ++p)
        c.execSQL(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                                 "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                                 "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (:C, 1, :D, 'REVENDA', 1, 'UN', '2026-01-02', 0, "
                                 "0, 1, 0, 2, 0, 0, 0, 0, '19041000', 0, 0, 0)"),
                  {{QStringLiteral("C"), p}, {QStringLiteral("D"), QStringLiteral("PRODUTO LOCAL %1").arg(p)}});
    // Even items only: 495 links, from FORN-00002 to product 2 up to FORN-00990 to product 990,
    // each within the 5,000 products above.
    for (int i = 2; i <= kItens; i += 2)
        c.execSQL(QStringLiteral("insert into XMLPRODUTO (ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_E, UN_S, QTD_E, QTD_S, "
                                 "FK_GRUPO, FKEMPRESA) values (50, :F, :P, 'UN', 'UN', 1, 12, 1, 1)"),
                  {{QStringLiteral("F"), QStringLiteral("FORN-%1").arg(i, 5, 10, QLatin1Char('0'))}, {QStringLiteral("P"), i}});
    // Other connections, such as isql-fb's, see only committed rows, so this must come before they
    // read.
    c.commit();

    a->programa = std::make_unique<base::ProgramFolderOverride>(a->pasta.path());
    QFile::link(QStringLiteral(RIDA_BENCH_BIN_DIR "/Schemas"), a->pasta.filePath(QStringLiteral("Schemas")));
    a->arquivo = a->pasta.filePath(QStringLiteral("nota-990.xml"));
    QFile f(a->arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(purchasetest::xmlNota(nota()));
    f.close();
    a->ca = testsupport::TestCertificateAuthority::instance().writeCaPem(a->pasta.path());
    a->script = scriptIsql(50);
    a->dados = std::make_unique<core::TDados>();
    a->dados->Conecta(a->banco->params());
    a->dados->idEmpresa = 1;
    a->dados->idUsuario = 1;
    a->dialogos.arquivo = a->arquivo;
    // The address stays valid after the move into g_ambiente, since that moves the pointer and not
    // the Ambiente it owns.
    ui::setDialogs(&a->dialogos);
    a->tela = std::make_unique<purchase::TFrmXml>(*a->dados);
    a->tela->FormShow();
    g_ambiente = std::move(a);
    return *g_ambiente;
}

double segundos(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// A program that cannot be started makes waitForFinished return false, so it counts as failed like
// a non-zero exit code. The -1 waits without a time limit.
bool roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// The tools' side, once: signature, schema, and the database's reads and writes.
double referencia(Ambiente &a)
{
    QElapsedTimer t;
    t.start();
    // --id-attr declares Id on infNFe as an XML ID; without it xmlsec1 cannot resolve the
    // signature's reference to that element.
    const bool assinatura = roda(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), a.ca,
                                                              QStringLiteral("--id-attr:Id"), QStringLiteral("infNFe"), a.arquivo});
    const bool esquema = roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                          a.pasta.filePath(QStringLiteral("Schemas/nfe-pl010/procNFe_v4.00.xsd")), a.arquivo});
    QTemporaryDir saida;
    const bool banco = benchsupport::isqlParaArquivo(a.banco->path(), a.script, saida.filePath(QStringLiteral("isql.txt")));
    if (!assinatura || !esquema || !banco)
        return -1;
    return segundos(t);
}

void BM_ImportaNota990ItensMetadeVinculados(benchmark::State &state)
{
    Ambiente &a = ambiente();
    double tela = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        a.tela->cxImportarClick();
        // Overwritten on each pass, so with two iterations the counters carry the second import.
        tela = segundos(t);
        // Checked outside the stopwatch on each pass: a second import that added to the first
        // would show 1,980 rows and stop here.
        if (a.dados->QryXmlDetail.recordCount() != kItens) {
            state.SkipWithError("the grid did not fill");
            return;
        }
    }
    const double ref = referencia(a);
    // Catches the -1 of a failed tool and keeps a zero out of the division below.
    if (ref <= 0) {
        state.SkipWithError("xmlsec1, xmllint or isql-fb failed");
        return;
    }
    state.counters["tela_s"] = tela;
    state.counters["ferramentas_s"] = ref;
    state.counters["razao"] = tela / ref;
    std::printf("Importar XML, %d itens (metade vinculados): tela %.3f s; xmlsec1 + xmllint + isql-fb %.3f s; razão %.2f (meta: até 3)\n",
                kItens, tela, ref, tela / ref);
}
BENCHMARK(BM_ImportaNota990ItensMetadeVinculados)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // g_ambiente is a global: without this callback its screen, database and folder would be
    // destroyed only after main returns.
    return benchsupport::rodaBenchmarks(argc, argv, [] { g_ambiente.reset(); });
}
