// The import window and its dialogs offscreen: captions, the items' colours, the search dialog's
// keys and the variant picker it leads to, with a screenshot of each.
#include "PurchaseFixture.h"

#include "purchase/PesquisaProduto.h"
#include "purchase/ui/XmlForm.h"

#include "core/Dados.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"
#include "registry/ui/SeletoresForm.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace purchasetest {
namespace {

class XmlJanela : public PurchaseTest {
protected:
    // The note has one item for each state the grid must show: BER-01 linked to its own product,
    // MEIA-01 linked to the wrong one, and CAM-01 not linked. Product 700 has two variants, so
    // linking CAM-01 later has to go through the variant picker.
    void SetUp() override
    {
        PurchaseTest::SetUp();
        produto(700, QStringLiteral("CAMISETA BRANCA"), QStringLiteral("7890000000017"), QStringLiteral("S"));
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (91, 700, 'BRANCA P', 0, 39.9)"));
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (92, 700, 'BRANCA M', 0, 39.9)"));
        produto(701, QStringLiteral("BERMUDA JEANS"), QStringLiteral("7890000000024"));
        NotaFornecedor n;
        n.numero = 9051;
        ItemNota certo, errado, livre;
        certo.cProd = QStringLiteral("BER-01");
        certo.xProd = QStringLiteral("BERMUDA JEANS");
        errado.cProd = QStringLiteral("MEIA-01");
        errado.xProd = QStringLiteral("MEIA SOQUETE");
        livre.cProd = QStringLiteral("CAM-01");
        livre.xProd = QStringLiteral("CAMISETA BRANCA");
        n.itens = {certo, errado, livre};
        importa(arquivo(n, QStringLiteral("nota.xml")));
        // CHECAR is written straight to the table for the two linked items, without going through
        // the dataset. CAM-01 keeps what the import gave it. FormShow then reloads the rows.
        executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = 701, CHECAR = 'N' where ID_PRODUTO_FOR = 'BER-01'"));
        executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = 701, CHECAR = 'S' where ID_PRODUTO_FOR = 'MEIA-01'"));
        tela->FormShow();
    }
};

TEST_F(XmlJanela, ShowsTheStagedNoteWithItsColours_AndLinksThroughTheSearchAndTheVariantPicker)
{
    // The window works on the fixture's own screen logic, so what is clicked here can be checked
    // through the same database and dataset.
    purchaseui::XmlForm form(*tela);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Importar XML"));
    EXPECT_TRUE(form.lblNota->text().contains(QStringLiteral("Nota 9051"))) << form.lblNota->text().toStdString();
    EXPECT_TRUE(form.lblNota->text().contains(QStringLiteral("34.128.745/0001-52")));
    // The combo keeps the bare code as its data and shows the code with its description, so the
    // two are checked apart.
    EXPECT_EQ(form.cbCfop->currentData().toString(), QStringLiteral("1102"));
    EXPECT_TRUE(form.cbCfop->currentText().startsWith(QStringLiteral("1102 - COMPRA PARA COMERCIALIZA")));
    QStringList botoes;
    for (QPushButton *b : {form.cxImportar, form.btnMais, form.btnLoc, form.btnCadastrar, form.btnCadastrarTodos, form.btnDesvincular,
                           form.btnDesvincularTodos, form.btnGrupo})
        botoes << b->text();
    EXPECT_EQ(botoes, QStringList({"Buscar XML", "+", "Pesquisar", "Cadastrar", "Cadastrar Todos", "Desvincular", "Desv.Todos", "Grupo"}));
    ui::DatasetModel *modelo = form.grdItens->datasetModel();
    ASSERT_EQ(modelo->rowCount(), 3);
    // The colour is asked of the model, as the grid does when it paints, so no pixels have to be
    // compared.
    const auto cor = [&](int linha) { return modelo->data(modelo->index(linha, 0), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(cor(0), QColor(Qt::blue)) << "linked";
    EXPECT_EQ(cor(1), QColor(Qt::red)) << "a link that looks wrong";
    EXPECT_EQ(cor(2), QColor(Qt::red)) << "unlinked: compared with nothing, it is marked to be checked";
    testsupport::screenshot(&form, QStringLiteral("purchase-Xml"));

    // "Pesquisar" acts on the current row, and the last one is CAM-01, the unlinked shirt.
    dados->QryXmlDetail.last();
    bool pesquisou = false, escolheuGrade = false;
    // The handler is registered before the click because the click doesn't return until the dialog
    // closes. The one for the variant picker is registered inside it, before F2 opens that second
    // dialog. The two flags show that both handlers really ran.
    testsupport::quandoModal<purchaseui::PesquisaProdutoForm>([&](purchaseui::PesquisaProdutoForm *p) {
        pesquisou = true;
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa de Produtos"));
        EXPECT_EQ(p->lblBusca->text(), QStringLiteral("F5 | Localizar <<Descrição>>"));
        EXPECT_EQ(p->edtBusca->text(), QStringLiteral("CAMISETA BRANCA"));
        EXPECT_EQ(p->grdProdutos->datasetModel()->rowCount(), 1);
        testsupport::screenshot(p, QStringLiteral("purchase-PesquisaProduto"));
        testsupport::quandoModal<registryui::GradeForm>([&](registryui::GradeForm *g) {
            escolheuGrade = true;
            EXPECT_EQ(g->windowTitle(), QStringLiteral("Grade de Produto"));
            EXPECT_EQ(g->DBGrid1->datasetModel()->rowCount(), 2);
            testsupport::screenshot(g, QStringLiteral("purchase-GradeEntrada"));
            // The picker starts on BRANCA M, variant 92. One step down reaches BRANCA P, variant
            // 91, and Return takes it, which gives the 700;91 expected below. Taking the first row
            // would give 92.
            testsupport::tecla(*g, Qt::Key_Down);
            testsupport::tecla(*g, Qt::Key_Return);
        });
        // F2 links the product found, and as that product has variants, the picker opens from
        // within this call.
        testsupport::tecla(*p, Qt::Key_F2);
    });
    form.btnLoc->click();
    EXPECT_TRUE(pesquisou);
    EXPECT_TRUE(escolheuGrade);
    EXPECT_EQ(itens(QStringLiteral("coalesce(ID_PRODUTO_LOC, 0) || ';' || coalesce(FK_GRADE_PRODUTO, 0)")).last(), QStringLiteral("700;91"))
        << "the variants are listed by description: BRANCA M, then BRANCA P";

    testsupport::tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Leaving the search with Esc must close it without linking: the last item, which had no product
// before, still reads 0.
TEST_F(XmlJanela, SearchDialog_EscChoosesNothing)
{
    dados->QryXmlDetail.last();
    testsupport::quandoModal<purchaseui::PesquisaProdutoForm>([](purchaseui::PesquisaProdutoForm *p) { testsupport::tecla(*p, Qt::Key_Escape); });
    purchaseui::XmlForm form(*tela);
    form.show();
    form.btnLoc->click();
    EXPECT_EQ(itens(QStringLiteral("coalesce(ID_PRODUTO_LOC, 0)")).last(), QStringLiteral("0"));
}

// SetUp has already staged note 9051 with three items. Importing 333 replaces it, so the header
// shows the new number and the dataset holds a single item.
TEST_F(XmlJanela, OpenedFromTheManifestation_TheLoadedNoteIsStagedWithoutQuestionOrFile)
{
    NotaFornecedor n;
    n.numero = 333;
    const QString caminho = arquivo(n, QStringLiteral("manifestada.xml"));
    purchase::TFrmXml logica(*dados);
    // The flag is set before FormShow, and the note is loaded into the screen's own DAZuNFe before
    // the click. With the flag on, the import takes the note from there; no question or file is
    // queued in the dialogs, as importa() would do.
    logica.JaLeuXml = true;
    logica.FormShow();
    ASSERT_TRUE(logica.DAZuNFe().NotasFiscais().LoadFromFile(caminho));
    logica.cxImportarClick();
    EXPECT_EQ(valor(QStringLiteral("select NOTA_FISCAL from XML_MASTER")).toString(), QStringLiteral("333"));
    EXPECT_EQ(dados->QryXmlDetail.recordCount(), 1);
}

} // namespace
} // namespace purchasetest
