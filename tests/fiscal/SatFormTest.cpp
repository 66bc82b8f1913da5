// The SAT screen as the menu opens it, offscreen: embedded under "MnNFCe" for a company that issues
// SAT receipts (the NFC-e screen for any other), the list with its total and search column, F4 on
// the device simulator, the items page and the month export panel of F10.
#include "SatFixture.h"

#include "fiscal/ui/NFCeForm.h"
#include "fiscal/ui/SatForm.h"

#include "platform/ui/Enums.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Screenshot.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace fiscaltest;

namespace {

// The fixture opens the window through the same command table as the menu, drives it with key
// presses and clicks, and reads results back from its widgets and from NFCE_MASTER. The three
// module globals borrow objects the base fixture holds, so they are set after its SetUp and
// cleared before its TearDown. A test grants rights or changes parameters first and calls abre
// after that, because the command decides on the window when it runs.
class SatJanela : public SatTeste {
protected:
    void SetUp() override
    {
        SatTeste::SetUp();
        fiscal::DMSat = sat.get();
        fiscal::dmNFe = nfe.get();
        core::DMEstoque = estoque.get();
        // Screen 70 is the number the tests later pass to direito, so the rights they grant apply
        // to this menu entry.
        signintest::SigninTest::tela(70, u"MnNFCe"_s, u"NFC-e"_s, 1, 1);
    }
    void TearDown() override
    {
        // The window goes first, while the modules it may still use exist. Deleting a null pointer
        // is harmless, so a test that opened nothing also ends here.
        delete m_janela;
        fiscal::DMSat = nullptr;
        fiscal::dmNFe = nullptr;
        core::DMEstoque = nullptr;
        SatTeste::TearDown();
    }
    // The "MnNFCe" command as the menu and the "NFCe" button run it; the window it opened.
    template <typename Janela>
    Janela *abre()
    {
        ui::TabelaComandos tabela;
        fiscalui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca(u"MnNFCe"_s);
        // Google Test's ASSERT macros cannot be used in a function that returns a value, so the
        // failure is recorded here and the null return below ends the call.
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, u"MnNFCe"_s);
        c->abre(ui::telas());
        Janela *janela = nullptr;
        // The command does not hand back its window, so it is looked up by type among the live
        // widgets. The result stays null when the command opened a window of another type.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<Janela *>(w))
                janela = f;
        m_janela = janela;
        if (janela) {
            janela->resize(1280, 640);
            janela->show();
            QApplication::processEvents();
        }
        return janela;
    }
    QWidget *m_janela = nullptr;
    // A key goes to the focused widget when that belongs to this window, as it would for a user,
    // and otherwise to the window itself. Focus left in another window therefore cannot swallow
    // the key.
    void tecla(QWidget *janela, int key)
    {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == janela->window() ? foco : janela, Qt::Key(key));
    }
};

TEST_F(SatJanela, MnNFCeOpensTheSatScreen_ListItemsAndExportPanel)
{
    direito(1, 70, u"SSSS"_s);
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
    executa(u"insert into CONTADOR (CODIGO, NOME, EMAIL) values (1, 'ESCRITORIO CONTABIL', 'contador@escritorio.com.br')"_s);
    // The first sale is 2 × 10.00 + 18.90 = 38.90 with 50.00 handed over; the second is 10.00.
    // Together they give the 48,90 expected under the list.
    const int v1 = venda({{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"18.90"_s}}, {{u"D"_s, u"38.90"_s}}, u"50.00"_s);
    const int r1 = recibo(101, u"G"_s, {{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"18.90"_s}}, v1, u"50.00"_s);
    const int v2 = venda({{1, u"1"_s, u"10.00"_s}}, {{u"C"_s, u"10.00"_s}}, u"0"_s);
    const int r2 = recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}}, v2);

    fiscalui::SatForm *f = abre<fiscalui::SatForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnNFCe"_s);
    EXPECT_EQ(f->windowTitle(), u"SAT -  Cupom Fiscal Eletrônico"_s);
    EXPECT_EQ(f->abas->count(), 4);
    EXPECT_EQ(f->abas->tabText(1), u"Gravados"_s);
    EXPECT_EQ(f->lblLocalizar->text(), u"Localizar <<Série>>"_s);
    EXPECT_EQ(f->btnEnviarTodos->text(), u"F3 | Envia Todos"_s);
    EXPECT_TRUE(f->btnEnviar->isEnabled());

    // The saved receipts; F4 sends the current one to the device.
    f->abas->setCurrentIndex(1);
    EXPECT_EQ(f->grdSat->model()->rowCount(), 2);
    EXPECT_EQ(f->lblTotal->text(), u"TOTAL DE NFC-E  |  48,90"_s);
    // F4 acts on the query's current record, so the cursor is put on r1 first; r2 must keep its G.
    ASSERT_TRUE(f->logica().qrySat.locate(u"CODIGO"_s, r1));
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r1).trimmed(), u"T"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r2).trimmed(), u"G"_s);
    EXPECT_TRUE(f->btnEnviar->isEnabled());
    EXPECT_EQ(f->grdSat->model()->rowCount(), 1);
    // With r1 sent and gone from this tab, r2 is the only row left and this F4 takes it. Tab 0
    // then shows both.
    tecla(f, Qt::Key_F4);
    f->abas->setCurrentIndex(0);
    EXPECT_EQ(f->grdSat->model()->rowCount(), 2);
    EXPECT_EQ(f->edtChave->text().size(), 44);
    testsupport::screenshot(f, u"fiscal-SAT-lista"_s);

    // Double click: the items of the current receipt.
    ASSERT_TRUE(f->logica().qrySat.locate(u"CODIGO"_s, r1));
    // The signal is emitted by hand with row 0, while locate chose the record. Two item rows show
    // that r1 was opened, since r2 has one.
    emit f->grdSat->doubleClicked(f->grdSat->model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::SatForm::Itens);
    EXPECT_EQ(f->grdItens->model()->rowCount(), 2);
    EXPECT_EQ(f->lblTotalItens->text(), u"Total Items (Sem Desconto)>> 38,90"_s);
    testsupport::screenshot(f, u"fiscal-SAT-itens"_s);

    // F10: the month export panel on the period's month folder.
    tecla(f, Qt::Key_F10);
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::SatForm::Exportacao);
    EXPECT_EQ(f->cbEmailContador->itemText(0), u"contador@escritorio.com.br"_s);
    EXPECT_TRUE(f->edtArquivo->text().endsWith(u"CFe/Remessa/34128745000152/202603.zip"_s)) << f->edtArquivo->text().toStdString();
    EXPECT_TRUE(f->edtCaminhoRelatorio->text().endsWith(u"/202603/"_s));
    // The answer is scripted before the click because the message appears while Gerar is still
    // running.
    dialogos->expectInformation(u"Compactação concluída!"_s);
    f->btnGerar->click();
    // One XML for each of the two receipts sent; neither was cancelled.
    EXPECT_EQ(f->lstArquivos->count(), 2);
    EXPECT_TRUE(f->btnGerar->isEnabled());
    testsupport::screenshot(f, u"fiscal-SAT-exportacao"_s);
    f->btnSairMes->click();
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::SatForm::Vendas);
}

TEST_F(SatJanela, WithoutTheEditRight_SendAndCancelAreOff)
{
    // The rights differ from the first test's SSSS in the last two letters.
    direito(1, 70, u"SSNN"_s);
    const int r = recibo(201, u"G"_s, {{1, u"1"_s, u"10.00"_s}}, venda({{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}}, u"0"_s));
    fiscalui::SatForm *f = abre<fiscalui::SatForm>();
    ASSERT_NE(f, nullptr);
    for (QPushButton *b : {f->btnCancelar, f->btnEnviarTodos, f->btnEnviar})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    f->abas->setCurrentIndex(1);
    // The key does not pass through the disabled button, so the right has to hold on this path
    // too; the receipt staying at G shows it.
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
}

TEST_F(SatJanela, ACompanyWithoutSatGetsTheNfceScreen)
{
    parametros(u"TIPO_APLICATIVO = 'N'"_s);
    EXPECT_NE(abre<fiscalui::NFCeForm>(), nullptr);
    bool sat = false;
    // This searches the whole application, so it relies on TearDown having deleted the windows of
    // earlier tests.
    for (QWidget *w : QApplication::allWidgets())
        sat = sat || qobject_cast<fiscalui::SatForm *>(w);
    EXPECT_FALSE(sat);
}

} // namespace
