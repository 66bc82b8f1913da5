// The main window's listings on a real database with the repository's templates: each menu
// command opens its preview, and each listing printed to PDF and read back with pdftotext holds
// its title and exactly the rows its rule picks (the kits with their components under them).
#include "ProdutoFixture.h"

#include "registry/RelatoriosEstoque.h"
#include "registry/ui/ComandosRegistry.h"

#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Artifacts.h"
#include "support/RecordingReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace registry;

namespace registrytest {
namespace {

// One listing: its menu command, the title to print, the names that must appear (listados) and
// those that must not (fora).
struct Caso {
    const char *item;
    const char *titulo;
    std::vector<const char *> listados;
    std::vector<const char *> fora;
};

// Stock 10 with minimum 2 keeps ARROZ out of the minimum listing; 1 with 5 and -3 with 1 put
// FEIJAO and PILHA in, and only -3 is negative. The composition case must stay last, because the
// commands test reads the last report as the kits' one.
const Caso kCasos[] = {
    {"MnListaSPCCCF", "CLIENTES COM RESTRIÇÃO - SPC/CCF", {"ANA DEVEDORA", "BETO CHEQUE"}, {"CARLA EM DIA", "DIEGO FORNECEDOR"}},
    {"MnEstoqueNegativo", "RELATÓRIO DE ESTOQUE - NEGATIVO", {"PILHA AA"}, {"ARROZ 5KG", "FEIJAO 1KG"}},
    {"MnEstoqueMinimo", "RELATÓRIO DE ESTOQUE - MÍNIMO", {"PILHA AA", "FEIJAO 1KG"}, {"ARROZ 5KG"}},
    {"MnListaConfEstoque", "LISTAGEM - CONFERÊNCIA DE ESTOQUE", {"ARROZ 5KG", "FEIJAO 1KG", "PILHA AA"}, {"VELA INATIVA"}},
    {"MnRelatoriodeEstoqueGrade", "RELATÓRIO DE ESTOQUE - GRADE", {"CAMISETA", "AZUL P", "AZUL G"}, {"ARROZ 5KG"}},
    {"MnRelatoriodeEstoqueComposicao", "RELATÓRIO DE ESTOQUE - COMPOSIÇÃO", {"CESTA BASICA", "ARROZ 5KG", "FEIJAO 1KG"}, {"PILHA AA"}},
};

// Holds the rows from which the listings choose, shared by the PDF cases and the commands test.
// Each product stands for one side of a rule: enough stock, below the minimum, negative, inactive,
// with variants, or a kit.
class ListagensPrincipal : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // Starts from an empty table so that no other product can appear in a listing.
        executa(QStringLiteral("delete from PRODUTO"));
        produto(1, QStringLiteral("ARROZ 5KG"), {{"QTD_ATUAL", "10"}, {"QTD_MIN", "2"}});
        produto(2, QStringLiteral("FEIJAO 1KG"), {{"QTD_ATUAL", "1"}, {"QTD_MIN", "5"}});
        produto(3, QStringLiteral("PILHA AA"), {{"QTD_ATUAL", "-3"}, {"QTD_MIN", "1"}});
        produto(4, QStringLiteral("VELA INATIVA"), {{"QTD_ATUAL", "0"}, {"QTD_MIN", "0"}, {"ATIVO", "N"}});
        produto(5, QStringLiteral("CAMISETA"), {{"QTD_ATUAL", "4"}, {"QTD_MIN", "0"}, {"GRADE", "S"}});
        produto(6, QStringLiteral("CESTA BASICA"), {{"QTD_ATUAL", "2"}, {"QTD_MIN", "0"}, {"COMPOSICAO", "S"}});
        // Both variants belong to product 5, the only one marked GRADE.
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (1, 5, 'AZUL P', 1, 30)"));
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (2, 5, 'AZUL G', 3, 32)"));
        // Kit 6 is made of one unit of product 1 and two of product 2, the two names expected
        // under it.
        executa(QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO, TOTAL) values (6, 1, 1, 25, 25)"));
        executa(QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO, TOTAL) values (6, 2, 2, 8, 16)"));
        // The columns are code, name, client, SPC and CCF. 91 is a client with SPC and 92 has CCF
        // without being marked as a client; both are expected. 93 is a client with no restriction,
        // and 94 has SPC but is not a client; neither is.
        const char *const pessoas[][5] = {{"91", "ANA DEVEDORA", "S", "S", "N"},   {"92", "BETO CHEQUE", "N", "N", "S"},
                                          {"93", "CARLA EM DIA", "S", "N", "N"},   {"94", "DIEGO FORNECEDOR", "N", "S", "N"}};
        for (const auto &p : pessoas)
            executa(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO, SPC, CCF) "
                                   "values (:C, 1, 'FISICA', :R, :CLI, 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02', :SPC, :CCF)"),
                    {{"C", p[0]}, {"R", p[1]}, {"CLI", p[2]}, {"SPC", p[3]}, {"CCF", p[4]}});
    }
};

// Adds the case parameter to the shared data, so the plain tests can use ListagensPrincipal
// without one.
class Relatorios : public ListagensPrincipal, public ::testing::WithParamInterface<Caso> {};

// Follows one listing from menu command to text: copy its template into the test's folder,
// prepare, export, convert the PDF and search the result.
TEST_P(Relatorios, PrintedToPdf_TitleAndTheRowsOfItsRule)
{
    const Caso &caso = GetParam();
    // The template's file name comes from the screen's own table, and it also names the PDF.
    const QString modelo = RelatoriosEstoque::modelo(QString::fromLatin1(caso.item));
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + modelo, QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + modelo)));
    RelatoriosEstoque relatorios(*dados);
    report::Engine relatorio;
    relatorios.prepara(relatorio, QString::fromLatin1(caso.item));
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath(QString(modelo).replace(QStringLiteral(".fr3"), QStringLiteral(".pdf")));
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("registry/") + QFileInfo(pdf).fileName(), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Stops here if pdftotext cannot start or takes over a minute, since there would be no
    // complete text to search.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.titulo))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MERCADINHO BOA VISTA"))) << "the company in the header";
    EXPECT_TRUE(texto.contains(QStringLiteral("ORDERNADO P/ DESCRIÇÃO"))) << texto.toStdString();
    // On failure the name and the whole text are shown, so the missing row can be looked for in
    // the report itself.
    for (const char *nome : caso.listados)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(nome))) << nome << "\n" << texto.toStdString();
    for (const char *nome : caso.fora)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(nome))) << nome << "\n" << texto.toStdString();
}

// The menu item becomes the test's name, so it must be unique and hold only letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Listagens, Relatorios, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.item); });

// The commands: each opens the preview of its template; only the restriction list records its key.
TEST_F(ListagensPrincipal, Commands_OpenThePreviewOfTheirTemplate)
{
    ui::TabelaComandos tabela;
    registryui::registraRelatorios(tabela, *dados);
    // Ties the commands to the cases: a command added without its case fails here.
    EXPECT_EQ(tabela.tamanho(), std::size(kCasos));
    // Made before any command runs, because it records the reports they open for the checks below.
    testsupport::RecordingReports relatorios;
    for (const Caso &caso : kCasos) {
        SCOPED_TRACE(caso.item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(caso.item));
        // Stops before the pointer is used if the command is not registered.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, ui::Abertura::Comando);
        EXPECT_EQ(c->chave, QLatin1String(caso.item) == QLatin1String("MnListaSPCCCF") ? QString::fromLatin1(caso.item) : QString());
        c->abre(ui::telas());
        const testsupport::ReportRecord &r = relatorios.last();
        // Compares only the end, so the folder before the file name does not matter.
        EXPECT_TRUE(r.templateName.endsWith(RelatoriosEstoque::modelo(QString::fromLatin1(caso.item))));
        EXPECT_TRUE(r.actions.contains(QStringLiteral("preview")));
    }
    // The kits' listing hands every kit's components to its detail.
    const testsupport::ReportRecord::Preparation &kits = relatorios.last().last();
    ASSERT_NE(kits.dataset(QStringLiteral("frxDBComposicao_D")), nullptr);
    // One master row, as product 6 is the only kit.
    EXPECT_EQ(kits.dataset(QStringLiteral("frxDBComposicao_M"))->rowCount(), 1);
}

} // namespace
} // namespace registrytest
