// The stock and purchase-return windows offscreen: their keys reach the handlers, the menu opens
// each in its mode, and a screenshot of each as a user sees it.
#include "EstoqueFixture.h"

#include "purchase/Acerta.h"
#include "purchase/AcertaGrupo.h"
#include "purchase/CadDevolucaoCompra.h"
#include "purchase/DevolucaoCompra.h"
#include "purchase/HistoricoProduto.h"
#include "purchase/ui/AcertaForm.h"
#include "purchase/ui/AcertaGrupoForm.h"
#include "purchase/ui/AcertaSaldoForm.h"
#include "purchase/ui/CadDevolucaoCompraForm.h"
#include "purchase/ui/ComandosPurchase.h"
#include "purchase/ui/DevolucaoCompraForm.h"
#include "purchase/ui/HistoricoProdutoForm.h"

#include "TelasGravadas.h"

#include "support/Modal.h"
#include "support/Screenshot.h"

#include "core/Dados.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace estoquetest {
namespace {

// Each test starts from the same two products: 10 with 3 in stock and 11 with 12. The quantities
// expected below are counted from these.
class JanelasEstoque : public EstoqueTest {
protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        core::DMEstoque = estoque.get();
        produto(10, QStringLiteral("3"), QStringLiteral("2"));
        // Product 10 gets a reference as well as a name, for the history screen's test to choose
        // it by reference and check the name.
        executa(QStringLiteral("update PRODUTO set DESCRICAO = 'ARROZ TIPO 1 5KG', REFERENCIA = 'ARZ5' where CODIGO = 10"));
        produto(11, QStringLiteral("12"));
        executa(QStringLiteral("update PRODUTO set DESCRICAO = 'FEIJAO CARIOCA 1KG' where CODIGO = 11"));
    }
    void TearDown() override
    {
        // Reset while estoque still exists, so no later code finds a pointer to a destroyed
        // object.
        core::DMEstoque = nullptr;
        EstoqueTest::TearDown();
    }
};

// Follows one stock entry from the keyboard to the database: F2 opens the entry page, the typed
// code finds the product, F5 saves and returns to the list.
TEST_F(JanelasEstoque, Acerta_F5SavesTheEntryAndTheListShowsIt)
{
    purchase::TfrmAcerta logica(*dados, *estoque);
    logica.FormCreate();
    logica.btnNovoVisivel = true;
    purchaseui::AcertaForm janela(logica);
    // FormShow runs inside executaHandler rather than directly, so that the window shows what it
    // changed in the logic.
    janela.executaHandler([&] { logica.FormShow(); });
    janela.show();
    EXPECT_EQ(janela.windowTitle(), logica.Caption());
    QTest::keyClick(janela.edtLoc, Qt::Key_F2);
    // Page 1 is the entry and page 0 the list. The test stops here if F2 did not switch, as the
    // fields below belong to the entry.
    ASSERT_EQ(janela.paginas->currentIndex(), 1);
    janela.edtBarra->setFocus();
    // Sent key by key, as a user types. The product is found from the typing alone, with no
    // Return.
    QTest::keyClicks(janela.edtBarra, QStringLiteral("10"));
    EXPECT_EQ(logica.entrada.FKPRODUTO, 10);
    janela.edtQuantidade->setText(QStringLiteral("5"));
    // The second choice is the one the logic stores as "E", an entry that adds to the stock.
    janela.cbTipo->setCurrentIndex(1);
    janela.executaHandler([] {}); // the typed values taken, as any handler takes them
    EXPECT_EQ(logica.entrada.E_S, QStringLiteral("E"));
    testsupport::screenshot(&janela, QStringLiteral("purchase-acerta-entrada"));
    janela.edtQuantidade->setFocus();
    QTest::keyClick(janela.edtQuantidade, Qt::Key_F5);
    EXPECT_EQ(janela.paginas->currentIndex(), 0);
    // 3 in stock plus the 5 entered.
    EXPECT_EQ(qtdAtual(10), Currency(8));
    EXPECT_EQ(logica.qryAcerta.recordCount(), 1);
    testsupport::screenshot(&janela, QStringLiteral("purchase-acerta-lista"));
}

TEST_F(JanelasEstoque, Menu_OpensEachScreenInItsMode)
{
    purchasetest::TelasGravadas telas;
    ui::TabelaComandos tabela;
    purchaseui::registraComandos(tabela, *dados);
    QStringList titulos;
    for (const char *item : {"MnAcerta", "MnAjustaEstoqueFiscal"}) {
        // Registered anew on every pass, before the command opens its window. reject() closes the
        // window, which lets abre() return and the loop go on.
        testsupport::quandoModal<purchaseui::AcertaForm>([&](purchaseui::AcertaForm *w) {
            titulos << w->windowTitle();
            w->reject();
        });
        tabela.busca(QString::fromLatin1(item))->abre(telas);
    }
    // Both titles must have been collected before they are indexed below.
    ASSERT_EQ(titulos.size(), 2);
    EXPECT_TRUE(titulos[0].startsWith(QStringLiteral("Lista de Ajustes de Estoque - ")));
    EXPECT_TRUE(titulos[1].startsWith(QStringLiteral("Lista de Ajustes de Estoque Fiscal - "))) << "the fiscal menu opens mode 2";
    // These three commands open the same window class, so the title is what tells them apart.
    for (const auto &[item, titulo] : {std::pair{"MnSaldo", "Estoque - Ajusta Saldo"}, std::pair{"MnAjustaSaldodeEstoqueFiscal", "Estoque - Ajusta Saldo Fiscal"},
                                       std::pair{"MnZeraEstoqueNegativo", "Zera Estoque Negativo"}}) {
        // Declared inside the loop: if no window opens, it stays empty and the comparison fails
        // instead of passing on the title of the pass before.
        QString visto;
        testsupport::quandoModal<purchaseui::ExecutarForm>([&](purchaseui::ExecutarForm *w) {
            visto = w->windowTitle();
            w->reject();
        });
        tabela.busca(QString::fromLatin1(item))->abre(telas);
        EXPECT_EQ(visto, QString::fromUtf8(titulo));
    }
    tabela.busca(QStringLiteral("MnDevolucaodeCompra"))->abre(telas);
    // An exact list: the five commands before this one opened modal windows and left nothing in
    // telas, and only the purchase return is embedded.
    EXPECT_EQ(telas.classes, QStringList({QStringLiteral("purchaseui::DevolucaoCompraForm")}));
}

TEST_F(JanelasEstoque, AcertaSaldo_ExecutarRunsAndTheBarFills)
{
    // The purchase is recorded while the stock still reads 3. The run must end at 10, the quantity
    // purchased, and not at 13, so it replaces the old balance instead of adding to it.
    compra(1, QStringLiteral("F"), {{10, QStringLiteral("10")}});
    bool visto = false;
    testsupport::quandoModal<purchaseui::ExecutarForm>([&](purchaseui::ExecutarForm *w) {
        // Queued before the click, as the message appears while the button's handler is still
        // running.
        dialogos->expectInformation(QStringLiteral("Atualização concluída com sucesso!"));
        w->btnExecutar->click();
        // Compared with the bar's own maximum, so the check holds for any number of steps.
        EXPECT_EQ(w->pbProgresso->value(), w->pbProgresso->maximum());
        EXPECT_TRUE(w->btnExecutar->isEnabled());
        testsupport::screenshot(w, QStringLiteral("purchase-acerta-saldo"));
        visto = true;
        w->reject();
    });
    // Returns only after the callback has closed the window, so the stock can be checked straight
    // after it.
    purchaseui::executaAcertaSaldo(*dados, 1, nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(qtdAtual(10), Currency(10));
}

TEST_F(JanelasEstoque, Screens_AsAUserSeesThem)
{
    purchase::TFrmAcertaGrupo grupo(*dados);
    purchaseui::AcertaGrupoForm g(grupo);
    // Showing and searching go in one handler, so the window is refreshed with the products
    // already listed.
    g.executaHandler([&] {
        grupo.FormShow();
        grupo.Pesquisar();
    });
    g.show();
    EXPECT_EQ(grupo.qryProdutos.recordCount(), 2);
    testsupport::screenshot(&g, QStringLiteral("purchase-acerta-grupo"));

    purchase::TfrmHistoricoProduto historico(*dados);
    purchaseui::HistoricoProdutoForm h(historico);
    h.executaHandler([&] { historico.FormShow(); });
    h.show();
    EXPECT_EQ(h.cbDescricao->currentText(), QStringLiteral("<todos os produtos>"));
    h.cbReferencia->setCurrentIndex(1);
    // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the test emits
    // it to reach the handler.
    emit h.cbReferencia->activated(1);
    EXPECT_EQ(h.cbDescricao->currentText(), QStringLiteral("ARROZ TIPO 1 5KG")) << "the pickers stay on one product";
    testsupport::screenshot(&h, QStringLiteral("purchase-historico-produto"));
    // The keys below go to the editor's window alone.
    g.hide();
    h.hide();

    // The purchase to be returned: two lines, which the import must bring into the editor.
    compra(7, QStringLiteral("F"), {{10, QStringLiteral("10")}, {11, QStringLiteral("4")}});
    purchase::TfrmCadDevolucaoCompra editor(*dados, *estoque);
    editor.Novo();
    purchaseui::CadDevolucaoCompraForm e(editor);
    e.executaHandler([] {});
    e.show();
    e.edtCompra->setText(QStringLiteral("7"));
    e.btnImporta->click();
    ASSERT_EQ(editor.qryItens.recordCount(), 2);
    // The typed quantity goes to the current line, so the cursor is placed on the first one before
    // typing.
    editor.qryItens.first();
    e.edtQtdDevolvida->setText(QStringLiteral("2"));
    // Return is what hands the quantity to the logic; the total is checked right after it.
    QTest::keyClick(e.edtQtdDevolvida, Qt::Key_Return);
    EXPECT_EQ(editor.cabecalho.TOTAL, Currency(5));
    testsupport::screenshot(&e, QStringLiteral("purchase-devolucao-editor"));
    // The window is activated and a field given the focus before F3, so the key arrives as it
    // would from a user typing there.
    e.activateWindow();
    e.edtObservacao->setFocus();
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"));
    QTest::keyClick(e.edtObservacao, Qt::Key_F3);
    // 3 in stock less the 2 returned. Recording the purchase through compra() did not add its 10
    // to the stock.
    EXPECT_EQ(qtdAtual(10), Currency(1));
    EXPECT_EQ(e.result(), QDialog::Accepted);

    purchasetest::TelasGravadas telas;
    auto *lista = purchaseui::DevolucaoCompraForm::executa(*dados, *estoque, telas);
    ASSERT_NE(lista, nullptr);
    // The one row is the return finalised just above.
    EXPECT_EQ(lista->logica().qryLista.recordCount(), 1);
    testsupport::screenshot(lista, QStringLiteral("purchase-devolucao-lista"));
}

} // namespace
} // namespace estoquetest
