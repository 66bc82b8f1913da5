// The product windows offscreen: the bulk price grid typed into, the product screen's keys and
// tabs, the stock card's totals and the pickers' keys, each with a screenshot.
#include "ProdutoFixture.h"

#include "registry/AjustaPreco.h"
#include "registry/BuscaPreco.h"
#include "registry/CadProduto.h"
#include "registry/Cardex.h"
#include "registry/Grade.h"
#include "registry/Pesquisa.h"
#include "registry/ui/AjustaPrecoForm.h"
#include "registry/ui/CadProdutoForm.h"
#include "registry/ui/CardexForm.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/GrupoForm.h"
#include "registry/ui/SeletoresForm.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace registry;
using namespace registryui;
using base::Currency;

namespace registrytest {
namespace {

// Drives the product windows as a user would, over three seeded products. A test makes a logic
// object on the shared data module, builds the form on it, shows the form with mostra and then
// sends keys, clicks or cell edits. Outcomes are checked in the widgets and, where something is
// saved, by reading the tables back with valor or preco. An expected dialog, or the callback for a
// modal window, has to be registered before the action that raises it. The logic object is
// declared before its form, so the form is destroyed first.
class ProdutoJanelas : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        produto(15, QStringLiteral("DETERGENTE 500ML"), {{"PR_VENDA", "20"}, {"CODBARRA", "7890000000155"}, {"REFERENCIA", "DT500"}});
        // The prices agree with each other: a cost of 8 plus a margin of 50% is 12, so a later
        // refusal comes from the value typed and not from the seed.
        produto(16, QStringLiteral("SABAO EM PO 1KG"), {{"PR_VENDA", "12"}, {"PR_CUSTO", "8"}, {"MARGEM", "50"}, {"PR_CUSTO2", "8"}});
        // Here the cost carries a surcharge: 1.20 plus 10% is 1.32, and 1.32 plus 165.15% is 3.50
        // once rounded.
        produto(17, QStringLiteral("ESPONJA DUPLA FACE"), {{"PR_VENDA", "3.5"}, {"PR_CUSTO", "1.2"}, {"PR_CUSTO2", "1.32"},
                                                            {"PERC_CUSTO", "10"}, {"MARGEM", "165.15"}});
    }
    static void mostra(QWidget &w)
    {
        w.show();
        QApplication::processEvents();
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Types `valor` into the grid's cell of product `codigo`, column `campo`, as its editor does.
    static bool digita(ui::Grid &g, int codigo, const QString &campo, const QVariant &valor)
    {
        QAbstractItemModel *m = g.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            // The row is found by the code shown in the first column, so the lookup holds after a
            // sort; a product filtered out of the list counts as missing.
            if (m->index(r, 0).data().toInt() != codigo)
                continue;
            // The column is found by its field, so moving a column in the grid does not redirect
            // the edit.
            for (int c = 0; c < m->columnCount(); ++c)
                if (g.proxy()->columnAt(c)->field == campo)
                    return m->setData(m->index(r, c), valor);
        }
        // A refused edit returns false as well. The failure recorded here is what tells a missing
        // cell from a rejected value.
        ADD_FAILURE() << "no cell " << campo.toStdString() << " of product " << codigo;
        return false;
    }
    Currency preco(int codigo, const char *coluna)
    {
        // A column name cannot be a bound parameter, so it is put into the text, while the code is
        // bound.
        return dinheiro(valor(QStringLiteral("select %1 from PRODUTO where CODIGO = :C").arg(QLatin1String(coluna)), {{"C", codigo}}));
    }
};

TEST_F(ProdutoJanelas, AjustaPreco_MenuOpensItAndTheGridEditsPrices)
{
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnAjustaPreco"));
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);

    direitoTela(QStringLiteral("MnAjustaPreco"), QStringLiteral("SSSS"));
    TFrmAjustaPreco logica(*dados);
    logica.FormCreate();
    AjustaPrecoForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Ajusta Preço");
    EXPECT_EQ(f.GroupBox1->title(), "F6 | Localizar ");
    QAbstractItemModel *m = f.DBGrid1->model();
    const QStringList titulos{"Código>>", "Referência", "Cód. Barras", "Descrição", "Pr.Compra", "% Custo", "Pr. Custo", "Margem", "Pr.Venda"};
    for (int i = 0; i < titulos.size(); ++i)
        EXPECT_EQ(m->headerData(i, Qt::Horizontal).toString(), titulos.at(i));
    EXPECT_EQ(m->rowCount(), 3);
    // Columns count from 0 in the order of the titles above: 3 is the description, 6 the computed
    // cost price and 4 the purchase price.
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable) << "description is read only";
    EXPECT_FALSE(m->flags(m->index(0, 6)) & Qt::ItemIsEditable) << "cost price is computed";
    EXPECT_TRUE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_EQ(QApplication::focusWidget(), f.edtLoc);

    // The three edits build on one another: 20.00 plus 5% gives a cost price of 21.00, and 21.00
    // plus 40% gives a sale price of 29.40. Both results are read from the table, so the edits
    // must have been stored without a separate save.
    ASSERT_TRUE(digita(*f.DBGrid1, 15, "PR_CUSTO", QStringLiteral("20,00")));
    ASSERT_TRUE(digita(*f.DBGrid1, 15, "PERC_CUSTO", QStringLiteral("5")));
    ASSERT_TRUE(digita(*f.DBGrid1, 15, "MARGEM", QStringLiteral("40")));
    EXPECT_EQ(preco(15, "PR_CUSTO2"), Currency(21));
    EXPECT_EQ(preco(15, "PR_VENDA"), Currency::fromString("29,40"));
    // Product 16 costs 8, so a sale price of 7 is refused with this error. The edit returns false
    // and the stored 12 stays.
    dialogos->expectError(TFrmAjustaPreco::kCompraAcimaDaVenda);
    EXPECT_FALSE(digita(*f.DBGrid1, 16, "PR_VENDA", QStringLiteral("7")));
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency(12));

    // Typing is enough to filter: no Enter is sent before the row count is read.
    QTest::keyClicks(f.edtLoc, QStringLiteral("15"));
    EXPECT_EQ(m->rowCount(), 1);
    testsupport::screenshot(&f, QStringLiteral("registry-AjustaPreco"));
    // Sorting by another title changes the search field too, so the text typed for the old one is
    // cleared and the three rows come back.
    f.DBGrid1->sortByTitle(3);
    EXPECT_EQ(f.GroupBox1->title(), "F6 | Localizar <<Descrição>>");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), ">>Descrição");
    // The caption differs from the one on opening, "Cód. Barras": the space is gone once a sort
    // has rewritten the titles.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Cód.Barras");
    EXPECT_EQ(f.edtLoc->text(), "");
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(ProdutoJanelas, AjustaPreco_WithoutTheEditRightTheGridOnlyShows)
{
    // The right must be in place before the logic object and the form are made, as the grid is
    // checked right after it is shown.
    direitoTela(QStringLiteral("MnAjustaPreco"), QStringLiteral("SNNN"));
    dados->aMenu = QStringLiteral("MnAjustaPreco");
    TFrmAjustaPreco logica(*dados);
    logica.FormCreate();
    AjustaPrecoForm f(logica);
    mostra(f);
    QAbstractItemModel *m = f.DBGrid1->model();
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    // The flag keeps an editor from opening, but code can still call setData, so the model has to
    // refuse the write as well.
    EXPECT_FALSE(m->setData(m->index(0, 4), QStringLiteral("1")));
}

TEST_F(ProdutoJanelas, CadProduto_SaveWithF5AndEscapeAsks)
{
    // Zeroed first, so that the 17 found after the save must come from the save and not from an
    // earlier value.
    dados->vCodProduto = 0;
    TFrmCadProduto logica(*dados);
    logica.abre(17);
    CadProdutoForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Cadastro de Produtos");
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(f.PageControl1->tabText(0), "Impostos");
    EXPECT_EQ(f.PageControl1->tabText(6), "Combustivel");
    // The tab is hidden, not removed: index 6 still answers with its caption, and the other
    // indexes do not move.
    EXPECT_FALSE(f.PageControl1->isTabVisible(6)) << "no fuel tab for a product that is no fuel";
    EXPECT_EQ(QApplication::focusWidget(), f.controle("DESCRICAO"));
    // The cast is unchecked, so the type named must be the one the form builds for that field.
    EXPECT_EQ(static_cast<QLineEdit *>(f.controle("DESCRICAO"))->text(), "ESPONJA DUPLA FACE");
    EXPECT_TRUE(f.lblCadastro->text().startsWith("Este produto foi cadastrado em 02/01/2026"));
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto"));

    auto *combustivel = static_cast<QCheckBox *>(f.controle("COMBUSTIVEL"));
    combustivel->click();
    EXPECT_TRUE(f.PageControl1->isTabVisible(6)) << "checking Combustível shows its tab";
    // Clicked back, so that the save below does not turn the product into a fuel.
    combustivel->click();

    auto *descricao = static_cast<QLineEdit *>(f.controle("DESCRICAO"));
    descricao->setFocus();
    // Selecting the text makes the typing replace it. It is typed in lower case and expected in
    // the table in capitals.
    descricao->selectAll();
    QTest::keyClicks(descricao, QStringLiteral("esponja tripla"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_FALSE(f.isVisible()) << "a save closes the screen";
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 17")).toString(), "ESPONJA TRIPLA");
    EXPECT_EQ(dados->vCodProduto, 17);

    TFrmCadProduto outra(*dados);
    outra.abre(17);
    CadProdutoForm g(outra);
    mostra(g);
    // This change must be lost: the question is answered yes, the form closes, and the table still
    // holds the text of the first save.
    QTest::keyClicks(g.controle("DESCRICAO"), QStringLiteral("X"));
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair do cadastro de produtos?"));
    testsupport::tecla(g, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    // Leaving without saving puts back 0 over the 17 of the save, so the code of an earlier save
    // is not taken for a result of this one.
    EXPECT_EQ(dados->vCodProduto, 0);
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 17")).toString(), "ESPONJA TRIPLA");
}

TEST_F(ProdutoJanelas, CadProduto_NewProductFromTheListWithItsInitialStock)
{
    TFrmCadProduto logica(*dados);
    logica.novo();
    logica.completaNovoDaLista();
    // Group and unit go straight into the record before the form exists; the description, initial
    // stock and price are left for the keyboard.
    core::campo(logica.qryProdutos, "GRUPO").setAsInteger(1);
    core::campo(logica.qryProdutos, "UNIDADE").setAsString(QStringLiteral("UN"));
    // Both flags are set before the form is built, and show in it as a disabled GRADE and a hidden
    // registration label.
    logica.gradeComposicaoHabilitados = false;
    logica.dataCadastroVisivel = false;
    CadProdutoForm f(logica);
    mostra(f);
    EXPECT_FALSE(f.controle("GRADE")->isEnabled());
    EXPECT_TRUE(f.lblRodape->isVisible());
    EXPECT_FALSE(f.lblCadastro->isVisible());
    QTest::keyClicks(f.controle("DESCRICAO"), QStringLiteral("vassoura"));
    auto *inicial = static_cast<QLineEdit *>(f.controle("ESTOQUE_INICIAL"));
    inicial->setFocus();
    inicial->selectAll();
    QTest::keyClicks(inicial, QStringLiteral("5"));
    // Moving the focus away is what makes the form take the initial stock. Without it the current
    // quantity would be read too early.
    f.controle("PESO")->setFocus();
    EXPECT_EQ(static_cast<QLineEdit *>(f.controle("QTD_ATUAL"))->text().toDouble(), 5) << "leaving it shows the stock";
    auto *venda = static_cast<QLineEdit *>(f.controle("PR_VENDA"));
    venda->setFocus();
    venda->selectAll();
    QTest::keyClicks(venda, QStringLiteral("15"));
    testsupport::screenshot(&f, QStringLiteral("registry-CadProduto-novo"));
    f.btnSalvar->click();
    // An ASSERT, since without a save vCodProduto would not be the new product's code and the
    // queries below would read the wrong rows.
    ASSERT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = :C"), {{"C", dados->vCodProduto}}).toString(), "VASSOURA");
    // The initial stock must also leave a row in ACERTA_ESTOQUE with the quantity 5, not just a
    // number on the product.
    EXPECT_EQ(dinheiro(valor(QStringLiteral("select QTD_A from ACERTA_ESTOQUE where FKPRODUTO = :C"), {{"C", dados->vCodProduto}})),
              Currency(5));
}

TEST_F(ProdutoJanelas, CadProduto_F2InTheGroupTakesTheRowChosenThere)
{
    executa(QStringLiteral("insert into GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) values (1, 2, 'LIMPEZA', 'S')"));
    TFrmCadProduto logica(*dados);
    logica.abre(15);
    CadProdutoForm f(logica);
    mostra(f);
    f.controle("GRUPO")->setFocus();
    // Registered before F2 is pressed, because the key returns only after the group screen has
    // closed.
    testsupport::quandoModal<GrupoForm>([this](GrupoForm *g) {
        // The user moves to the row in the group screen's list; the list moves the shared query.
        EXPECT_TRUE(dados->qryGrupo.locate(QStringLiteral("CODIGO"), 2));
        // The query counts its records from 1 and the grid's model its rows from 0.
        const int linha = dados->qryGrupo.recNo() - 1;
        g->DBGrid1->setFocus();
        g->DBGrid1->setCurrentIndex(g->DBGrid1->model()->index(linha, 0));
        QCoreApplication::processEvents();
        // The product screen takes its group from the record this shared query stands on, so the
        // choice in the list must have moved it before the screen closes.
        EXPECT_EQ(core::campo(dados->qryGrupo, "CODIGO").asInteger(), 2);
        g->close();
    });
    testsupport::tecla(f, Qt::Key_F2);
    EXPECT_EQ(core::campo(logica.qryProdutos, "GRUPO").asInteger(), 2);
    EXPECT_EQ(static_cast<QComboBox *>(f.controle("GRUPO"))->currentText(), "LIMPEZA");
    EXPECT_EQ(f.focusWidget(), f.controle("UNIDADE")) << "the next field (the window itself may not be active again offscreen)";
    EXPECT_TRUE(f.controle("GRUPO")->isEnabled());
}

TEST_F(ProdutoJanelas, Cardex_TotalsAndF5)
{
    venda(100, QStringLiteral("F"), 15, QStringLiteral("30"));
    // The note is issued for sale 100 and has the same 30, so the general total must stay at 30
    // and not become 60.
    nfce(200, QStringLiteral("T"), 100, 15, QStringLiteral("30"));
    compra(1, 15, QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("40"));
    TFrmCardex logica(*dados);
    logica.iCodProd = 15;
    CardexForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Histórico de Movimentação");
    EXPECT_EQ(f.lblTitulo->text(), "15");
    EXPECT_EQ(f.lblCompras->text(), "R$ 40,00");
    EXPECT_EQ(f.lblVendas->text(), "R$ 30,00");
    EXPECT_EQ(f.lblNFe->text(), "R$ 0,00");
    EXPECT_EQ(f.lblNFCe->text(), "R$ 30,00");
    EXPECT_EQ(f.lblTotalGeral->text(), "R$ 30,00");
    EXPECT_EQ(f.grdVendas->model()->headerData(2, Qt::Horizontal).toString(), "Cliente");
    testsupport::screenshot(&f, QStringLiteral("registry-Cardex"));
    // A second sale, without a note: 30.00 plus 12.50 is 42.50. F5 is pressed before the labels
    // are read, as the row was written behind the open window.
    venda(101, QStringLiteral("F"), 15, QStringLiteral("12.5"));
    testsupport::tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.lblVendas->text(), "R$ 42,50");
    EXPECT_EQ(f.lblTotalGeral->text(), "R$ 42,50");
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ProdutoJanelas, Pickers_KeysAndChoices)
{
    TFrmBuscaPreco busca(*dados);
    BuscaPrecoForm b(busca);
    mostra(b);
    EXPECT_EQ(b.windowTitle(), "Busca Preço");
    EXPECT_EQ(b.lblProduto->text(), "");
    QTest::keyClicks(b.edtBusca, QStringLiteral("7890000000155"));
    EXPECT_EQ(b.lblProduto->text(), "15 - DETERGENTE 500ML");
    EXPECT_EQ(b.lblPreco->text(), "R$ 20,00");
    testsupport::screenshot(&b, QStringLiteral("registry-BuscaPreco"));
    testsupport::tecla(b, Qt::Key_Escape);
    EXPECT_FALSE(b.isVisible());

    TfrmPesquisa pesquisa(*dados);
    PesquisaForm p(pesquisa);
    mostra(p);
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 3);
    testsupport::tecla(p, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), p.edtDescricao);
    // Only "SABAO EM PO 1KG" matches, so it is the row that Return picks after F8 has moved the
    // focus to the grid.
    QTest::keyClicks(p.edtDescricao, QStringLiteral("sab"));
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 1);
    testsupport::screenshot(&p, QStringLiteral("registry-Pesquisa"));
    testsupport::tecla(p, Qt::Key_F8);
    EXPECT_EQ(QApplication::focusWidget(), p.DBGrid1);
    QTest::keyClick(p.DBGrid1, Qt::Key_Return);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(pesquisa.vCodigo, 16);
    EXPECT_EQ(pesquisa.vDescricao, "SABAO EM PO 1KG");

    TfrmPesquisa nada(*dados);
    PesquisaForm n(nada);
    mostra(n);
    // Leaving with Escape must keep code 0 and an empty description, which is how a caller can
    // tell that nothing was picked.
    testsupport::tecla(n, Qt::Key_Escape);
    EXPECT_EQ(nada.vCodigo, 0);
    EXPECT_EQ(nada.vDescricao, "");

    // The codes run P, M, G while the list shows G, M, P, so a row number cannot pass for a code
    // by accident.
    variante(1, 15, QStringLiteral("P"), 1, QStringLiteral("20"));
    variante(2, 15, QStringLiteral("M"), 1, QStringLiteral("21"));
    variante(3, 15, QStringLiteral("G"), 1, QStringLiteral("22"));
    TFrmGrade grade(*dados);
    grade.abre(15);
    GradeForm g(grade);
    mostra(g);
    QAbstractItemModel *m = g.DBGrid1->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 0).data().toString(), "G");
    EXPECT_EQ(m->index(2, 0).data().toString(), "P");
    testsupport::screenshot(&g, QStringLiteral("registry-Grade"));
    g.DBGrid1->setFocus();
    // Row 1 is the second one, M, whose code is 2.
    g.DBGrid1->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(g.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(grade.idGrade, 2);

    TFrmGrade semEscolha(*dados);
    semEscolha.abre(15);
    GradeForm s(semEscolha);
    mostra(s);
    testsupport::tecla(s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(semEscolha.idGrade, 0);
}

} // namespace
} // namespace registrytest
