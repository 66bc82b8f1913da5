// The closing summary's window offscreen, opened by the sale screen's F2 through the installed
// window: the lines, totals and counted-cash field it shows, F10 with a typed count closing the
// register, and its screenshot.
#include "CaixaFixture.h"

#include "checkout/ui/ResumoCaixaForm.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "sale/PDV.h"

#include "platform/ui/Grid.h"
#include "support/Consultas.h"
#include "support/Modal.h"
#include "support/PreviewInterceptado.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

// Drives the register's closing from the sale screen's key to the stored rows. The test prepares a
// terminal, an open cash account and two movements, installs the real summary window and shows the
// sale screen. F2 then blocks in the modal window while a callback queued beforehand reads it,
// types the count and presses F10. Only after the window closes are the account, the cash book and
// the sale screen checked. The window hooks are shared state outside the fixture, so the teardown
// clears them.
class JanelaResumo : public CaixaTest {
protected:
    // The hooks are cleared before the base teardown, so no later test in the same process opens a
    // window installed here.
    void TearDown() override
    {
        sale::janelasDaVenda().resumoCaixa = nullptr;
        sale::janelasDaVenda().suprimento_Sangria = nullptr;
        sale::janelasDaVenda().administrativoTEF = nullptr;
        sale::janelasDaVenda().abreCaixa = nullptr;
        CaixaTest::TearDown();
    }
};

TEST_F(JanelaResumo, SaleScreenF2_SummaryWindowTakesTheCountAndClosesTheRegister)
{
    executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, EH_CAIXA, TIPOFECHAMENTO) values (:N, 'S', '3')"),
            {{"N", core::TDados::Getcomputer()}});
    // The lot given to the open account, 42, is the one both movements below carry.
    executa(QStringLiteral("update CONTAS set SITUACAO = 'A', ID_USUARIO = 1, LOTE = 42 where CODIGO = 3"));
    executa(QStringLiteral("update EMPRESA set EXIBE_RESUMO_CAIXA = 'S' where CODIGO = 1"));
    core::reabre(dados->qryEmpresa);
    // 80,00 in less 12,50 out leaves the 67,50 the window shows as cash, and these two movements
    // are its two grid rows.
    movimento(1, 42, "80,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    movimento(2, 42, "0", "12,50", 0, QStringLiteral("SANGRIA P/ BANCO"));
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelResumoCaixa80mm.fr3"),
                            QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelResumoCaixa80mm.fr3"))));
    int previas = 0;
    // The factory counts reports through a reference to a local variable, so the previous factory
    // has to be put back before the test ends.
    const auto antes = report::setReportFactory(
        [&] { return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &) { ++previas; }); });
    checkoutui::ResumoCaixaForm::instala();
    dados->vRidadaroda = true;
    dados->FTIpoPDV = QStringLiteral("PDV");
    core::TDMEstoque estoque(*dados);
    sale::TFrmPDV pdv(*dados, estoque);
    pdv.retomaVenda = [] {};
    pdv.FormCreate();
    pdv.FormShow();
    ASSERT_TRUE(pdv.CaixaAberto);

    // Stays false if the window never opens; without it the expectations inside the callback would
    // be skipped silently.
    bool visto = false;
    testsupport::quandoModal<checkoutui::ResumoCaixaForm>([&](checkoutui::ResumoCaixaForm *f) {
        visto = true;
        f->resize(640, 480);
        QApplication::processEvents();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Resumo Caixa - Usuário:ADMIN"));
        EXPECT_EQ(f->DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(f->lblDinheiro->text(), QStringLiteral("67,50"));
        EXPECT_TRUE(f->edtValor->isVisible());
        EXPECT_TRUE(f->btnFinalizar->isVisible());
        EXPECT_TRUE(f->btnImprimir->isVisible());
        EXPECT_FALSE(f->btnRecibo->isVisible());
        f->edtValor->setFocus();
        // Selecting everything makes the typed count replace the field's content instead of being
        // added to it.
        f->edtValor->selectAll();
        QTest::keyClicks(f->edtValor, QStringLiteral("67,50"));
        testsupport::screenshot(f, QStringLiteral("checkout-ResumoCaixa"));
        QTest::keyClick(f->edtValor, Qt::Key_F10);
    });
    // Queued before the key, because F2 returns only after the window has closed.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja Fechar Caixa?"));
    pdv.FormKeyDown(Qt::Key_F2, Qt::NoModifier, QStringLiteral("EdtProdutoP"));
    report::setReportFactory(antes);
    EXPECT_TRUE(visto);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from CONTAS where CODIGO = 3")).toString(), QStringLiteral("F"));
    // The count typed in the window comes back as the receipt of the summary row in the cash book.
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CAIXA where RESUMO_CAIXA = 'S'")), dinheiro("67,50"));
    EXPECT_TRUE(pdv.fechar);
}

} // namespace
