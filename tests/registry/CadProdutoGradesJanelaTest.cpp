// The product screen's tabs with grids, offscreen on a real database: the kit's components typed
// into their grid reprice the kit, the variants added and summed, the price lists written through
// their buttons, the price history shown, and a picture taken from a file stored with the row.
// Each with a screenshot.
#include "ProdutoFixture.h"

#include "registry/CadProduto.h"
#include "registry/ui/CadProdutoForm.h"

#include "core/Dados.h"
#include "platform/ui/Grid.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace registry;
using namespace registryui;

namespace registrytest {
namespace {

// Drives a shown product form the way a user would: tabs are found by their title and grid cells
// by their field name, so the tests don't depend on tab or column positions. The helpers are
// static and work on what they are given; the database, the temporary folder and the scripted
// dialogs come from ProdutoTest.
class GradesJanela : public ProdutoTest {
protected:
    static void mostra(QWidget &w)
    {
        // The key clicks and focus checks further on need a window that is really shown, so this
        // waits for it to be exposed. A failed assertion here ends this helper and marks the test
        // as failed.
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    static int aba(CadProdutoForm &f, const QString &titulo)
    {
        // Hidden tabs still count and keep their index in a QTabWidget, so a tab can be found here
        // and then asked whether it is visible. The title must match exactly, accents included; -1
        // means no such tab.
        for (int i = 0; i < f.PageControl1->count(); ++i)
            if (f.PageControl1->tabText(i) == titulo)
                return i;
        return -1;
    }
    // Types `valor` into the cell of grid row `linha`, column `campo`, as its editor does.
    static bool digita(ui::Grid *g, int linha, const QString &campo, const QVariant &valor)
    {
        // The proxy tells which field a column shows, and the same column number then addresses
        // the model. The result is setData's own, so a value the model refuses gives false, as an
        // unknown field does after its added failure.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->proxy()->columnAt(c)->field == campo)
                return g->model()->setData(g->model()->index(linha, c), valor);
        ADD_FAILURE() << "no column " << campo.toStdString();
        return false;
    }
    static QString celula(ui::Grid *g, int linha, const QString &campo)
    {
        // Reads the display role, so the result is the text the grid shows for the cell rather
        // than the raw value behind it.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->proxy()->columnAt(c)->field == campo)
                return g->model()->index(linha, c).data().toString();
        ADD_FAILURE() << "no column " << campo.toStdString();
        return {};
    }
    // A new row at the end of the grid, by the Insert key.
    static void novaLinha(ui::Grid *g)
    {
        // The grid takes the focus before the key, so whatever held it has already lost it when
        // the row is inserted.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
    }
};

// The kit costs the sum of its components, 2 x 3.50 + 1 x 5.00 = 12.00, and its margin of 25
// percent makes the sale price 12.00 x 1.25 = 15.00. Label, database and screen must all agree
// with that.
TEST_F(GradesJanela, Composition_TypedComponentsRepriceTheKit)
{
    produto(40, QStringLiteral("CESTA BASICA"), {{"COMPOSICAO", "S"}, {"MARGEM", "25"}});
    produto(41, QStringLiteral("OLEO 900ML"), {{"PR_VENDA", "3.5"}});
    produto(42, QStringLiteral("ACUCAR 1KG"), {{"PR_VENDA", "5"}});
    // The logic object is declared before the form built on it, so it is destroyed after the form.
    TFrmCadProduto logica(*dados);
    logica.abre(40);
    CadProdutoForm f(logica);
    mostra(f);
    const int composicao = aba(f, QStringLiteral("Composição"));
    ASSERT_GE(composicao, 0);
    EXPECT_TRUE(f.PageControl1->isTabVisible(composicao));
    EXPECT_FALSE(f.PageControl1->isTabVisible(aba(f, QStringLiteral("Grade")))) << "no variants for this product";
    f.PageControl1->setCurrentIndex(composicao);

    const std::pair<int, int> componentes[] = {{41, 2}, {42, 1}};
    int linha = 0;
    // Each pass adds one row and fills its code, then its quantity. The row count is asserted
    // first because the cells are addressed by row number, and typing makes sense only once that
    // row exists.
    for (const auto &[codigo, qtd] : componentes) {
        novaLinha(f.gridComposicao);
        ASSERT_EQ(f.gridComposicao->model()->rowCount(), linha + 1);
        ASSERT_TRUE(digita(f.gridComposicao, linha, QStringLiteral("ID_PRODUTO"), codigo));
        ASSERT_TRUE(digita(f.gridComposicao, linha, QStringLiteral("QUANTIDADE"), qtd));
        ++linha;
    }
    // The description was never typed: it has to follow from the code 41 entered in the same row.
    EXPECT_EQ(celula(f.gridComposicao, 0, QStringLiteral("DESCRICAO_SL")), QStringLiteral("OLEO 900ML")) << "the component's description";
    EXPECT_EQ(f.lblTotalComposicao->text(), QStringLiteral("Total: 12,00"));
    // No save button is clicked before these reads, so both the component rows and the kit's new
    // cost and price must already have reached the database through the typing alone.
    EXPECT_EQ(isql(QStringLiteral("select PR_CUSTO, PR_VENDA from PRODUTO where CODIGO = 40;")).last(), QStringLiteral("12.00 15.00"));
    EXPECT_EQ(isql(QStringLiteral("select ID_PRODUTO, QUANTIDADE, PRECO, TOTAL from PRODUTO_COMPOSICAO where FK_PRODUTO = 40 order by ID_PRODUTO;")),
              (QStringList{"41 2.000 3.50 7.00", "42 1.000 5.00 5.00"}));
    const QString venda = static_cast<QLineEdit *>(f.controle(QStringLiteral("PR_VENDA")))->text();
    // The box holds Brazilian text with a decimal comma, so it is parsed with that locale and
    // compared as a number, whatever the number of decimals shown.
    EXPECT_EQ(QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(venda), 15.0) << "the screen shows the kit's new price: " << venda.toStdString();
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-composicao"));
}

TEST_F(GradesJanela, Variants_ReadWhenTheTabIsChosen_AddedInUpperCaseAndSummed)
{
    produto(50, QStringLiteral("CAMISETA BASICA"), {{"GRADE", "S"}});
    // The one existing variant has code 7 and quantity 2, which fixes what follows: the next code
    // is 8 and the total starts from 2.
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, QTD, PRECO, PRECO_ATACADO) "
                           "values (7, 50, 'BRANCA', 'P', 2, 30, 25)"));
    TFrmCadProduto logica(*dados);
    logica.abre(50);
    CadProdutoForm f(logica);
    mostra(f);
    const int grade = aba(f, QStringLiteral("Grade"));
    ASSERT_TRUE(f.PageControl1->isTabVisible(grade));
    f.PageControl1->setCurrentIndex(grade);
    ASSERT_EQ(f.gridGrade->model()->rowCount(), 1);

    novaLinha(f.gridGrade);
    ASSERT_EQ(f.gridGrade->model()->rowCount(), 2);
    // The new variant sits at row index 1, below the stored one. Its two prices are left untouched
    // on purpose, since the check below wants them stored as 0.00, and its quantity brings the
    // total to 2 + 3 = 5,000.
    ASSERT_TRUE(digita(f.gridGrade, 1, QStringLiteral("DESCRICAO"), QStringLiteral("azul marinho")));
    ASSERT_TRUE(digita(f.gridGrade, 1, QStringLiteral("QTD"), 3));
    ASSERT_TRUE(digita(f.gridGrade, 1, QStringLiteral("TAMANHO"), QStringLiteral("GG")));
    EXPECT_EQ(isql(QStringLiteral("select CODIGO, DESCRICAO, TAMANHO, QTD, PRECO, PRECO_ATACADO from PRODUTO_GRADE where FK_PRODUTO = 50 order by CODIGO;")),
              (QStringList{"7 BRANCA P 2.000 30.00 25.00", "8 AZUL MARINHO GG 3.000 0.00 0.00"}))
        << "the next code of the table, the description in upper case, prices 0";
    EXPECT_EQ(f.lblTotalGrade->text(), QStringLiteral("Total: 5,000"));

    // Another terminal's variant shows when the tab is chosen again.
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (20, 50, 'PRETA', 1)"));
    // Choosing the tab that is already current emits no change signal, so the test has to leave
    // for the first tab and return before the variants are read again. The row of quantity 1 then
    // makes the total 6,000.
    f.PageControl1->setCurrentIndex(0);
    f.PageControl1->setCurrentIndex(grade);
    EXPECT_EQ(f.gridGrade->model()->rowCount(), 3);
    EXPECT_EQ(f.lblTotalGrade->text(), QStringLiteral("Total: 6,000"));
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-grade"));
}

// Follows one price row through its whole life: refused without a list, inserted, edited and
// deleted. After each step the button states show whether the row is being browsed or edited, and
// the table shows what was written.
TEST_F(GradesJanela, PriceLists_ButtonsFollowTheRow_ListRequiredOnANewRow)
{
    produto(60, QStringLiteral("CERVEJA LATA"), {{"USA_TAB_PRECO", "S"}, {"PR_VENDA", "4.5"}});
    executa(QStringLiteral("insert into TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) values (1, 'ATACADO')"));
    executa(QStringLiteral("insert into TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) values (2, 'FESTAS')"));
    executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, ULTIMO_PRECO, DT_ULTIMO_PRECO, USUARIO) "
                           "values (1, 60, 3.99, '2026-11-02', 'MARIA')"));
    TFrmCadProduto logica(*dados);
    logica.abre(60);
    logica.FormShow();
    CadProdutoForm f(logica);
    mostra(f);
    const int tabela = aba(f, QStringLiteral("Tab. Preço"));
    ASSERT_TRUE(f.PageControl1->isTabVisible(tabela));
    f.PageControl1->setCurrentIndex(tabela);
    // Sums up the five buttons in one string, S for enabled and N for disabled, in the order Novo,
    // Editar, Gravar, Delete, Cancelar. SSNSN thus means that Gravar and Cancelar are off.
    const auto botoes = [&] {
        QString s;
        for (QPushButton *b : {f.btnTabNovo, f.btnTabEditar, f.btnTabGravar, f.btnTabDelete, f.btnTabCancelar})
            s += b->isEnabled() ? QLatin1Char('S') : QLatin1Char('N');
        return s;
    };
    EXPECT_EQ(botoes(), QStringLiteral("SSNSN")) << "browsing: Novo, Editar, Delete";

    f.btnTabNovo->click();
    EXPECT_EQ(botoes(), QStringLiteral("NNSNS")) << "appending: Gravar, Cancelar";
    auto *caixaValor = static_cast<QLineEdit *>(f.edtValorTabela);
    caixaValor->setFocus();
    // Selecting the whole text makes the typed value replace the box's content instead of being
    // added to it.
    caixaValor->selectAll();
    QTest::keyClicks(caixaValor, QStringLiteral("3,90"));
    QTest::keyClick(caixaValor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtFatorTabela);
    QTest::keyClick(f.edtFatorTabela, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.btnTabGravar) << "Enter on the last value goes to Gravar";
    // The message is announced before the click that raises it. The refused Gravar must write
    // nothing and yet keep the typed 3,90, because the second click below stores that value
    // without it being typed again.
    dialogos->expectInformation(QStringLiteral("Selecione uma tabela de preço."));
    f.btnTabGravar->click();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_PRECO_PROD_DETALHE")).toInt(), 0);
    // Setting the index from code doesn't emit activated, which QComboBox keeps for a choice made
    // by the user, so the signal is emitted by hand to let the form react to the choice.
    f.cbTabela->setCurrentIndex(f.cbTabela->findText(QStringLiteral("FESTAS")));
    emit f.cbTabela->activated(f.cbTabela->currentIndex());
    f.btnTabGravar->click();
    EXPECT_EQ(isql(QStringLiteral("select FK_TAB_PRECO, FK_PRODUTO, VALOR, FATOR from TABELA_PRECO_PROD_DETALHE;")),
              QStringList{"2 60 3.90 0.00"});
    EXPECT_EQ(botoes(), QStringLiteral("SSNSN"));
    EXPECT_EQ(celula(f.gridTabPreco, 0, QStringLiteral("TABELA_SL")), QStringLiteral("FESTAS"));

    // The choice left from the insert is replaced by the first entry, so that FESTAS in the check
    // below has to come from the row being edited.
    f.cbTabela->setCurrentIndex(0);
    f.btnTabEditar->click();
    EXPECT_EQ(botoes(), QStringLiteral("NNSNS"));
    EXPECT_EQ(f.cbTabela->currentText(), QStringLiteral("FESTAS")) << "editing shows the row's list";
    caixaValor->selectAll();
    QTest::keyClicks(caixaValor, QStringLiteral("3,79"));
    f.btnTabGravar->click();
    // One line with list 2 and the new value shows that the edit changed the existing row and
    // neither added a second one nor moved it to another list.
    EXPECT_EQ(isql(QStringLiteral("select FK_TAB_PRECO, VALOR from TABELA_PRECO_PROD_DETALHE;")), QStringList{"2 3.79"});

    const int historico = aba(f, QStringLiteral("Ultimos Preços"));
    f.PageControl1->setCurrentIndex(historico);
    ASSERT_EQ(f.gridUltimosPrecos->model()->rowCount(), 1);
    EXPECT_EQ(celula(f.gridUltimosPrecos, 0, QStringLiteral("USUARIO")), QStringLiteral("MARIA"));
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-ultimos-precos"));

    f.PageControl1->setCurrentIndex(tabela);
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-tabela-preco"));
    // The grid holds the single row written above, so deleting it must leave the table empty.
    f.btnTabDelete->click();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_PRECO_PROD_DETALHE")).toInt(), 0);
}

// Tries a file that can't be decoded, then a real picture, and follows the second one from the
// label through the save into the FOTO column and back into a fresh screen.
TEST_F(GradesJanela, Picture_FromAFileStoredWithTheRowAsABitmap)
{
    produto(70, QStringLiteral("CANECA PORCELANA"), {});
    const QString arquivo = pasta.file(QStringLiteral("caneca.jpg"));
    QImage origem(320, 200, QImage::Format_RGB32);
    origem.fill(QColor(200, 30, 30));
    ASSERT_TRUE(origem.save(arquivo, "JPG"));
    const QString texto = pasta.file(QStringLiteral("leia.txt"));
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("nada");
    t.close();

    TFrmCadProduto logica(*dados);
    logica.abre(70);
    CadProdutoForm f(logica);
    mostra(f);
    EXPECT_TRUE(f.imgFoto->pixmap().isNull());
    // A file that is no picture leaves the box as it was.
    dialogos->expect(testsupport::ScriptedDialogs::Kind::OpenFile, texto);
    dialogos->expectWarning(QStringLiteral("não é uma imagem válida"));
    QTest::mouseClick(f.imgFoto, Qt::LeftButton);
    EXPECT_TRUE(f.imgFoto->pixmap().isNull());
    dialogos->expect(testsupport::ScriptedDialogs::Kind::OpenFile, arquivo);
    QTest::mouseClick(f.imgFoto, Qt::LeftButton);
    EXPECT_FALSE(f.imgFoto->pixmap().isNull());
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-foto"));
    f.btnSalvar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The chosen file was a JPEG, while BM opens a BMP file, so this proves a conversion on the
    // way to the database and not a plain copy of the file.
    const QByteArray foto = valor(QStringLiteral("select FOTO from PRODUTO where CODIGO = 70")).toByteArray();
    EXPECT_TRUE(foto.startsWith("BM")) << "stored as a bitmap";

    // A second logic object has none of the first one's state, so its picture must come from the
    // database. The size is compared and not the colours, which JPEG compression may shift
    // slightly.
    TFrmCadProduto outra(*dados);
    outra.abre(70);
    EXPECT_EQ(outra.imagem.size(), QSize(320, 200)) << "the stored picture shows again";
}

} // namespace
} // namespace registrytest
