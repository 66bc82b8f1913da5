// The product list on a real database: the searches of its fields (anywhere in the text or from
// the start, as the company says), the status tabs, the price search with a comma, duplicate and
// the delete that keeps a product with movements, and the stock listing printed to PDF.
#include "ProdutoFixture.h"

#include "registry/Produtos.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace registry;
using core::campo;

namespace registrytest {
namespace {

// Drives the product list screen without its window. SetUp leaves five known products, abre makes
// the screen and runs its opening steps, and procura sets a search and returns the descriptions it
// lists. The screen is held in tela, so procura must come after abre. Settings that a search
// depends on are saved before abre.
class Produtos : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // Empties the table so that the codes and counts the tests expect come only from the rows
        // below.
        executa(QStringLiteral("delete from PRODUTO"));
        // CAFE stands at the start, in the middle and as the beginning of a longer word. 10.5 and
        // 10.49 lie on either side of the price searched, and product 3 has 7891 inside its
        // barcode but not at its start.
        produto(1, QStringLiteral("CAFE 500G"), {{"PR_VENDA", "10.5"}, {"CODBARRA", "7891000100103"}, {"LOCALIZACAO", "A1"}});
        produto(2, QStringLiteral("BISCOITO CAFE"), {{"PR_VENDA", "10.49"}, {"CODBARRA", "7896000000017"}});
        produto(3, QStringLiteral("CAFETEIRA"), {{"PR_VENDA", "89.9"}, {"ATIVO", "N"}, {"CODBARRA", "1237891000000"}});
        produto(4, QStringLiteral("ARROZ"), {{"PR_VENDA", "25"}});
        // The same word in company 2: it must stay out of the lists, yet its code counts when the
        // next one is chosen.
        produto(5, QStringLiteral("CAFE DE OUTRA LOJA"), {}, 2);
        direitoTela(QStringLiteral("MnProdutos"), QStringLiteral("SSSS"));
    }
    TfrmProdutos &abre()
    {
        // The new screen is built before the old one is released, so abre can be called again
        // within a test.
        tela = std::make_unique<TfrmProdutos>(*dados);
        tela->FormCreate();
        tela->FormShow();
        // Answers yes in place of a supervisor. It is set after FormShow, so it does not cover the
        // opening steps.
        tela->aprovaSupervisor = [] { return true; };
        return *tela;
    }
    // Writes the fields that localiza reads, as typing and choosing a tab would, and keeps the
    // list's order in the result. campoPesquisa is a position in camposPesquisa(), where 3 is the
    // description.
    QStringList procura(int campoPesquisa, const QString &texto, int situacao = TfrmProdutos::Ativos)
    {
        tela->idx = campoPesquisa;
        tela->edtLoc = texto;
        tela->situacao = situacao;
        tela->localiza();
        return coluna(tela->lista(), QStringLiteral("DESCRICAO"));
    }

    std::unique_ptr<TfrmProdutos> tela;
};

TEST_F(Produtos, Search_ByEachFieldAsTheCompanySays)
{
    // One search: porParte is the company's setting, campo the search field's position, and
    // esperado the descriptions in the order they must appear.
    struct Caso {
        const char *nome;
        bool porParte;
        int campo;
        const char *texto;
        int situacao;
        QStringList esperado;
    };
    // With "CAF" from the start only CAFE 500G is active and matches; anywhere in the text adds
    // BISCOITO CAFE. "7891" must not find 1237891000000 even with part search on. "10,5" lists
    // prices from 10.50 up, in price order: 10.50, 25 and 89.90, leaving out 10.49.
    const Caso casos[] = {
        {"description from the start", false, 3, "CAF", TfrmProdutos::Ativos, {"CAFE 500G"}},
        {"description anywhere", true, 3, "CAF", TfrmProdutos::Ativos, {"BISCOITO CAFE", "CAFE 500G"}},
        {"inactive only", true, 3, "CAF", TfrmProdutos::Inativos, {"CAFETEIRA"}},
        {"every status", false, 3, "CAF", TfrmProdutos::Todos, {"CAFE 500G", "CAFETEIRA"}},
        {"barcode never inside", true, 2, "7891", TfrmProdutos::Todos, {"CAFE 500G"}},
        {"price with a comma, by price", false, 5, "10,5", TfrmProdutos::Todos, {"CAFE 500G", "ARROZ", "CAFETEIRA"}},
        {"code", false, 0, "4", TfrmProdutos::Ativos, {"ARROZ"}},
        {"group from the start", true, 4, "GER", TfrmProdutos::Ativos, {"BISCOITO CAFE", "CAFE 500G", "ARROZ"}},
        {"location", false, 8, "A", TfrmProdutos::Ativos, {"CAFE 500G"}},
        {"nothing typed: the company's products by description", false, 3, "", TfrmProdutos::Todos,
         {"ARROZ", "BISCOITO CAFE", "CAFE 500G", "CAFETEIRA"}},
    };
    // The group search goes by the group's description, so the group gets a known name and every
    // product is put in it.
    executa(QStringLiteral("update GRUPO set DESCRICAO = 'GERAL' where CODIGO = 1"));
    executa(QStringLiteral("update PRODUTO set GRUPO = 1"));
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        pesquisaPorParte(k.porParte);
        abre();
        const QStringList achados = procura(k.campo, QString::fromLatin1(k.texto), k.situacao);
        // The products found share one group, so this case compares only how many there are, not
        // their order.
        if (k.campo == 4)
            EXPECT_EQ(achados.size(), k.esperado.size());
        else
            EXPECT_EQ(achados, k.esperado);
    }
}

TEST_F(Produtos, FirstShow_ActiveProductsByDescription)
{
    // No search is made here: the list comes from the opening steps alone.
    TfrmProdutos &t = abre();
    EXPECT_EQ(t.idx, 3);
    EXPECT_EQ(coluna(t.lista(), QStringLiteral("DESCRICAO")), (QStringList{"ARROZ", "BISCOITO CAFE", "CAFE 500G"}));
    EXPECT_TRUE(t.bbNovoVisivel);
    EXPECT_EQ(TfrmProdutos::camposPesquisa().at(t.idx), QStringLiteral("DESCRIÇÃO"));
}

TEST_F(Produtos, Duplicate_NewCodePricesZeroNoBarcodeNorReferenceAndCurrent)
{
    // Gives the original values other than zero and null, so that zeros and nulls in the copy
    // prove they were reset, while the NCM must carry over.
    executa(QStringLiteral("update PRODUTO set PR_CUSTO = 7, QTD_ATUAL = 12, REFERENCIA = 'CF5', NCM = '09012100' where CODIGO = 1"));
    TfrmProdutos &t = abre();
    // duplica works on the list's current row, so the product is located first.
    ASSERT_TRUE(t.lista().locate(QStringLiteral("CODIGO"), 1));
    const int novo = t.duplica();
    EXPECT_EQ(novo, 6) << "the next code over every company's products";
    EXPECT_EQ(t.codigoAtual(), 6) << "the list is on the copy, ready for F3";
    // coalesce turns a null into a visible word, which tells it apart from an empty text in the
    // printed row.
    EXPECT_EQ(isql(QStringLiteral("select DESCRICAO, NCM, PR_CUSTO, PR_VENDA, QTD_ATUAL, coalesce(CODBARRA, 'NULO'), "
                                  "coalesce(REFERENCIA, 'NULO'), EMPRESA from PRODUTO where CODIGO = 6;"))
                  .last(),
              QStringLiteral("CAFE 500G 09012100 0.00 0.00 0.000000 NULO NULO 1"));
}

TEST_F(Produtos, Duplicate_AFailureIsShown)
{
    TfrmProdutos &t = abre();
    // Another terminal removed the product after the list was read: nothing is copied, and the
    // failure is said, not swallowed.
    ASSERT_TRUE(t.lista().locate(QStringLiteral("CODIGO"), 4));
    // The trigger refuses every insert into PRODUTO, which makes the copy fail inside the
    // database. The exception must exist before the trigger that names it.
    executa(QStringLiteral("create exception E_DUPLICA 'copia recusada'"));
    executa(QStringLiteral("create trigger PRODUTO_DUPLICA for PRODUTO before insert as begin exception E_DUPLICA; end"));
    dados->Conexao.commit();
    // The expected message is registered before the call, because the dialog is answered while
    // duplica runs.
    dialogos->expectError(QStringLiteral("copia recusada"));
    // Zero stands for no copy made, and the count below confirms that the five products are
    // unchanged.
    EXPECT_EQ(t.duplica(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from PRODUTO")).toInt(), 5);
    // The trigger goes first, since Firebird does not drop an exception that a trigger still uses.
    executa(QStringLiteral("drop trigger PRODUTO_DUPLICA"));
    executa(QStringLiteral("drop exception E_DUPLICA"));
    dados->Conexao.commit();
}

TEST_F(Produtos, Delete_AProductWithMovementsStaysWithTheExactMessage)
{
    // The sale and the purchase give products 1 and 2 their movements; product 4 has none and can
    // be deleted.
    venda(70, QStringLiteral("F"), 2, QStringLiteral("10.49"));
    compra(71, 1, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("7"));
    TfrmProdutos &t = abre();
    for (int codigo : {1, 2}) {
        SCOPED_TRACE(codigo);
        ASSERT_TRUE(t.lista().locate(QStringLiteral("CODIGO"), codigo));
        // The question is answered yes, so it is the movements that stop the delete, not the user.
        dialogos->expect(Kind::Confirmacao, true);
        dialogos->expectError(QStringLiteral("O produto possui movimentações e não pode ser excluído!\n"));
        EXPECT_FALSE(t.excluiRegistro());
    }
    ASSERT_TRUE(t.lista().locate(QStringLiteral("CODIGO"), 4));
    dialogos->expect(Kind::Confirmacao, true);
    EXPECT_TRUE(t.excluiRegistro());
    EXPECT_EQ(isql(QStringLiteral("select CODIGO from PRODUTO order by CODIGO;")), (QStringList{"1", "2", "3", "5"}));
}

// The listing of the last search with the repository's template, read back from the PDF: its
// title, the search line and the three totals over the stock at price and at cost.
TEST_F(Produtos, Print_ListsTheSearchWithItsThreeTotals)
{
    // Clears every stock and cost so that only products 1 and 4 count. Quantity is 2 + 3 = 5,
    // value 2 x 10.50 + 3 x 25 = 96 and cost 2 x 5 + 3 x 20 = 70. The inactive product 3 would
    // raise the quantity to 12.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 0, PR_CUSTO = 0"));
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 2, PR_CUSTO = 5 where CODIGO = 1"));
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 3, PR_CUSTO = 20 where CODIGO = 4"));
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 7, PR_CUSTO = 50 where CODIGO = 3")); // inactive: not listed
    TfrmProdutos &t = abre();
    EXPECT_EQ(t.parametroRelatorio(), QStringLiteral(" | SITUAÇÃO:Ativos | ORDENADO: Descrição"));
    // QFile::copy does not create folders, so the template's folder is made first.
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelEstoque.fr3"), QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelEstoque.fr3"))));
    report::Engine relatorio;
    t.preparaRelatorioEstoque(relatorio);
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    EXPECT_EQ(t.qryRelatorio.recordCount(), 3);
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("estoque.pdf"));
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("registry/listagem-produtos.pdf"), pdf);
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns of a row on
    // one line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"LISTAGEM DE PRODUTOS", "SITUAÇÃO:Ativos", "CAFE 500G", "BISCOITO CAFE", "ARROZ", "QTD. TOTAL>>>",
                                 "5,000", "VALOR TOTAL>>>", "96,00", "CUSTO COMPRA>>>", "70,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CAFETEIRA")));

    // A search that finds nothing prints nothing.
    t.edtLoc = QStringLiteral("NADA DISSO");
    // Runs the search again, because imprime must find the list already empty to show the message
    // instead of a report.
    t.localiza();
    dialogos->expectInformation(QStringLiteral("Informações não encontradas!"));
    t.imprime();
}

} // namespace
} // namespace registrytest
