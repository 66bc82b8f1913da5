// The road CT-e list as the menu opens it, offscreen: embedded under "MnCTE", the tabs with the
// service value as total, the buttons by rights and tab, and a cancellation from F4 with its
// question and justification.
#include "CTeRodoFixture.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "platform/report/Prepared.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "transport/TransmissaoCTe.h"
#include "transport/ui/ComandosTransport.h"
#include "transport/ui/ConsCTeRodoForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Opens the road CT-e list through its menu command and works it with keys, tabs and buttons while
// a local authority answers. Rows are created, and where needed transmitted, before abre(), so the
// first listing already holds them; later changes show when the form or a tab change lists again.
// Expected dialogs are queued ahead of the key or click that raises them, in the order they
// appear. One test covers listing, report and cancellation, the other the event panel shared by
// correction letters and voiding.
class ConsCTeRodoJanela : public CTeRodoTest {
protected:
    void SetUp() override
    {
        CTeRodoTest::SetUp();
        // The form's code reaches the data module through this global, so it must point at the
        // fixture's module before the command runs.
        transport::dmCTe = dm.get();
        tela(950, u"MnCTE"_s, u"MnCTE"_s, 1, 0);
        direito(1, 950, u"SSSS"_s);
    }
    void TearDown() override
    {
        // Deleted before the global is cleared and the fixture is torn down, so the form never
        // outlives the data it was opened on.
        delete m_janela;
        transport::dmCTe = nullptr;
        CTeRodoTest::TearDown();
    }
    transportui::ConsCTeRodoForm *abre()
    {
        ui::TabelaComandos tabela;
        transportui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca(u"MnCTE"_s);
        EXPECT_NE(c, nullptr);
        if (!c)
            return nullptr;
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, u"MnCTE"_s);
        c->abre(ui::telas());
        // The command hands back no window, so the form is searched by type among the live widgets
        // and kept for TearDown to delete.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<transportui::ConsCTeRodoForm *>(w))
                m_janela = f;
        if (m_janela) {
            m_janela->resize(1280, 680);
            // Button and panel visibility is checked below, and isVisible() stays false for
            // children of a form that was never shown.
            m_janela->show();
            QApplication::processEvents();
        }
        return m_janela;
    }
    transportui::ConsCTeRodoForm *m_janela = nullptr;
};

TEST_F(ConsCTeRodoJanela, MnCTEOpensTheListAndF4CancelsTheTransmittedRow)
{
    // The service value of 1234.50 differs from the 900.00 of the line added next, so a total
    // taken from the wrong source would show at once.
    const int c = conhecimento({{u"VALOR_SERVICO"_s, u"1234.50"_s}});
    linha(c, 11, u"ARROZ"_s, u"900.00"_s);
    transport::TransmiteCTe(*dm, *dados, c);
    // A second row left open: the first tab must still list one row, and this one turns up on the
    // open tab later.
    conhecimento();
    transportui::ConsCTeRodoForm *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnCTE"_s);
    EXPECT_EQ(dados->vForm, f);
    EXPECT_EQ(f->windowTitle(), u"CTe"_s);
    ASSERT_EQ(f->abas->count(), 5);
    EXPECT_EQ(f->abas->tabText(0), u"Transmitido"_s);
    ASSERT_EQ(f->grade->rowCount(), 1);
    EXPECT_EQ(f->grade->item(0, 2)->text(), coluna(c, u"CHAVE"_s).toString());
    EXPECT_EQ(f->grade->item(0, 4)->text(), u"1.234,50"_s) << "the Total column is the service value";
    EXPECT_EQ(f->edtChave->text(), coluna(c, u"CHAVE"_s).toString());
    EXPECT_EQ(f->lblTotal->text(), u"TOTAL DE CT-e  |  1.234,50"_s);
    EXPECT_EQ(f->btnCancelar->text(), u"F4 | Cancelar"_s);
    EXPECT_TRUE(f->btnCancelar->isVisible());
    EXPECT_TRUE(f->btnImprimir->isVisible());
    testsupport::screenshot(f, u"transport-ConsCTeRodo-lista"_s);

    // F10: the list report of the rows shown, in the preview.
    std::shared_ptr<const report::PreparedReport> paginas;
    // The handler stands in for the preview window and keeps the finished pages, so F10 opens
    // nothing that would wait for a user.
    const report::PreviewHandler anterior =
        report::setPreviewHandler([&paginas](std::shared_ptr<const report::PreparedReport> p) { paginas = std::move(p); });
    testsupport::tecla(*f, Qt::Key_F10);
    // The earlier handler goes back right after the key, because the temporary one holds a
    // reference to a local of this test.
    report::setPreviewHandler(anterior);
    ASSERT_TRUE(paginas);
    EXPECT_TRUE(paginas->notice.isEmpty()) << paginas->notice.toStdString();
    EXPECT_TRUE(f->btnRelatorio->isEnabled());

    // The three dialogs of one cancellation in their order: the question answered yes, the
    // justification, then the result.
    dialogos->expectQuestion(true, u"Deseja Cancelar CTe?"_s);
    dialogos->expect(Kind::Input, u"DESISTENCIA DO CLIENTE"_s);
    dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
    testsupport::tecla(*f, Qt::Key_F4);
    EXPECT_EQ(coluna(c, u"SITUACAO"_s).toString(), u"C"_s);
    // The row is now cancelled, so the transmitted tab has to lose it without the user asking for
    // a new listing.
    EXPECT_EQ(f->grade->rowCount(), 0) << "listed again";

    f->abas->setCurrentIndex(1);
    EXPECT_EQ(f->grade->rowCount(), 1);
    EXPECT_FALSE(f->btnImprimir->isVisible()) << "no print on the open tab";
    f->abas->setCurrentIndex(2);
    // The row cancelled above has moved here, and unlike an open one it can still be printed.
    EXPECT_EQ(f->grade->rowCount(), 1);
    EXPECT_TRUE(f->btnImprimir->isVisible());
}

TEST_F(ConsCTeRodoJanela, F8AndF5ShowTheirPanelWhoseEnviarSendsWhatWasKeyed)
{
    const int c = conhecimento();
    linha(c, 11, u"ARROZ"_s, u"900.00"_s);
    transport::TransmiteCTe(*dm, *dados, c);
    transportui::ConsCTeRodoForm *f = abre();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->grade->rowCount(), 1);
    EXPECT_FALSE(f->pnlEventos->isVisible());
    const auto cartas = [this] { return valor(u"select count(*) from CTE_CARTA"_s).toInt(); };
    // Types into the correction grid from the left. Cells beyond the given texts keep what they
    // hold, and the row must already have its items because they are used without a null check.
    const auto poe = [f](int linha, const QStringList &textos) {
        for (int i = 0; i < textos.size(); ++i)
            f->grdCarta->item(linha, i)->setText(textos[i]);
    };

    // F8: the letter's tab alone, with a spare row for the first correction.
    testsupport::tecla(*f, Qt::Key_F8);
    ASSERT_TRUE(f->pnlEventos->isVisible());
    EXPECT_EQ(f->pnlEventos->tabText(f->pnlEventos->currentIndex()), u"Carta de Correção"_s);
    EXPECT_FALSE(f->pnlEventos->isTabVisible(0));
    ASSERT_EQ(f->grdCarta->rowCount(), 1);
    // Only group and field are given and the value stays empty: the send must refuse and store no
    // part of the correction.
    poe(0, {u"ide"_s, u"xMunFim"_s});
    dialogos->expectError(u"Informe o Grupo, o Campo e o Valor da correção!"_s);
    f->btnEnviarCCe->click();
    EXPECT_EQ(cartas(), 0) << "nothing half-kept";
    poe(0, {u"ide"_s, u"xMunFim"_s, u"NITEROI"_s});
    dialogos->expectInformation(u"Carta de Correção enviada! Protocolo: "_s);
    f->btnEnviarCCe->click();
    EXPECT_EQ(cartas(), 1);
    ASSERT_EQ(f->grdCarta->rowCount(), 2) << "the line sent and a spare row";
    // Row 1 is the spare one left after the first send. Once this is sent it moves to row 0 and
    // the spare row becomes row 2.
    poe(1, {u"compl"_s, u"xObs"_s, u"ENTREGA NO DEPOSITO"_s});
    dialogos->expectInformation(u"Carta de Correção enviada! Protocolo: "_s);
    f->btnEnviarCCe->click();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(f->grdCarta->item(0, 2)->text(), u"ENTREGA NO DEPOSITO"_s) << "the newest first";
    // Sorted from the highest sequence down, so the row read is the second letter; its XML must
    // repeat the first correction beside the new one.
    const QVariantMap segunda = core::linha(dados->Conexao,
                                            u"select SEQUENCIA, XML from CTE_EVENTO where FK_CTE = :C order by SEQUENCIA desc"_s,
                                            {{u"C"_s, c}});
    EXPECT_EQ(segunda.value(u"SEQUENCIA"_s).toInt(), 2);
    const QString xml = segunda.value(u"XML"_s).toString();
    EXPECT_TRUE(xml.contains(u"<valorAlterado>NITEROI</valorAlterado>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<valorAlterado>ENTREGA NO DEPOSITO</valorAlterado>"_s));
    testsupport::screenshot(f, u"transport-ConsCTeRodo-carta"_s);
    // Typed into the spare row but not sent, so closing the panel has to leave the count at two.
    poe(2, {u"ide"_s, u"xObs"_s, u"DESCARTADA"_s});
    f->btnFecharCCe->click();
    EXPECT_FALSE(f->pnlEventos->isVisible());
    EXPECT_EQ(cartas(), 2) << "Fechar drops the pending line";

    // An open CT-e cannot receive a letter: refused before any line is kept.
    conhecimento();
    // The tab change lists again, which brings in the open row just created and makes it the one
    // F8 works on.
    f->abas->setCurrentIndex(1);
    ASSERT_EQ(f->grade->rowCount(), 1);
    testsupport::tecla(*f, Qt::Key_F8);
    poe(0, {u"ide"_s, u"xObs"_s, u"NADA"_s});
    dialogos->expectError(u"Somente CTe transmitido pode receber Carta de Correção!"_s);
    f->btnEnviarCCe->click();
    EXPECT_EQ(cartas(), 2);
    f->btnFecharCCe->click();

    // F5: the voiding's tab alone with its defaults; the component refuses under layout 4.00.
    testsupport::tecla(*f, Qt::Key_F5);
    ASSERT_TRUE(f->pnlEventos->isVisible());
    EXPECT_EQ(f->pnlEventos->tabText(f->pnlEventos->currentIndex()), u"Inutilizar CT-e"_s);
    EXPECT_FALSE(f->pnlEventos->isTabVisible(1));
    EXPECT_EQ(f->edtAno->text(), u"2026"_s);
    EXPECT_EQ(f->edtModelo->text(), u"57"_s) << "the row's model";
    EXPECT_EQ(f->edtSerie->text(), u"1"_s);
    EXPECT_EQ(f->edtJustificativa->text(), u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    // Sent as key strokes, since setText would not go through the field's handling of typed
    // characters: of "16a0" the letter is dropped and 160 remains.
    QTest::keyClicks(f->edtNumInicial, u"16a0"_s);
    EXPECT_EQ(f->edtNumInicial->text(), u"160"_s) << "digits only";
    // The final number is still empty, and the message names that field so the user can tell it
    // from the initial one.
    dialogos->expectError(u"não é um número válido (Numeração Final)"_s);
    f->btnEnviarInutilizacao->click();
    // With 160 to 161 the range is complete, so the send gets past the input checks and meets the
    // refusal of the service itself.
    f->edtNumFinal->setText(u"161"_s);
    dialogos->expectError(u"A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."_s);
    f->btnEnviarInutilizacao->click();
    EXPECT_EQ(dialogos->pending(), 0);
    // Two rows are what the test created, one transmitted and one open. A voiding that went
    // through would have added placeholders for 160 and 161.
    EXPECT_EQ(valor(u"select count(*) from CTE_MASTER"_s).toInt(), 2) << "nothing stored";
    EXPECT_TRUE(f->btnInutilizar->isEnabled());
    testsupport::screenshot(f, u"transport-ConsCTeRodo-inutilizar"_s);
    f->btnFecharInutilizacao->click();
    EXPECT_FALSE(f->pnlEventos->isVisible());
}

} // namespace
} // namespace transporttest
