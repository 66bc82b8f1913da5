// The console, backup and updater windows: their keys, their bindings to the logic, and the
// backup window offered before a script runs.
#include "AtualizacaoFixture.h"

#include "core/Atualiza.h"
#include "core/Backup.h"
#include "core/Script.h"
#include "core/ui/AtualizaForm.h"
#include "core/ui/BackupForm.h"
#include "core/ui/ScriptForm.h"
#include "support/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace core;
using namespace coreui;

namespace upgradetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Shows the backup, script and updater windows, sends them keys and clicks, and checks the
// widgets, the database and the files that result. Each test makes its logic object before the
// form that works on it by reference, so the logic outlives the form. Expected message boxes are
// queued in the scripted dialogs before the click that raises them. The backup window opened by
// the script console is met as a real modal window, through a callback registered beforehand.
class FormsTest : public BancoNovoTest {
protected:
    void SetUp() override
    {
        BancoNovoTest::SetUp();
        conecta();
    }
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(FormsTest, Backup_ShowsItsFieldsRunsOnF10AndLeavesOnEsc)
{
    TfrmBackup logica(*dados);
    BackupForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Backup"));
    EXPECT_EQ(form.edtbanco->text(), banco.path());
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("/"));
    // Only the folder is fixed here; the file name after it is left open.
    EXPECT_TRUE(form.Edit2->text().startsWith(pasta.path() + QStringLiteral("/backup/")));
    EXPECT_TRUE(form.edtbanco->isReadOnly());
    EXPECT_EQ(form.CxExecutar->text(), QStringLiteral("F10 | Executar"));

    // No wait follows the key, so the backup must be over by the time tecla() returns.
    testsupport::tecla(form, Qt::Key_F10);
    EXPECT_TRUE(form.Memo->toPlainText().endsWith(QStringLiteral("Backup concluído com sucesso!")));
    EXPECT_TRUE(QFileInfo::exists(logica.destino()));
    EXPECT_TRUE(form.CxExecutar->isEnabled());

    testsupport::tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // Rejected is also the initial result of a QDialog, so it is the visibility check that shows
    // Esc closed the window.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(FormsTest, Script_OffersTheBackupWindowThenRunsTheTypedScript)
{
    TfrmScript logica(*dados);
    ScriptForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Script"));
    form.MemoSql->setPlainText(QStringLiteral("insert into MARCA (CODIGO, DESCRICAO) values (5, 'QUINTA');"));
    QString oferecida;
    // Registered before the click, which does not return until the modal window has closed. If no
    // window comes up, oferecida stays empty and the name check below fails.
    testsupport::quandoModal<QWidget>([&](QWidget *modal) {
        oferecida = modal->objectName();
        EXPECT_EQ(contagem(QStringLiteral("MARCA"), QStringLiteral("CODIGO = 5")), 0);
        testsupport::tecla(*modal, Qt::Key_Escape); // leaves without a backup
    });
    dialogs.expectInformation(QStringLiteral("SQL executado com sucesso!"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(oferecida, QStringLiteral("frmBackup"));
    EXPECT_EQ(contagem(QStringLiteral("MARCA"), QStringLiteral("CODIGO = 5")), 1);
    EXPECT_TRUE(form.lblMsg->text().isEmpty());
}

// Esc leaves the SQL console, from its script too, and runs nothing.
TEST_F(FormsTest, Script_EscLeavesWithoutRunning)
{
    TfrmScript logica(*dados);
    ScriptForm form(logica);
    form.show();
    form.activateWindow();
    // Only a widget in the active window can hold the keyboard focus, which the editor is given
    // below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.MemoSql->setPlainText(QStringLiteral("insert into MARCA (CODIGO, DESCRICAO) values (6, 'SEXTA');"));
    form.MemoSql->setFocus();
    testsupport::tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(contagem(QStringLiteral("MARCA"), QStringLiteral("CODIGO = 6")), 0);
}

TEST_F(FormsTest, Updater_HidesProgressUntilADownloadAndShowsRefusals)
{
    executa(QStringLiteral("update CONFIG set FTP_SERVIDOR = 'http://127.0.0.1:9/atualiza.zip'"));
    // An open query keeps the row it has fetched, so it is closed for FormCreate() to read the new
    // address.
    dados->qryParametro.close();
    TFrmAtualiza logica(*dados);
    logica.FormCreate();
    AtualizaForm form(logica);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Atualizador Automático"));
    EXPECT_EQ(form.cxButton1->text(), QStringLiteral("Baixar e Instalar Atualização"));
    // isVisible() is also false for children of a hidden window, so these checks mean something
    // only after show().
    EXPECT_FALSE(form.pbDownload->isVisible());
    EXPECT_FALSE(form.Label1->isVisible());
    EXPECT_EQ(logica.UrlUpdate, QStringLiteral("http://127.0.0.1:9/atualiza.zip"));

    dialogs.expect(Kind::Error, {}, QStringLiteral("https://"));
    QTest::mouseClick(form.cxButton1, Qt::LeftButton);
    EXPECT_TRUE(form.cxButton1->isEnabled());
}

} // namespace
} // namespace upgradetest
