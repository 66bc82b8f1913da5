// The three XML importers' window offscreen, as the menu opens them: captions, the buttons' names
// and the one F3 presses, Delete on the file list, a run with its errors tab, a screenshot each.
#include "ImportaLoteFixture.h"

#include "purchase/ImportaCompra.h"
#include "purchase/ImportaXML.h"
#include "purchase/ImportaXMLNFe.h"
#include "purchase/ui/ComandosPurchase.h"
#include "purchase/ui/ImportaLoteForm.h"

#include "core/Dados.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace purchasetest {
namespace {

using ImportaLoteJanela = ImportaLoteTeste;

// Shows the importers' shared window over three different importers and works it by keys and
// clicks. The first test puts one good, one unsigned and one broken file in the folder and runs
// them through each importer in turn, so the row counts at its end add up what the three runs
// stored. The second goes through the command table instead and checks that each menu entry opens
// the window with the right title. Dialog answers are queued just before the key or click that
// uses them.
void tecla(QWidget *janela, int key)
{
    // The key goes to the focused widget only if it belongs to this window; with no focus, or
    // focus elsewhere, the window itself receives it.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela->window() ? foco : janela, Qt::Key(key));
}

TEST_F(ImportaLoteJanela, TheThreeScreens_CaptionsButtonsAndF3_ARunShowsItsErrors)
{
    // The shop takes the CNPJ of the notes' issuer, so the NF-e importer sees them as its own.
    executa(QStringLiteral("update EMPRESA set CNPJ = '34.128.745/0001-52' where CODIGO = 1"));
    NotaFornecedor boa;
    boa.itens = {itemLote(QStringLiteral("A"), QStringLiteral("ARROZ AGULHINHA"))};
    const QString primeiro = lote(QStringLiteral("a-nota.xml"), boa);
    NotaFornecedor outra = boa;
    // Another number gives the second note a key of its own; with the same key both would share
    // one row.
    outra.numero = 9;
    lote(QStringLiteral("b-sem-assinatura.xml"), xmlNota(outra, false), true);
    lote(QStringLiteral("c-quebrada.xml"), "<nfeProc><NFe>", true);

    purchase::TfrmImportaCompra compra(*dados);
    purchase::TfrmImportaXML nfce(*dados);
    purchase::TfrmImportaXMLNFe nfe(*dados);
    // The purchase importer lists the unsigned and the broken file, 2 errors. The NFC-e importer
    // passes over both NF-e and lists only the broken one, and the NF-e importer stores both, so
    // each has 1.
    const struct {
        purchase::TImportaLote *logica;
        purchaseui::ImportaLoteForm::Botoes botoes;
        const char *titulo, *f3, *processar, *tela;
        int erros;
    } casos[] = {
        {&compra, purchaseui::ImportaLoteForm::botoesCompra(), "Importar Compra em Lote", "Importar Todos", "Button1", "ImportaCompra", 2},
        {&nfce, purchaseui::ImportaLoteForm::botoesNFCe(), "Importar XML de NFCe", "Importar Individual", "Button1", "ImportaXML", 1},
        {&nfe, purchaseui::ImportaLoteForm::botoesNFe(), "Importar XML de NFe", "Importar Individual", "SpeedButton1", "ImportaXMLNFe", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        purchaseui::ImportaLoteForm janela(*c.logica, c.botoes);
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(janela.abas->tabText(0), QStringLiteral("Notas"));
        EXPECT_EQ(janela.abas->tabText(1), QStringLiteral("Erros"));
        EXPECT_EQ(janela.btnProcessar->objectName(), QString::fromLatin1(c.processar));
        auto *f3 = janela.findChild<QPushButton *>(QStringLiteral("btnImportar"));
        ASSERT_NE(f3, nullptr);
        EXPECT_EQ(f3->text(), QString::fromUtf8(c.f3));

        // F3 presses the button named btnImportar: the whole folder or the chosen file alone.
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Importar XML?"));
        dialogos->expect(Kind::OpenFile, primeiro);
        tecla(&janela, Qt::Key_F3);
        EXPECT_EQ(janela.memLista->count(), f3 == janela.btnTodos ? 3 : 1);
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Importar XML?"));
        dialogos->expect(Kind::OpenFile, primeiro);
        // Choosing again replaces the list: for the purchase importer F3 has already put 3 names
        // there, and the count is still 3, not 6.
        janela.btnTodos->click();
        ASSERT_EQ(janela.memLista->count(), 3);
        EXPECT_EQ(janela.edtNumero->text(), pastaLote);

        dialogos->expectInformation(c.logica->mensagemFinal());
        janela.btnProcessar->click();
        EXPECT_EQ(janela.ListBoxErro->count(), c.erros);
        EXPECT_TRUE(janela.btnProcessar->isEnabled());
        janela.abas->setCurrentIndex(1);
        testsupport::screenshot(&janela, QStringLiteral("purchase-%1").arg(QLatin1String(c.tela)));

        // Delete on the file list takes the selected name out.
        janela.abas->setCurrentIndex(0);
        janela.memLista->setFocus();
        // The run leaves the 3 names in the list, so taking out the first leaves 2.
        janela.memLista->setCurrentRow(0);
        QTest::keyClick(janela.memLista, Qt::Key_Delete);
        EXPECT_EQ(janela.memLista->count(), 2);
    }
    // Only a-nota.xml becomes a purchase, as the unsigned file was refused by that importer.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from COMPRA")), 1);
    // The shop's own notes vouch for themselves by their protocol: both are stored as issued.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from NFE_MASTER")), 2);
}

TEST_F(ImportaLoteJanela, MenuEntriesOpenTheScreensModally)
{
    ui::TabelaComandos tabela;
    purchaseui::registraComandos(tabela, *dados);
    const struct {
        const char *item, *titulo;
    } casos[] = {{"MnImportaXMLCo", "Importar Compra em Lote"}, {"MnImportarNFCe", "Importar XML de NFCe"},
                 {"MnImportarNFeVenda", "Importar XML de NFe"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        const ui::Comando *cmd = tabela.busca(QString::fromLatin1(c.item));
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->abertura, ui::Abertura::Modal);
        EXPECT_EQ(cmd->chave, QString::fromLatin1(c.item));
        QString visto;
        // Set up before abre, because a modal window holds that call until it closes; reject
        // closes it and lets the test go on.
        testsupport::quandoModal<purchaseui::ImportaLoteForm>([&](purchaseui::ImportaLoteForm *w) {
            visto = w->windowTitle();
            w->reject();
        });
        cmd->abre(ui::telas());
        EXPECT_EQ(visto, QString::fromUtf8(c.titulo));
    }
}

} // namespace
} // namespace purchasetest
