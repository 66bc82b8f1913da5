// The settings window offscreen: its tabs in order, the bound controls, F10 saves, Esc asks, the
// 1601 group follows its box, the label tab's pages; screenshots of every tab.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/ui/ConfigEtiquetasPage.h"
#include "core/ui/ComandosCore.h"
#include "core/ui/ConfigForm.h"

#include "platform/security/SecretStore.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using core::campo;

namespace configtest {

// The tests put the real settings window on top of the screen logic that abre() returns, and drive
// it with clicks and keys. Widgets are found by their object names, and results are read from the
// datasets, the stored parameters or the window's state. Field values are often set through the
// datasets, since window and logic share them. Expected dialogs are queued before the action that
// opens them, and pending() at 0 afterwards proves that they really appeared. Tabs are selected by
// number, so those numbers depend on the order checked in the first test.
class JanelaConfig : public ConfigTest {};

TEST_F(JanelaConfig, TabsInOrder_ScreenshotsAndF10Saves)
{
    core::TfrmConfig &t = abre();
    coreui::ConfigForm f(t);
    f.show();
    QApplication::processEvents();
    // The window must be on the (offscreen) display before the screenshots and the key presses
    // below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações"));
    QStringList abas;
    for (int i = 0; i < f.tabs->count(); ++i)
        abas << f.tabs->tabText(i);
    // Other tests select tabs by their place in this list: 1 Certificado, 2 NF-e, 6 Sped, 8
    // Etiquetas and 11 Email. Inserting a tab shifts those numbers.
    EXPECT_EQ(abas, (QStringList{"WebService", "Certificado", "NF-e", "NFC-e", "CT-e", "MDF-e", "Sped", "Balança", "Etiquetas", "SAT",
                                 "MFe", "Email"}));
    for (int i = 0; i < f.tabs->count(); ++i) {
        f.tabs->setCurrentIndex(i);
        // Lets the newly selected page be laid out and painted before it is captured. The file
        // number has two digits, from 00 to 11, so the pictures sort in tab order.
        QApplication::processEvents();
        testsupport::screenshot(&f, QStringLiteral("core-config-%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    // The masked password edits show stars and hold the clear text.
    auto *senha = f.findChild<QLineEdit *>(QStringLiteral("EMAILSENHA"));
    ASSERT_NE(senha, nullptr);
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    // The Email tab comes to the front first, so that the edit is visible when it gets the focus
    // and the keys.
    f.tabs->setCurrentIndex(11);
    senha->setFocus();
    QTest::keyClicks(senha, QStringLiteral("SENHA-SMTP"));
    testsupport::tecla(f, Qt::Key_F10);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The parameter is read back through readSecret because it is not stored as the text that was
    // typed.
    EXPECT_EQ(security::readSecret(parametro(QStringLiteral("EMAILSENHA"))), QStringLiteral("SENHA-SMTP"));
}

// The NF-e tab names a schema folder without schemas beside it; the certificate tab has the CA
// file with its chooser and its check.
TEST_F(JanelaConfig, SchemaFolderWithoutSchemasIsNamedAndTheCaFileHasItsButtons)
{
    testsupport::TempDir vazia;
    core::TfrmConfig &t = abre();
    // Set before the window is built, so the window meets a schema folder that exists but is
    // empty.
    campo(t.parametros(), "PATHSCHEMAS_NFE").setAsString(vazia.path());
    coreui::ConfigForm f(t);
    f.show();
    QApplication::processEvents();
    f.tabs->setCurrentIndex(2);
    QApplication::processEvents();
    auto *aviso = f.findChild<QLabel *>(QStringLiteral("avisoPATHSCHEMAS_NFE"));
    ASSERT_NE(aviso, nullptr);
    // A widget counts as visible only if its tab page is too, which is why tab 2 was selected
    // before this check.
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \n") + vazia.path());
    testsupport::screenshot(&f, QStringLiteral("core-config-nfe-sem-schemas"));
    f.tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_NE(f.findChild<QLineEdit *>(QStringLiteral("ARQUIVO_CA")), nullptr);
    EXPECT_NE(f.findChild<QToolButton *>(QStringLiteral("sbtnArquivoCA")), nullptr);
    auto *verifica = f.findChild<QPushButton *>(QStringLiteral("btnVerificaArquivoCA"));
    ASSERT_NE(verifica, nullptr);
    EXPECT_TRUE(verifica->isVisible());
    // No CA file has been entered, so the check must answer with this message instead of trying to
    // read a file.
    dialogos->expectInformation(QStringLiteral("Nenhum Arquivo CA informado"));
    verifica->click();
    EXPECT_EQ(dialogos->pending(), 0);
}

// "..." beside "Número de Série" offers the installed certificates through the program's dialogs:
// the chosen serial goes into the field without blanks and in capitals; a cancelled choice keeps it.
TEST_F(JanelaConfig, CertificateSerialIsChosenThroughTheDialogs)
{
    core::TfrmConfig &t = abre();
    coreui::ConfigForm f(t);
    auto *botao = f.findChild<QToolButton *>(QStringLiteral("sbtnGetCert"));
    ASSERT_NE(botao, nullptr);
    // The answer has blanks and small letters; the field must receive "0A1B2C".
    dialogos->expect(Kind::Input, QStringLiteral("0a 1b 2c"), QStringLiteral("Número de Série"));
    botao->click();
    EXPECT_EQ(campo(dados->qryConfig, "NUMEROSERIECERTFICADO").asString(), QStringLiteral("0A1B2C"));
    // An empty answer stands for a cancelled choice. The field must keep the serial from the first
    // choice and not be emptied.
    dialogos->expect(Kind::Input, QString(), QStringLiteral("Número de Série"));
    botao->click();
    EXPECT_EQ(campo(dados->qryConfig, "NUMEROSERIECERTFICADO").asString(), QStringLiteral("0A1B2C"));
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(JanelaConfig, Esc_AsksAndNoKeepsTheWindow)
{
    core::TfrmConfig &t = abre();
    coreui::ConfigForm f(t);
    f.show();
    QApplication::processEvents();
    // Each press of Esc uses up one queued answer: No leaves the window open, and Yes to the same
    // question closes it.
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    testsupport::tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(JanelaConfig, Group1601_EnabledOnlyWithCardSales)
{
    core::TfrmConfig &t = abre();
    coreui::ConfigForm f(t);
    f.show();
    QApplication::processEvents();
    // IND_CART is not checked when the screen opens, so both the group and its choice start
    // disabled.
    EXPECT_FALSE(f.grupo1601->isEnabled());
    EXPECT_FALSE(f.rg1601->isEnabled());
    auto *cartao = f.findChild<QCheckBox *>(QStringLiteral("IND_CART"));
    ASSERT_NE(cartao, nullptr);
    f.tabs->setCurrentIndex(6);
    cartao->click();
    EXPECT_TRUE(f.grupo1601->isEnabled());
    EXPECT_TRUE(f.rg1601->isEnabled());
    testsupport::screenshot(&f, QStringLiteral("core-config-sped-1601"));
    // The second click unchecks the box again, which shows that the group follows it in both
    // directions and is not merely enabled once.
    cartao->click();
    EXPECT_FALSE(f.grupo1601->isEnabled());
}

TEST_F(JanelaConfig, LabelTab_NewShowsTheConfigurationPage_SaveReturnsToTheList)
{
    core::TfrmConfig &t = abre();
    coreui::ConfigForm f(t);
    f.show();
    QApplication::processEvents();
    f.tabs->setCurrentIndex(8);
    EXPECT_EQ(f.etiquetas->paginas->currentIndex(), 0);
    f.etiquetas->bbNovo->click();
    EXPECT_EQ(f.etiquetas->paginas->currentIndex(), 1);
    // Written to the datasets of the label page, not typed into the window, so only the button
    // clicks go through the widgets here.
    campo(t.etiquetas().etiqueta(), "DESCRICAO").setAsString(QStringLiteral("PRECO GONDOLA"));
    for (const char *n : {"LARGURA", "ALTURA"})
        campo(t.etiquetas().etiqueta(), n).setAsInteger(30);
    campo(t.etiquetas().etiqueta(), "COLUNAS").setAsInteger(2);
    ASSERT_TRUE(t.etiquetas().adicionaCampo());
    campo(t.etiquetas().campos(), "DESCRICAO").setAsString(QStringLiteral("DESCRIÇÃO"));
    campo(t.etiquetas().campos(), "FONTES").setAsInteger(3);
    campo(t.etiquetas().campos(), "COLUNA").setAsInteger(2);
    campo(t.etiquetas().campos(), "LINHA").setAsInteger(2);
    // The field row is posted before the preview is asked for, so it is no longer a pending edit
    // by then.
    t.etiquetas().campos().post();
    f.etiquetas->Button4->click();
    // COLUNAS is 2, so the preview holds two labels.
    EXPECT_EQ(t.etiquetas().previa().size(), 2);
    testsupport::screenshot(&f, QStringLiteral("core-config-etiquetas-previa"));
    f.etiquetas->BtnGravaEtq->click();
    EXPECT_EQ(f.etiquetas->paginas->currentIndex(), 0);
    // The grid must show the layout just saved without the window being opened again.
    EXPECT_EQ(f.etiquetas->gradeEtiquetas->model()->rowCount(), 1);
    testsupport::screenshot(&f, QStringLiteral("core-config-etiquetas-lista"));
}

TEST_F(JanelaConfig, MenuCommand_OpensTheScreenModallyUnderItsKey)
{
    ui::TabelaComandos tabela;
    coreui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnConfigFiscais"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Modal);
    EXPECT_EQ(c->chave, QStringLiteral("MnConfigFiscais"));
    // Set inside the callback, so the test fails if the window never opened; otherwise the checks
    // in there would be skipped unnoticed.
    bool aberta = false;
    // Registered before the command runs, because a modal window keeps abre() from returning until
    // it is closed. The callback must therefore close the window itself, here with Esc and a
    // queued Yes, or the test would hang.
    testsupport::quandoModal<coreui::ConfigForm>([&](coreui::ConfigForm *f) {
        aberta = true;
        EXPECT_EQ(f->tabs->currentIndex(), 0);
        testsupport::screenshot(f, QStringLiteral("core-config-pelo-menu"));
        dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
        testsupport::tecla(*f, Qt::Key_Escape);
    });
    c->abre(ui::telas());
    EXPECT_TRUE(aberta);
}

} // namespace configtest
