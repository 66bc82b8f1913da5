// The earlier build's controls in the back office's windows, offscreen and screenshotted: the
// NF-e screen's product panel typed into as the user does, and the company form's check box that
// blocks the cancel of sales with fiscal documents.
#include "fiscal/CadNFeFixture.h"

#include "legacy/PainelProdutoNFe.h"
#include "legacy/ui/Legado.h"
#include "legacy/ui/PainelProdutoNFeForm.h"

#include "core/Dados.h"
#include "fiscal/CadNFe.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ConsNFeForm.h"
#include "registry/Empresa.h"
#include "registry/ui/EmpresaForm.h"

#include "platform/base/Clock.h"
#include "platform/ui/Grid.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tests work on real windows: they find the added controls by object name, drive them with
// keys and clicks, and then confirm through isql what reached the database. Messages are announced
// to dialogos beforehand, and pending() == 0 afterwards means that each one was shown.
class JanelasLegado : public cadnfetest::CadNFe {
protected:
    void SetUp() override
    {
        CadNFe::SetUp();
        // Runs before a test builds its windows, which must already contain the added controls
        // when the test looks for them.
        legacyui::instalaLegado();
        relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
        // The shared prefix makes all three products answer a search for "par". The bar codes come
        // out with 13 digits, as in 7891000100030 for product 30.
        executa(u"update PRODUTO set ATIVO = 'S', DESCRICAO = 'PARAFUSO ' || CODIGO, CODBARRA = '78910001000' || CODIGO where CODIGO in (30, 31, 32)"_s);
        // Products without stock or with negative stock must still be offered: the search below
        // expects all three rows.
        executa(u"update PRODUTO set QTD_ATUAL = 0 where CODIGO = 31"_s);
        executa(u"update PRODUTO set QTD_ATUAL = -2 where CODIGO = 32"_s);
    }
    void TearDown() override
    {
        relogio.reset();
        CadNFe::TearDown();
    }
    // Activates the window because the tests check keyboard focus. It returns void because
    // ASSERT_TRUE needs that, and a failure leaves only this helper.
    static void mostra(QWidget &w)
    {
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    std::unique_ptr<base::ClockOverride> relogio;
};

TEST_F(JanelasLegado, NFeScreen_ProductPanelSearchesAndAddsTheItem)
{
    fiscal::TfrmCadNFe t = novaNota();
    fiscalui::CadNFeForm f(*dados, t);
    mostra(f);
    auto *painel = f.findChild<legacyui::PainelProdutoNFeForm *>(u"GrpBxDadosProduto"_s);
    // Stops here if the panel is missing, as everything below goes through this pointer.
    ASSERT_NE(painel, nullptr) << "the NF-e screen has the panel of the earlier build";
    EXPECT_EQ(painel->title(), u"Dados do produto"_s);
    EXPECT_TRUE(painel->edtPrecoP->isReadOnly());
    EXPECT_EQ(painel->edtQtdP->text(), u"1"_s);
    EXPECT_FALSE(painel->DBGridBuscaP->isVisible());

    painel->EdtProdutoP->setFocus();
    QTest::keyClicks(painel->EdtProdutoP, u"par"_s);
    EXPECT_EQ(painel->EdtProdutoP->text(), u"PAR"_s) << "typed in upper case";
    ASSERT_TRUE(painel->DBGridBuscaP->isVisible()) << "the list shows on the Itens tab";
    EXPECT_EQ(painel->DBGridBuscaP->model()->rowCount(), 3);
    testsupport::screenshot(&f, u"legacy-nfe-dados-do-produto-busca"_s);
    // Down moves in the list and shows the row's price; Enter takes its description.
    QTest::keyClick(painel->EdtProdutoP, Qt::Key_Down);
    // The keys go to the text box, not to the grid, yet they move the list: it starts on product
    // 30, Down leads to 31, and Up goes back to 30 before Enter takes it.
    EXPECT_EQ(painel->logica().qryPesqProd().fieldByName(u"CODIGO"_s).asInteger(), 31);
    QTest::keyClick(painel->EdtProdutoP, Qt::Key_Up);
    enter(painel->EdtProdutoP);
    EXPECT_EQ(painel->EdtProdutoP->text(), u"PARAFUSO 30"_s);
    EXPECT_EQ(painel->edtPrecoP->text(), u"20,00"_s);
    EXPECT_TRUE(painel->edtQtdP->hasFocus());
    // The field already holds 1, so without selecting it the typed 2 would be added to that digit
    // instead of replacing it. The total is then 2 x 20,00 = 40,00.
    painel->edtQtdP->selectAll();
    QTest::keyClicks(painel->edtQtdP, u"2"_s);
    enter(painel->edtQtdP);
    EXPECT_TRUE(painel->edtPrecoP->hasFocus());
    EXPECT_EQ(painel->lblTotalP->text(), u"40,00"_s);
    // Enter in the read-only price field is what adds the item. The panel then clears itself and
    // returns the focus to the product field, ready for the next one.
    enter(painel->edtPrecoP);
    EXPECT_EQ(dialogos->pending(), 0);
    // The test never saves the header itself, so a positive key here shows that adding the item
    // went along with a stored note, whose key the query below needs.
    ASSERT_GT(t.codigoNota, 0);
    EXPECT_EQ(f.gridItens->model()->rowCount(), 1) << "the item grid shows the new item";
    EXPECT_EQ(painel->EdtProdutoP->text(), QString());
    EXPECT_EQ(painel->lblTotalP->text(), u"0,00"_s);
    EXPECT_TRUE(painel->EdtProdutoP->hasFocus());
    const QStringList l = testsupport::isql(database().path(), u"select ID_PRODUTO || '|' || cast(QTD as numeric(18,3)) from NFE_DETALHE "
                                                               "where FKNFE = %1;"_s.arg(t.codigoNota));
    EXPECT_EQ(l.value(0), u"30|2.000"_s);
    testsupport::screenshot(&f, u"legacy-nfe-dados-do-produto-item"_s);

    // Another tab: the panel does not search.
    f.pgCentro->setCurrentIndex(1);
    // The same text that found three products on the items tab, so the hidden list is due to the
    // tab and not to an empty search.
    painel->EdtProdutoP->setText(u"PAR"_s);
    EXPECT_FALSE(painel->DBGridBuscaP->isVisible());
}

TEST_F(JanelasLegado, NFeList_DuplicarOpensTheCopyInTheNFeScreen)
{
    // The name comes first, since CriaTerminal takes no argument and works on dados.
    dados->nometerminal = core::TDados::Getcomputer();
    dados->CriaTerminal();
    fiscal::TdmNFe nfe(*dados);
    fiscalui::ConsNFeForm lista(*dados, nfe);
    mostra(lista);
    auto *duplicar = lista.findChild<QPushButton *>(u"cxDuplicar"_s);
    ASSERT_NE(duplicar, nullptr) << "the NF-e list has the button of the earlier build";
    EXPECT_EQ(duplicar->text(), u"Duplicar"_s);
    // No row is selected yet, so the first click must only show this message.
    dialogos->expectInformation(u"Nenhuma nota fiscal selecionada para duplicar."_s);
    duplicar->click();
    EXPECT_EQ(dialogos->pending(), 0);

    fiscal::TfrmCadNFe t = novaNota();
    ASSERT_TRUE(t.GravaCabecalho());
    fiscal::ItemNFe item = t.NovoItem(30, base::Currency::fromUnits(2));
    t.GravaItem(item);
    // Changes the note behind the list's back, so the list is loaded again below, and locate then
    // puts it on the note that the button is to copy.
    executa(u"update NFE_MASTER set SITUACAO = '2' where CODIGO = :c"_s, {{u"c"_s, t.codigoNota}});
    lista.logica().Aba = 1;
    lista.logica().localiza();
    ASSERT_TRUE(lista.logica().qryNFe.locate(u"CODIGO"_s, t.codigoNota));
    bool aberta = false;
    // Must be registered before the click, because the click does not return while the copy's
    // window is open. The checks run inside that time, and done(0) closes the window so that the
    // click can end.
    testsupport::quandoModal<fiscalui::CadNFeForm>([&](fiscalui::CadNFeForm *editor) {
        aberta = true;
        EXPECT_EQ(editor->edtNumero->text(), u"101"_s);
        EXPECT_TRUE(editor->btnGravar->isEnabled());
        EXPECT_TRUE(editor->btnTransmitir->isEnabled());
        EXPECT_TRUE(editor->btnSair->isEnabled());
        EXPECT_TRUE(editor->pnlCabecalho->isEnabled());
        EXPECT_EQ(editor->gridItens->model()->rowCount(), 1);
        EXPECT_FALSE(duplicar->isEnabled()) << "off while the copy is open";
        editor->done(0);
    });
    duplicar->click();
    // Without this flag the test would pass even if no window had opened, since the checks above
    // would never have run.
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(duplicar->isEnabled());
    EXPECT_EQ(testsupport::isql(database().path(), u"select count(*) from NFE_MASTER where NUMERO = 101 and SITUACAO = '1';"_s).value(0),
              u"1"_s);
}

TEST_F(JanelasLegado, CompanyForm_TheCancelBlockCheckBoxShowsAndStoresTheSwitch)
{
    // A company the form saves: the fields it requires filled.
    executa(u"update EMPRESA set MULTI_IDIOMA = 'S', RAZAO = 'MERCADINHO BOA VISTA LTDA', TIPO = 'JURÍDICA', ENDERECO = 'RUA DAS ACACIAS', NUMERO = '15', "
            "BAIRRO = 'CENTRO', CIDADE = 'FLORIANÓPOLIS', UF = 'SC', ID_CIDADE = 4205407, CNPJ = '11444777000161', IE = '', "
            "FONE = '4833224455', CNAE = '4711302' where CODIGO = 1"_s);
    // The record is loaded and FormShow run before the form is built over it, so the check box
    // starts from the stored 'S'.
    registry::TfrmEmpresa logica(*dados);
    logica.FormCreate();
    logica.edita(1);
    logica.FormShow();
    registryui::EmpresaForm f(logica);
    mostra(f);
    // The control is looked up by its column name; the cast gives null if it is missing or is not
    // a check box.
    auto *caixa = qobject_cast<QCheckBox *>(f.controle(u"MULTI_IDIOMA"_s));
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->text(), u"Bloquear Cancelamento \nVenda com Documento Fiscal Emitido"_s);
    EXPECT_TRUE(caixa->isChecked());
    // The tabs and the scrolled page that hold it, in sight for the screenshot.
    for (QWidget *w = caixa; w; w = w->parentWidget()) {
        // A QTabWidget keeps its pages in an inner QStackedWidget, so the parent of a page is the
        // stack and the tab widget is one level higher. Switching through the tab widget keeps its
        // tab bar in step; a stack on its own is switched directly.
        if (auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget())) {
            if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget()))
                abas->setCurrentWidget(w);
            else
                pilha->setCurrentWidget(w);
        }
        if (auto *rolagem = qobject_cast<QScrollArea *>(w))
            rolagem->ensureWidgetVisible(caixa);
    }
    QApplication::processEvents();
    testsupport::screenshot(&f, u"legacy-empresa-bloquear-cancelamento"_s);
    // Goes from checked to unchecked, so saving must turn the stored 'S' into 'N'. An unchanged
    // 'S' would mean that the form did not write the column.
    caixa->click();
    EXPECT_FALSE(caixa->isChecked());
    f.cxGravar->click();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(testsupport::isql(database().path(), u"select MULTI_IDIOMA from EMPRESA where CODIGO = 1;"_s).value(0), u"N"_s);
}

} // namespace
