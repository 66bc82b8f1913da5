// The order windows offscreen: Del edits the "Problema" text and deletes a line only from the
// grid, "MnServicos" opens the list that fits the company, and screenshots of both editors and
// both lists as a user sees them.
#include "OrdensFixture.h"

#include "orders/CadOS.h"
#include "orders/CadOSRoupa.h"
#include "orders/ConsOS.h"
#include "orders/ConsOSRoupa.h"
#include "orders/ui/CadOSForm.h"
#include "orders/ui/CadOSRoupaForm.h"
#include "orders/ui/ComandosOrders.h"
#include "orders/ui/ConsOSForm.h"
#include "orders/ui/ConsOSRoupaForm.h"

#include "core/DMEstoque.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace orderstest;

namespace {

// The shell's screen host stood in for: the embedded screen is kept, shown as a window.
class TelasGravadas : public ui::Telas {
public:
    // One form is kept for each class name, so asking again shows the existing one. Every request
    // is still added to classes, which makes its last entry the most recently opened screen even
    // when no new form was built.
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *)> &cria) override
    {
        classes << classe;
        if (!telas.contains(classe))
            telas[classe] = cria(nullptr);
        telas[classe]->show();
        return telas[classe];
    }
    // The forms were created without a parent, so this host owns them and deletes them here.
    ~TelasGravadas() override { qDeleteAll(telas); }
    QStringList classes;
    QMap<QString, ui::Form *> telas;
};

// Points the global core::DMEstoque at the fixture's own stock object for the length of a test,
// for the code that reaches it through the global and not through a constructor argument.
class Janelas : public OrdensTest {
protected:
    void SetUp() override
    {
        OrdensTest::SetUp();
        // The global only borrows the pointer, and the fixture keeps ownership. It is set after
        // the base SetUp has done its part.
        core::DMEstoque = estoque.get();
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, so the global does not point at a stock object that
        // the fixture is taking down.
        core::DMEstoque = nullptr;
        OrdensTest::TearDown();
    }
};

TEST_F(Janelas, CadOS_DelInTheProblemTextDeletesNothing_CtrlDelOnTheGridDeletesTheLine)
{
    orders::TfrmCadOS e(*dados, *estoque);
    e.novo(1);
    e.FormShow();
    e.mudaAba(QStringLiteral("P"));
    e.novaLinha();
    e.escolheProduto(1);
    e.linha.qtd = Currency::fromUnits(2);
    // Storing the line takes 2 units of product 1 out of stock. The checks below follow that
    // balance: 8 while the line exists and 10 once it is gone.
    ASSERT_TRUE(e.GravaLinha());
    e.altera(QStringLiteral("PROBLEMA"), QStringLiteral("NAO LIGA"));
    ordersui::CadOSForm janela(e);
    janela.show();
    QApplication::processEvents();
    // The page with the text is brought forward first, because a widget on a hidden page cannot
    // take the keyboard focus.
    janela.pgCabecalho->setCurrentIndex(2);
    janela.mmProblema->setFocus();
    // The cursor position decides the result: from the start, Del turns "NAO LIGA" into "AO LIGA",
    // and Ctrl+Del then removes "AO " and leaves "LIGA".
    janela.mmProblema->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    testsupport::tecla(janela, Qt::Key_Delete);
    testsupport::tecla(janela, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(janela.mmProblema->toPlainText(), QStringLiteral("LIGA")) << "Del and Ctrl+Del edit the text: a letter, then the rest of the word";
    // No question was queued for these two keys, so the line and its stock move must both be
    // untouched: one row, balance 8.
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("1"));
    EXPECT_EQ(saldo(1), Currency::fromUnits(8));
    testsupport::screenshot(&janela, QStringLiteral("orders-CadOS"));

    janela.grdItens->setFocus();
    janela.grdItens->selectRow(0);
    // The same Ctrl+Del now reaches the line because the grid has the focus. The yes is queued
    // first, since the question opens during the key press.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Excluir Item?"));
    testsupport::tecla(janela, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
    // Deleting the line returns its 2 units: 8 + 2 = 10.
    EXPECT_EQ(saldo(1), Currency::fromUnits(10));
}

TEST_F(Janelas, CadOSRoupa_Screenshot)
{
    // The picture is drawn here and saved in the test's own folder, so the test needs no image
    // file from outside. A failed save stops the test, as the later check on the photo would mean
    // nothing.
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    const QString foto = pasta.path() + QStringLiteral("/frente.png");
    ASSERT_TRUE(img.save(foto));
    orders::TfrmCadOS_Roupa e(*dados, *estoque);
    e.novo(1);
    e.altera(QStringLiteral("FK_PRODUTO"), 8);
    e.altera(QStringLiteral("NOME_TIME"), QStringLiteral("ESPORTE CLUBE"));
    e.FormShow();
    e.Gerar(QStringLiteral("3"));
    // The file dialog's answer is queued before AdicionarImagem asks for it. The picture is added
    // before the window is built, so the window has to load it from the logic object.
    dialogos->expect(Kind::OpenFile, foto);
    e.AdicionarImagem();
    ordersui::CadOSRoupaForm janela(e);
    janela.show();
    QApplication::processEvents();
    // Gerar was given "3", and each garment becomes a row of its own.
    EXPECT_EQ(janela.grdItens->model()->rowCount(), 3);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Cadastro de Ordem de Serviço - Descontinuado"));
    testsupport::screenshot(&janela, QStringLiteral("orders-CadOS_Roupa"));
    // The picture is on the second page. The events run again after the switch so that the page is
    // laid out before the photo is read and captured.
    janela.pgPaginas->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(janela.imgFoto->pixmap().isNull()) << "the picture's file is shown";
    testsupport::screenshot(&janela, QStringLiteral("orders-CadOS_Roupa-imagens"));
}

namespace {

// The grid column whose title is `titulo`.
QModelIndex celula(ui::Grid *grade, int linha, const QString &titulo)
{
    // Compares the end of each heading, so a title with something in front of it still matches,
    // and the first match from the left wins. When no column fits, the index is invalid, which a
    // caller must check before reading flags or data from it.
    QAbstractItemModel *m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().endsWith(titulo))
            return m->index(linha, c);
    return {};
}

} // namespace

TEST_F(Janelas, CadOSRoupa_TypedCellsStoreTheLineWithItsStockMove)
{
    orders::TfrmCadOS_Roupa e(*dados, *estoque);
    e.novo(1);
    e.altera(QStringLiteral("FK_PRODUTO"), 8);
    e.FormShow();
    e.Gerar(QStringLiteral("2"));
    ordersui::CadOSRoupaForm janela(e);
    janela.show();
    QApplication::processEvents();
    // Read after Gerar, so whatever the generated lines did to the stock is already in the
    // baseline and the later difference comes from the edits alone.
    const Currency antes = saldo(8);
    // A template whose %1 is the column or expression to read. Ordering by CODIGO and keeping one
    // row picks the oldest line, which is taken to be row 0 of the grid.
    const QString primeira = QStringLiteral("select %1 from OS_DETALHE order by CODIGO rows 1");
    // Pairs what is typed with what must be stored. The two differ where the input is cleaned or
    // converted: " JOÃO " loses its outer spaces and "52,50" with a decimal comma becomes 52.50.
    // The casts fix the number of decimals so that the values can be compared as text.
    struct Caso {
        const char *titulo, *digitado, *coluna, *gravado;
    } casos[] = {
        {"Nome", " JOÃO ", "NOME", "JOÃO"},
        {"Numero", "10", "NUMERO", "10"},
        {"Tam", "GG", "TAMANHO", "GG"},
        {"Detalhe", "MANGA LONGA", "DETALHE", "MANGA LONGA"},
        {"Qtd.", "3", "cast(QTD as numeric(18,0))", "3"},
        {"Preço", "52,50", "cast(PRECO as numeric(18,2))", "52.50"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // The index is looked up again on each pass, because a model index is not meant to be kept
        // across changes to the model and every pass stores a value.
        const QModelIndex i = celula(janela.grdItens, 0, QString::fromUtf8(c.titulo));
        ASSERT_TRUE(i.isValid());
        ASSERT_TRUE(i.flags() & Qt::ItemIsEditable);
        // Writing through the model is what a cell editor does when it closes, so this takes the
        // same path as typing without sending keys.
        ASSERT_TRUE(janela.grdItens->model()->setData(i, QString::fromUtf8(c.digitado)));
        QApplication::processEvents();
        EXPECT_EQ(isqlValor(primeira.arg(QString::fromLatin1(c.coluna))), QString::fromUtf8(c.gravado));
    }
    // Raised from 1 to 3: the product gives the two more garments; the total follows the price.
    EXPECT_EQ(saldo(8), antes - Currency::fromUnits(2));
    // 3 x 52.50 = 157.50, with the quantity and the price each stored by its own edit.
    EXPECT_EQ(isqlValor(primeira.arg(QStringLiteral("cast(TOTAL as numeric(18,2))"))), QStringLiteral("157.50"));

    // The product from the editor's list: its price comes with it.
    const QModelIndex produto = celula(janela.grdItens, 0, QStringLiteral("Descrição"));
    QAbstractItemDelegate *editores = janela.grdItens->itemDelegate();
    // Calls the delegate by hand in the order a view would: create the editor, fill it from the
    // cell, then write the choice back. The unique_ptr deletes the editor before its parent
    // viewport goes away.
    std::unique_ptr<QWidget> editor(editores->createEditor(janela.grdItens->viewport(), QStyleOptionViewItem(), produto));
    auto *lista = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(lista, nullptr);
    editores->setEditorData(lista, produto);
    EXPECT_EQ(lista->currentText(), QStringLiteral("CAMISA TIME"));
    // Finds the entry by its attached data, the product code 4, and not by its text. An absent
    // code would give -1 and leave nothing selected.
    lista->setCurrentIndex(lista->findData(4));
    editores->setModelData(lista, janela.grdItens->model(), produto);
    QApplication::processEvents();
    EXPECT_EQ(isqlValor(primeira.arg(QStringLiteral("FK_PRODUTO"))), QStringLiteral("4"));
    // The 52.50 typed earlier is replaced by the price of the chosen product.
    EXPECT_EQ(isqlValor(primeira.arg(QStringLiteral("cast(PRECO as numeric(18,2))"))), QStringLiteral("30.00"));

    // A quantity that is no number is refused with its message and the line stays.
    dialogos->expectError(QStringLiteral("Quantidade Inválida!"));
    // The result of setData is ignored here; what counts is the queued message and that the
    // database still holds the 3 stored before.
    janela.grdItens->model()->setData(celula(janela.grdItens, 0, QStringLiteral("Qtd.")), QStringLiteral("três"));
    QApplication::processEvents();
    EXPECT_EQ(isqlValor(primeira.arg(QStringLiteral("cast(QTD as numeric(18,0))"))), QStringLiteral("3"));
}

TEST_F(Janelas, MnServicos_OpensTheListThatFitsTheCompany)
{
    // One order in situation A and one in F. Both lists must show the two rows, and the service
    // list adds up 150 + 80 = 230.
    os(1, QStringLiteral("A"), kHoje, {{"TOTAL_GERAL", "150"}});
    os(2, QStringLiteral("F"), kHoje, {{"TOTAL_GERAL", "80"}, {"NOME_TIME", " FC"}});
    // Every right on the screen, so the list shows all its commands.
    dados->aMenu = QStringLiteral("MnServicos");
    signintest::SigninTest::tela(901, QStringLiteral("MnServicos"), QStringLiteral("Ordem de Serviço"), 1, 0);
    direito(1, 901, QStringLiteral("SSSS"));
    ui::TabelaComandos tabela;
    ordersui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnServicos"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
    TelasGravadas telas;
    c->abre(telas);
    ASSERT_EQ(telas.classes, QStringList{QStringLiteral("ordersui::ConsOSForm")});
    // Taking the first entry works only while the map holds one form. Further down the form is
    // fetched by class name, because QMap sorts by key and not by the order of opening.
    auto *servicos = static_cast<ordersui::ConsOSForm *>(telas.telas.first());
    QApplication::processEvents();
    EXPECT_EQ(servicos->windowTitle(), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(servicos->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(servicos->lblTotal->text(), QStringLiteral("230,00"));
    EXPECT_TRUE(servicos->btnNovo->isVisible() && servicos->btnAlterar->isVisible() && servicos->btnCancelar->isVisible());
    testsupport::screenshot(servicos, QStringLiteral("orders-ConsOS"));

    // The flag changes after the command was registered and already used once. The same command
    // must then open the other form, so the choice has to be made at each opening and not at
    // registration.
    empresaFlag(QStringLiteral("LOJA_ROUPA"), QStringLiteral("S"));
    c->abre(telas);
    ASSERT_EQ(telas.classes.last(), QStringLiteral("ordersui::ConsOSRoupaForm"));
    auto *roupas = static_cast<ordersui::ConsOSRoupaForm *>(telas.telas.value(QStringLiteral("ordersui::ConsOSRoupaForm")));
    QApplication::processEvents();
    EXPECT_EQ(roupas->windowTitle(), QStringLiteral("Ordem de Serviços"));
    EXPECT_EQ(roupas->lblEmpresa->text(), QStringLiteral("Empresa: LOJA TESTE"));
    EXPECT_EQ(roupas->DBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(roupas->btnCancelar->isVisible()) << "the same rights as the service list";
    testsupport::screenshot(roupas, QStringLiteral("orders-ConsOS_Roupa"));
}

} // namespace
