// The quote windows offscreen: "MnOrcamento" opens the list embedded with the user's rights and
// the quotes of the period, the editor shows a quote with its lines and totals, Del on the lines
// grid deletes a line after the question, view mode leaves nothing that writes; screenshots of
// the list and of the editor as a user sees them.
#include "OrdensFixture.h"

#include "orders/CadOrcamento.h"
#include "orders/Orcamento.h"
#include "orders/ui/CadOrcamentoForm.h"
#include "orders/ui/ComandosOrders.h"
#include "orders/ui/OrcamentoForm.h"

#include "core/Dados.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orderstest;

namespace {

// Holds a single screen: the form is built on the first call and the same pointer comes back on
// later calls, whatever class is asked for. That fits a test that opens one kind of screen; the
// list of class names still records each request.
class TelasDoOrcamento : public ui::Telas {
public:
    // The creator gets a null parent, so the form becomes a top-level window of its own and this
    // host has to delete it.
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *)> &cria) override
    {
        classes << classe;
        if (!tela)
            tela = cria(nullptr);
        tela->show();
        return tela;
    }
    ~TelasDoOrcamento() override { delete tela; }
    QStringList classes;
    ui::Form *tela = nullptr;
};

class JanelasOrcamento : public OrdensTest {
protected:
    void SetUp() override
    {
        OrdensTest::SetUp();
        // Lines go before the quotes they point at. Starting from empty tables lets the fixed
        // codes below be inserted without a clash and keeps the row counts exact.
        for (const char *t : {"ORCAMENTO_ITEM", "ORCAMENTO", "VENDEDORES"})
            executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (1, 'CARLOS VENDEDOR', 'S', 1)"));
        // Three quotes of 150 each on the same day, with quote 2 in situation F and the others in
        // A. Their lines take the codes 10, 20 and 30, which leaves 11 free for the extra line of
        // quote 1.
        for (int n : {1, 2, 3}) {
            executa(QStringLiteral("insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, CLIENTE, SITUACAO, FKEMPRESA, SUBTOTAL, "
                                   "PERCENTUAL, DESCONTO, TOTAL, CIDADE, UF, FORMA_PAGAMENTO, VALIDADE) values (:C, :D, 1, 5, 'MARIA DA SILVA', "
                                   ":S, 1, 150, 0, 0, 150, 'TERESINA', 'PI', 'A VISTA', 10)"),
                    {{"C", n}, {"D", kHoje}, {"S", n == 2 ? QStringLiteral("F") : QStringLiteral("A")}});
            executa(QStringLiteral("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, DESCRICAO, QTD, PRECO, TOTAL) values "
                                   "(:L, :C, 1, 1, 'FILTRO DE OLEO', 1.5, 100, 150)"),
                    {{"L", n * 10}, {"C", n}});
        }
        executa(QStringLiteral("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, FK_GRADE, DESCRICAO, QTD, PRECO, TOTAL) "
                               "values (11, 1, 2, 7, 71, 'CAMISA', 2, 12, 24)"));
        // The header is brought in step with the lines by hand: 150 + 24 = 174, less 4 gives 170,
        // and 4 of 174 is about 2.3 percent. The editor and list tests both count on these
        // figures.
        executa(QStringLiteral("update ORCAMENTO set SUBTOTAL = 174, DESCONTO = 4, PERCENTUAL = 2.3, TOTAL = 170 where CODIGO = 1"));
    }
};

TEST_F(JanelasOrcamento, MnOrcamento_OpensTheListEmbeddedWithItsRights)
{
    // The menu name, the screen row and the right on number 902 are set before the command is
    // opened, because the form is built inside that call and its buttons are checked straight
    // afterwards.
    dados->aMenu = QStringLiteral("MnOrcamento");
    signintest::SigninTest::tela(902, QStringLiteral("MnOrcamento"), QStringLiteral("Orçamento"), 1, 0);
    direito(1, 902, QStringLiteral("SSSS"));
    ui::TabelaComandos tabela;
    ordersui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnOrcamento"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
    EXPECT_EQ(c->chave, QStringLiteral("MnOrcamento"));
    for (const char *modal : {"MnPedidosWeb", "MnSincronizar"}) {
        ASSERT_NE(tabela.busca(QString::fromLatin1(modal)), nullptr) << modal;
        EXPECT_EQ(tabela.busca(QString::fromLatin1(modal))->abertura, ui::Abertura::Modal);
    }
    TelasDoOrcamento telas;
    c->abre(telas);
    ASSERT_EQ(telas.classes, QStringList{QStringLiteral("ordersui::OrcamentoForm")});
    // The cast is unchecked and rests on the class name asserted just above, which ends the test
    // if another form was built.
    auto *lista = static_cast<ordersui::OrcamentoForm *>(telas.tela);
    lista->resize(1100, 640);
    // Pending show, resize and layout events have to run before the widgets are read or captured.
    QApplication::processEvents();
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Orçamentos"));
    EXPECT_EQ(lista->DBGrid1->model()->rowCount(), 3);
    // 170 + 150 + 150 = 470, so the quote in situation F counts in the total like the others.
    EXPECT_EQ(lista->lblTotal->text(), QStringLiteral("470,00"));
    EXPECT_TRUE(lista->btnNovo->isVisible() && lista->btnAlterar->isVisible() && lista->btnCancelar->isVisible());
    EXPECT_EQ(lista->btnWhats->text(), QStringLiteral("F10 | Whats"));
    testsupport::screenshot(lista, QStringLiteral("orders-Orcamento"));
}

TEST_F(JanelasOrcamento, Editor_ShowsTheQuoteAndDelDeletesALine)
{
    orders::TfrmCadOrcamento e(*dados);
    ASSERT_TRUE(e.abre(1));
    // The client's name is copied over before FormShow and before the window is built; the client
    // field is expected to show it below.
    e.vpessoa = e.valor(QStringLiteral("CLIENTE")).toString();
    e.FormShow();
    // The window works on e and is declared after it, so it is destroyed first and never outlives
    // the object it refers to.
    ordersui::CadOrcamentoForm janela(e);
    janela.show();
    QApplication::processEvents();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Lançamento de Orçamento"));
    EXPECT_EQ(janela.grdItens->model()->rowCount(), 2);
    EXPECT_EQ(janela.lblTotal->text(), QStringLiteral("170,00"));
    EXPECT_EQ(janela.edtCliente->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(janela.btnGravar->text(), QStringLiteral("F2 | Gravar"));
    testsupport::screenshot(&janela, QStringLiteral("orders-CadOrcamento"));

    janela.grdItens->setFocus();
    // Rows count from zero, so this is the second line, the one worth 24.
    janela.grdItens->selectRow(1);
    QApplication::processEvents();
    // The answer is queued before the key is pressed, because the question comes up while the key
    // is being handled. True stands for yes.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Excluir Produto?"));
    testsupport::tecla(janela, Qt::Key_Delete);
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from ORCAMENTO_ITEM where FK_ORCAMENTO = 1")), QStringLiteral("1"));
    // 174 - 24 = 150 shows that the selected line went and that the window's totals were worked
    // out again.
    EXPECT_EQ(janela.lblSubtotal->text(), QStringLiteral("150,00"));
}

TEST_F(JanelasOrcamento, ViewMode_NothingThatWritesIsReachable)
{
    orders::TfrmCadOrcamento e(*dados);
    ASSERT_TRUE(e.abre(2));
    // Editing is switched off once the quote is loaded but before FormShow and the window, so both
    // start out in view mode.
    e.editavel = false;
    e.FormShow();
    ordersui::CadOrcamentoForm janela(e);
    janela.show();
    QApplication::processEvents();
    // The casts give the braced list one element type. In Qt a disabled parent disables its
    // children too, so checking the two panels also covers the fields inside them.
    for (QWidget *w : {static_cast<QWidget *>(janela.btnGravar), static_cast<QWidget *>(janela.btnFinalizar), static_cast<QWidget *>(janela.pnlCabecalho), static_cast<QWidget *>(janela.pnlTotais)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    testsupport::tecla(janela, Qt::Key_F2); // a disabled button's key does nothing: no message comes
    testsupport::tecla(janela, Qt::Key_F3);
    // The grid is not among the disabled widgets, so Del has to be refused by other means. No
    // question is queued here, and the line count read from the database confirms that nothing was
    // deleted.
    janela.grdItens->setFocus();
    testsupport::tecla(janela, Qt::Key_Delete);
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from ORCAMENTO_ITEM where FK_ORCAMENTO = 2")), QStringLiteral("1"));
    testsupport::screenshot(&janela, QStringLiteral("orders-CadOrcamento-visualizar"));
}

} // namespace
