// The SPED windows offscreen: captions, key map, the 1601 tab, the wait window during a
// generation (its step text and the documents count), and screenshots of each.
#include "FixtureGeracao.h"

#include "bookkeeping/geracao/SpedSP.h"
#include "bookkeeping/geracao/SpedSf.h"
#include "bookkeeping/ui/EsperaSpedForm.h"
#include "bookkeeping/ui/SpedSPForm.h"
#include "bookkeeping/ui/SpedSfForm.h"

#include "platform/ui/Grid.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace geracaotest;
using namespace bookkeepingui;

namespace {

// Drives the two SPED forms through their widgets and checks what the logic objects behind them
// do. Each test builds a logic object from the fixture's connection, session and sped, puts a form
// on top of it, shows the form and then sends keys or clicks. Dialogs are answered by expectations
// queued beforehand, and pending() at zero proves that they were used up. The session's company
// has to be set before the logic object is built, since the 1601 controls depend on it.
class JanelasSped : public GeracaoSpedTest {};

// A key where a user's key lands: the focused control, or the window when nothing has focus
// (the forms preview the keys of their focused control).
void tecla(QWidget &janela, Qt::Key tecla)
{
    // Focus held by a different window counts as no focus, so the key still reaches the form under
    // test.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &janela ? foco : &janela, tecla);
}

TEST_F(JanelasSped, SpedFiscal_ControlsAndTheWaitWindowOfEachStep)
{
    bookkeeping::TFrmSpedSf logica(connection(), sessao, *sped);
    SpedSfForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital"));
    EXPECT_EQ(form.cxGerar->text(), QStringLiteral("F2 | Gerar"));
    EXPECT_EQ(form.cxSair->text(), QStringLiteral("ESC | Sair"));
    EXPECT_EQ(form.abas->tabText(0), QStringLiteral("Dados SPED"));
    EXPECT_EQ(form.abas->tabText(1), QStringLiteral("Dados 1601"));
    EXPECT_EQ(form.cbEmpresa->currentText(), QStringLiteral("LOJA EXEMPLO"));
    EXPECT_EQ(form.cbMotivo->count(), 5);
    EXPECT_FALSE(form.dtInventario->isEnabled());
    EXPECT_FALSE(form.DBGrid1->isEnabled()) << "company 1 types no 1601 totals";
    // The box is ticked just to see its two controls open up, then cleared so that the generation
    // below runs without an inventory.
    form.ckInventario->setChecked(true);
    EXPECT_TRUE(form.dtInventario->isEnabled());
    EXPECT_TRUE(form.cbMotivo->isEnabled());
    form.ckInventario->setChecked(false);

    form.dtIni->setDate(QDate(2025, 3, 1));
    // setDate does not emit editingFinished, so the signal is sent by hand. From 01/03/2025 the
    // form derives the end date 31/03/2025 and the file suffix 32025, the month without a leading
    // zero followed by the year.
    emit form.dtIni->editingFinished();
    EXPECT_EQ(form.dtFim->date(), QDate(2025, 3, 31));
    EXPECT_EQ(form.edArq->text(), kCnpj1 + QStringLiteral("_SPF_32025.txt"));
    testsupport::screenshot(&form, QStringLiteral("bookkeeping_sped_fiscal"));

    // Each step under the wait window, its text shown and painted; block C shows its count.
    QStringList vistos;
    QString contagem;
    // The original loader is copied before it is replaced. The wrapper calls this copy; calling
    // logica.Carregar from inside it would recurse without end.
    const auto carregar = logica.Carregar;
    logica.Carregar = [&](const QString &texto, const std::function<void()> &trabalho) {
        carregar(texto, [&] {
            // A failed ASSERT returns from this inner lambda alone, so that step's work is skipped
            // while the test carries on.
            ASSERT_NE(form.espera(), nullptr);
            EXPECT_TRUE(form.espera()->isVisible());
            vistos << form.espera()->lbTexto->text();
            trabalho();
            // The count is read after the work has run, when it has reached its final value, and
            // before the loader returns, because the window is gone by then.
            if (texto == u"Gerando Sped...") {
                contagem = form.espera()->lbProgresso->text();
                testsupport::screenshot(form.espera(), QStringLiteral("bookkeeping_sped_espera"));
            }
        });
        EXPECT_EQ(form.espera(), nullptr);
    };
    // The question about an earlier generation is expected just when the database already records
    // a run for company 1 in March 2025.
    if (existeExecucao(1, QDate(2025, 3, 1)))
        dialogos->expectQuestion(true, QStringLiteral("já foi gerado"));
    // Answering no here still leaves the generated file on disk, as the last check before Escape
    // shows.
    dialogos->expectQuestion(false, QStringLiteral("Sped está com erro!"));
    tecla(form, Qt::Key_F2);
    EXPECT_EQ(dialogos->pending(), 0);
    // Equality with the logic's own list proves that each step went through the loader once and in
    // order.
    EXPECT_EQ(vistos, logica.etapas);
    EXPECT_EQ(vistos.value(4), QStringLiteral("Gerando Sped..."));
    EXPECT_EQ(contagem, QStringLiteral("8 de 8 documentos"));
    EXPECT_TRUE(form.cxGerar->isEnabled());
    EXPECT_TRUE(QFile::exists(logica.caminhoArquivo()));

    tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(JanelasSped, SpedFiscal_The1601TabOfACompanyWithHandTypedTotals)
{
    // Company 2 has the 1601 grid open for typing, while for company 1 in the test above it is
    // disabled.
    sessao.idEmpresa = 2;
    bookkeeping::TFrmSpedSf logica(connection(), sessao, *sped);
    SpedSfForm form(logica);
    form.show();
    ASSERT_TRUE(form.DBGrid1->isEnabled());
    EXPECT_TRUE(form.cxApagarDados->isEnabled());
    form.abas->setCurrentIndex(1);
    form.DBGrid1->setFocus();
    QTest::keyClick(form.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(logica.qry1601.recordCount(), 1);
    testsupport::screenshot(&form, QStringLiteral("bookkeeping_sped_fiscal_1601"));

    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja apagar todos os dados?"));
    QTest::mouseClick(form.cxApagarDados, Qt::LeftButton);
    EXPECT_EQ(dialogos->pending(), 0);
    // The table and the open dataset are checked separately, since deleting the rows would not by
    // itself empty a dataset already loaded.
    EXPECT_EQ(conta(connection(), "select count(*) from sped_1601"), 0);
    EXPECT_EQ(logica.qry1601.recordCount(), 0);
}

TEST_F(JanelasSped, SpedContribuicoes_ReceiptAndKeys)
{
    bookkeeping::TFrmSpedSP logica(connection(), sessao, *sped);
    SpedSPForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("SPED Contribuições"));
    EXPECT_EQ(form.CbTipo->currentText(), QStringLiteral("ORIGINAL"));
    testsupport::screenshot(&form, QStringLiteral("bookkeeping_sped_contribuicoes"));

    // A substitute file needs the receipt number of the earlier one, and Edit1 is still empty
    // here.
    form.CbTipo->setCurrentText(QStringLiteral("SUBSTITUTO"));
    dialogos->expectError(QStringLiteral("Digite o número do recibo do sped declarado anteriomente!"));
    tecla(form, Qt::Key_F2);
    EXPECT_EQ(dialogos->pending(), 0);
    // The form's own focusWidget is asked, which answers even when the offscreen window is not the
    // active one.
    EXPECT_EQ(form.focusWidget(), form.Edit1);
    EXPECT_TRUE(form.cxGerar->isEnabled());
}

} // namespace
