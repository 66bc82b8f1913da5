// The NF-e list as the menu opens it, offscreen: embedded under "MnNFe", the tabs with their
// buttons and keys, the search column's mark, the editor opened by status, the correction-letter
// page and the month-close page run from their buttons.
#include "ConsNFeFixture.h"

#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ConsNFeForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Enums.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace fiscaltest;

namespace {

// The window under test is the one the menu command creates, with its own logic reached through
// logica(); the fixture's lista is a separate object and does not follow what is clicked here.
class JanelaNFe : public ConsNFeTeste {
protected:
    void SetUp() override
    {
        ConsNFeTeste::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
        // A borrowed pointer: the fixture keeps ownership of the module, so TearDown clears the
        // global before the base class lets go of it.
        fiscal::dmNFe = nfe.get();
    }
    void TearDown() override
    {
        // The window goes first, while the data it shows still exists. Deleting is harmless when a
        // test never opened it.
        delete m_janela;
        fiscal::dmNFe = nullptr;
        ConsNFeTeste::TearDown();
    }
    // The screen opened through the command table, as the menu and the "NFe" button do.
    fiscalui::ConsNFeForm *abre()
    {
        ui::TabelaComandos tabela;
        fiscalui::ConsNFeForm::registraComando(tabela, *dados);
        const ui::Comando *c = tabela.busca(u"MnNFe"_s);
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, u"MnNFe"_s);
        c->abre(ui::telas());
        // The command does not hand back the window it opens, so it is looked for among the
        // application's widgets. If none is found m_janela stays null, which is why the tests
        // assert on the result.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<fiscalui::ConsNFeForm *>(w))
                m_janela = f;
        if (m_janela) {
            m_janela->resize(1280, 680);
            m_janela->show();
            QApplication::processEvents();
        }
        return m_janela;
    }
    void tecla(Qt::Key key) { testsupport::tecla(*m_janela, key); }
    QString tituloDaColuna(ui::Grid *g, int i) { return g->model()->headerData(i, Qt::Horizontal).toString(); }
    fiscalui::ConsNFeForm *m_janela = nullptr;
};

// Two authorised notes with different numbers of items and one open note: the row counts alone
// then tell which tab and which note the window is showing.
TEST_F(JanelaNFe, MnNFeOpensTheListWithItsTabsButtonsAndKeys)
{
    executa(u"update PESSOA set RAZAO = 'CONSUMIDOR FINAL' where CODIGO = 1"_s);
    const int n1 = nota(101, u"2"_s, {{1, 2}, {2, 1}}, true);
    const int n2 = nota(102, u"2"_s, {{1, 1}}, true);
    nota(103, u"1"_s, {{2, 3}});
    fiscalui::ConsNFeForm *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnNFe"_s);
    EXPECT_EQ(dados->vForm, f);
    EXPECT_EQ(f->windowTitle(), u"Nota Fiscal Eletrônica"_s);
    ASSERT_EQ(f->abas->count(), 7);
    EXPECT_EQ(f->abas->currentIndex(), 0);
    EXPECT_EQ(f->abas->tabText(6), u"Contingência"_s);
    EXPECT_EQ(f->grdNFe->model()->rowCount(), 1) << "the open note";
    EXPECT_EQ(f->grpLocalizar->title(), u"F5 | Localizar <<Número>>"_s);
    EXPECT_EQ(f->btnNovo->text(), u"F2 | Novo"_s);
    EXPECT_EQ(f->btnFecharMes->text(), u"F12 | Fechar Mês"_s);
    EXPECT_FALSE(f->btnCancelar->isEnabled());
    EXPECT_FALSE(f->btnCCe->isEnabled());
    // F4 on the open tab does nothing: no question, nothing sent.
    const int atendidas = sefaz->requisicoesAtendidas();
    // The authority's count of requests served, compared before and after the key, shows that
    // nothing was sent.
    tecla(Qt::Key_F4);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), atendidas);

    // The second tab holds status 2. Notes 101 and 102 are worth 1010 and 1020, hence the 2.030,00
    // in the total.
    f->abas->setCurrentIndex(1);
    EXPECT_EQ(f->grdNFe->model()->rowCount(), 2);
    EXPECT_TRUE(f->btnCancelar->isEnabled());
    EXPECT_TRUE(f->btnCCe->isEnabled());
    EXPECT_TRUE(f->btnWhats->isEnabled());
    EXPECT_FALSE(f->btnRecuperar->isEnabled());
    EXPECT_EQ(f->lblTotal->text(), u"TOTAL DE NF-E  |  2.030,00"_s);
    // Selects 101 explicitly, so that the moves with Down and Up below start from a known row.
    f->grdNFe->setCurrentIndex(f->grdNFe->model()->index(0, 0));
    EXPECT_EQ(f->logica().CodigoAtual(), n1);
    EXPECT_EQ(f->edtChave->text(), coluna(u"NFE_MASTER"_s, u"CHAVE"_s, n1).trimmed());
    EXPECT_EQ(f->grdItens->model()->rowCount(), 2);
    testsupport::screenshot(f, u"fiscal-ConsNFe-lista"_s);
    // Down in the search box moves the selection: the key, the items and the actions follow it.
    f->edtLocalizar->setFocus();
    QTest::keyClick(f->edtLocalizar, Qt::Key_Down);
    EXPECT_EQ(f->logica().CodigoAtual(), n2);
    EXPECT_EQ(f->edtChave->text(), coluna(u"NFE_MASTER"_s, u"CHAVE"_s, n2).trimmed());
    EXPECT_EQ(f->grdItens->model()->rowCount(), 1);
    QTest::keyClick(f->edtLocalizar, Qt::Key_Up);
    EXPECT_EQ(f->logica().CodigoAtual(), n1);

    // A click on "Total" makes it the search column: its title marked, the group named after it.
    int secaoTotal = -1;
    // The column is found by its field name, not by a fixed position, so reordering the grid does
    // not break the test. It stays at -1 when no column has that field, and the assertion below
    // stops there.
    for (int i = 0; i < f->grdNFe->model()->columnCount(); ++i)
        if (f->grdNFe->model()->headerData(i, Qt::Horizontal, ui::FieldNameRole).toString() == u"TOTAL"_s)
            secaoTotal = i;
    ASSERT_GE(secaoTotal, 0);
    f->grdNFe->sortByTitle(secaoTotal);
    EXPECT_EQ(f->grpLocalizar->title(), u"F5 | Localizar <<Total>>"_s);
    // The search box takes the width of the chosen column plus 50, but never less than 120.
    EXPECT_EQ(f->edtLocalizar->width(), std::max(120, f->grdNFe->columnWidth(secaoTotal) + 50));
    EXPECT_TRUE(tituloDaColuna(f->grdNFe, secaoTotal).startsWith(u">>"_s)) << tituloDaColuna(f->grdNFe, secaoTotal).toStdString();
    // Typing in the Total column filters by a minimum and not by matching text: 1010 falls below
    // 1015 and 1020 stays, so only note 102 is left.
    QTest::keyClicks(f->edtLocalizar, u"1015"_s);
    EXPECT_EQ(f->grdNFe->model()->rowCount(), 1) << "total of at least 1015";

    // F3 on an authorised note is refused with the message.
    f->edtLocalizar->clear();
    // With the filter cleared both notes are back, and whichever is current is authorised, so the
    // refusal does not depend on the row.
    dialogos->expectInformation(u"Não é possivel alterar NFe Transmitida!"_s);
    tecla(Qt::Key_F3);
}

// Status 4 puts the note on the fourth tab. Its editor can save and add items, but the header, the
// footer and the transmission are disabled.
TEST_F(JanelaNFe, EditOpensTheEditorWithTheControlsOfTheStatus)
{
    const int duplicada = nota(201, u"4"_s, {{1, 1}});
    fiscalui::ConsNFeForm *f = abre();
    ASSERT_NE(f, nullptr);
    f->abas->setCurrentIndex(3);
    ASSERT_EQ(f->grdNFe->model()->rowCount(), 1);
    EXPECT_TRUE(f->btnRecuperar->isEnabled());
    // Set inside the callback and checked after the click: if the editor never opened, the
    // expectations in the callback would not run, and only this flag would reveal it.
    bool viu = false;
    // Registered before the click, because the click does not return while the modal editor is
    // open.
    testsupport::quandoModal<fiscalui::CadNFeForm>([&viu](fiscalui::CadNFeForm *editor) {
        viu = true;
        EXPECT_EQ(editor->edtNumero->text(), u"201"_s);
        EXPECT_TRUE(editor->btnGravar->isEnabled());
        EXPECT_FALSE(editor->btnTransmitir->isEnabled());
        EXPECT_FALSE(editor->pnlCabecalho->isEnabled());
        EXPECT_FALSE(editor->pgRodape->isEnabled());
        EXPECT_TRUE(editor->btnIncluir->isEnabled());
        testsupport::screenshot(editor, u"fiscal-ConsNFe-editor-duplicidade"_s);
        // Closes the editor without saving, which lets the click below return.
        editor->reject();
    });
    f->btnAlterar->click();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(f->btnAlterar->isEnabled()) << "the button comes back after the editor closes";
    (void)duplicada;

    // F2: a new note in the editor, the list's defaults in place.
    viu = false;
    // A second registration for the second opening, with the flag reset first so that the earlier
    // run cannot satisfy the check.
    testsupport::quandoModal<fiscalui::CadNFeForm>([&viu](fiscalui::CadNFeForm *editor) {
        viu = true;
        EXPECT_TRUE(editor->btnGravar->isEnabled());
        EXPECT_TRUE(editor->pnlCabecalho->isEnabled());
        EXPECT_EQ(editor->edtCfop->text(), u"5102"_s);
        EXPECT_EQ(editor->edtEspecie->text(), u"ESPECIE"_s);
        editor->reject();
    });
    testsupport::tecla(*f, Qt::Key_F2);
    EXPECT_TRUE(viu);
}

// Goes through the pages that replace the list inside the same window, returning to the list from
// each before the next key is pressed.
TEST_F(JanelaNFe, CorrectionLetterAndMonthClosePagesRunFromTheirButtons)
{
    const int codigo = nota(301, u"2"_s, {}, true);
    fiscalui::ConsNFeForm *f = abre();
    ASSERT_NE(f, nullptr);
    f->abas->setCurrentIndex(1);
    // The only note on the tab is already current, so F8 acts on it with no row selected by hand.
    ASSERT_EQ(f->logica().CodigoAtual(), codigo);
    testsupport::tecla(*f, Qt::Key_F8);
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::ConsNFeForm::Carta);
    EXPECT_EQ(f->lblSequencia->text(), u"Sequência: 1"_s);
    f->memCorrecao->setPlainText(u"Corrige o endereco de entrega do destinatario"_s);
    f->btnEnviarCarta->click();
    // Once a letter is registered the page offers the next sequence number, ready for another
    // correction. The grid and the NFE_CARTA table must both show the one just sent.
    EXPECT_EQ(f->lblSequencia->text(), u"Sequência: 2"_s);
    EXPECT_EQ(f->grdCartas->model()->rowCount(), 1);
    EXPECT_EQ(valor(u"select count(*) from NFE_CARTA where FK_NFE = :C"_s, {{u"C"_s, codigo}}).toInt(), 1);
    testsupport::screenshot(f, u"fiscal-ConsNFe-carta"_s);
    f->btnFecharCarta->click();
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::ConsNFeForm::Lista);

    testsupport::tecla(*f, Qt::Key_F12);
    ASSERT_EQ(f->paginas->currentIndex(), fiscalui::ConsNFeForm::Fechamento);
    // The file is named by year and month, so March 2026 gives 202603.zip.
    EXPECT_TRUE(f->edtArquivo->text().endsWith(u"/34128745000152/202603.zip"_s)) << f->edtArquivo->text().toStdString();
    f->edtEmailContador->setText(u"contador@escritorio.com.br"_s);
    dialogos->expectInformation(u"Compactação concluída!"_s);
    f->btnGerar->click();
    // The file is on disk as soon as the click returns, so the test needs no waiting. The button
    // must be enabled again for another run.
    EXPECT_TRUE(QFileInfo::exists(f->edtArquivo->text()));
    EXPECT_TRUE(f->btnGerar->isEnabled());
    testsupport::screenshot(f, u"fiscal-ConsNFe-fechamento"_s);
    f->btnSairMes->click();
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::ConsNFeForm::Lista);

    // F5: the voiding page with the NF-e series and model.
    testsupport::tecla(*f, Qt::Key_F5);
    // F5 is pressed with the list page showing, since the month page was closed just above. The
    // year appears with its four digits.
    EXPECT_EQ(f->paginas->currentIndex(), fiscalui::ConsNFeForm::Inutilizar);
    EXPECT_EQ(f->edtModelo->text(), u"55"_s);
    EXPECT_EQ(f->edtAno->text(), u"2026"_s);
}

} // namespace
