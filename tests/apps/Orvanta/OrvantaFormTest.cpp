// Orvanta's window offscreen: its captions and tabs, the bindings to the logic, the minutes box,
// "LIGAR", the minimise step, and screenshots of the three tabs.
#include "indicators/Form1.h"
#include "indicators/ui/OrvantaForm.h"
#include "platform/base/Clock.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/ui/TrayIcon.h"
#include "support/HttpTestServer.h"
#include "support/Screenshot.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using indicators::OrvantaForm;
using indicators::TForm1;

namespace {

// Drives the synchroniser's window with simulated clicks and keys, and checks the effects on
// screen, in the posts sent, in the settings file and in the signal that ends the program. The
// fixture prepares a temporary folder, a database with one company and a local HTTP server, but
// does not build the window. Each test first adjusts the clock or settings it needs and then calls
// cria, because the window takes its starting state from them. Server replies and expected dialogs
// are likewise set up before the click that uses them.
class OrvantaFormTest : public testsupport::DatabaseTest {
protected:
    OrvantaFormTest() : m_pasta(m_dir.path())
    {
        // Redirects the user's configuration folder, so the autostart entry written by the LIGAR
        // test lands in the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.file("xdg")));
        base::IniFile(m_dir.file("Banco.ini")).writeString("BD", "Path", database().path());
        // Emptied first so that the row inserted below is the only company.
        connection().execSQL("DELETE FROM EMPRESA");
        connection().execSQL("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ, RESPONSAVEL_EMPRESA, EMAIL) VALUES "
                             "(1, 'MERCADO BOM PRECO', 'BOM PRECO COMERCIO DE ALIMENTOS LTDA', '12.345.678/0001-95', "
                             "'Maria Souza', 'CONTATO@BOMPRECO.COM.BR')");
        // Until the commit, another connection to the same database would not see the row.
        connection().commit();
        // The key "ligado" is left out, so the program starts switched off unless a test writes
        // it.
        base::IniFile f(m_dir.file("app.ini"));
        f.writeString("config", "email", "contato@bompreco.com.br");
        f.writeString("config", "tempo", "30");
        // Both service addresses point at the local server, where the tests can inspect the posts.
        f.writeString("config", "api", m_servidor.baseUrl() + "/api/json.php");
        f.writeString("config", "api2", m_servidor.baseUrl() + "/api/cadastro.php");
        f.writeString("config", "SincVendas", "1");
        f.writeString("config", "SincNFe", "1");
    }
    ~OrvantaFormTest() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Kept apart from the constructor so that a test can still change the files or the clock.
    // FormCreate settles whether the window appears: visible when switched off, hidden when on.
    void cria()
    {
        m_logica = std::make_unique<TForm1>(m_dir.file("app.ini"), m_dir.file("Banco.ini"));
        m_form = std::make_unique<OrvantaForm>(*m_logica);
        m_form->FormCreate();
    }

    // The order of these members matters. m_pasta is built from the path of m_dir, and destruction
    // runs backwards, so the window goes before the logic it refers to, and both go before the
    // server and the folder.
    testsupport::TempDir m_dir;
    base::ProgramFolderOverride m_pasta;
    testsupport::ScriptedDialogs m_dialogs;
    testsupport::HttpTestServer m_servidor;
    std::unique_ptr<TForm1> m_logica;
    std::unique_ptr<OrvantaForm> m_form;
};

} // namespace

TEST_F(OrvantaFormTest, Off_TheWindowShowsItsSettingsTabsAndCompany)
{
    // Fixed before the window is made, because the log line checked below carries this exact date
    // and time.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(9, 45)));
    cria();
    ASSERT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_form->windowTitle(), "Sincronizador - Kelvo DeashBoard");
    EXPECT_EQ(m_form->titulo()->text(), "SINCRONIZADOR - DASHBOARD");
    ASSERT_EQ(m_form->abas()->count(), 3);
    EXPECT_EQ(m_form->abas()->tabText(0), "Configurações");
    EXPECT_EQ(m_form->abas()->tabText(1), "JSON");
    EXPECT_EQ(m_form->abas()->tabText(2), "Empresa");
    EXPECT_EQ(m_form->botaoLigar()->text(), "LIGAR");
    EXPECT_TRUE(m_form->campo("tempo")->isEnabled());
    EXPECT_EQ(m_form->campo("tempo")->text(), "30");
    EXPECT_EQ(m_form->campo("email")->text(), "contato@bompreco.com.br");
    EXPECT_TRUE(m_form->opcao("Sincronizar Vendas")->isChecked());
    EXPECT_FALSE(m_form->opcao("Iniciar com Windows")->isChecked());
    // isHidden is true only for a widget hidden explicitly, whereas isVisible would also be false
    // for one on a tab that is not showing.
    EXPECT_TRUE(m_form->opcao("Notificação do Sync")->isHidden());
    EXPECT_NE(m_form->botao("Sincronizar com banco web"), nullptr);
    EXPECT_NE(m_form->botao("Enviar dados da Empresa"), nullptr);
    // The company tab, read at the show: CNPJ and e-mail in lower case.
    EXPECT_EQ(m_form->campo("fantasia")->text(), "MERCADO BOM PRECO");
    EXPECT_EQ(m_form->campo("emailEmpresa")->text(), "contato@bompreco.com.br");
    EXPECT_EQ(m_form->campo("senhaPainel")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(m_form->campo("senhaPainel")->text().isEmpty());

    // The minutes box takes digits only, three at most.
    QLineEdit *tempo = m_form->campo("tempo");
    tempo->clear();
    // The letters are dropped, 1, 2 and 3 fill the three places, and the 4 no longer fits, which
    // leaves "123".
    QTest::keyClicks(tempo, "1a2b34");
    EXPECT_EQ(tempo->text(), "123");
    // The logic's setting follows the box as it is typed, with no save in between.
    EXPECT_EQ(m_logica->config().tempo, "123");

    testsupport::screenshot(m_form.get(), "orvanta-configuracoes");

    // The manual cycle fills the JSON tab and the log.
    m_servidor.enqueue(testsupport::HttpReply::text(200, "1"));
    QTest::mouseClick(m_form->botao("Sincronizar com banco web"), Qt::LeftButton);
    // Nothing waits between the click and these checks, so the whole cycle has to be finished when
    // the click returns.
    EXPECT_EQ(m_servidor.requests().size(), 1);
    EXPECT_TRUE(m_form->memoJson()->toPlainText().startsWith("{\"notasFiscais\":{"));
    EXPECT_TRUE(m_form->memoLog()->toPlainText().contains("Sincronização foi feita com sucesso.\n18/12/2026 - 09:45:00"));
    m_form->abas()->setCurrentIndex(1);
    testsupport::screenshot(m_form.get(), "orvanta-json");
    m_form->abas()->setCurrentIndex(2);
    testsupport::screenshot(m_form.get(), "orvanta-empresa");

    // A click on the title posts the JSON tab as edited.
    m_form->memoJson()->setPlainText("{\"x\":1}");
    m_servidor.enqueue(testsupport::HttpReply::text(200, "1"));
    QTest::mouseClick(m_form->titulo(), Qt::LeftButton);
    // The edited text {"x":1} arrives form-encoded: the braces become %7B and %7D, the quotes %22
    // and the colon %3A. Only the end of the body is compared, so fields before it are left open.
    EXPECT_TRUE(m_servidor.lastRequest().body.endsWith("json=%7B%22x%22%3A1%7D"));
}

TEST_F(OrvantaFormTest, CompanyButton_PostsTheCompanyWithThePasswordTyped)
{
    cria();
    // The x is refused, so the box holds 924613, the value expected at the end of the post.
    QTest::keyClicks(m_form->campo("senhaPainel"), "92x4613");
    EXPECT_EQ(m_form->campo("senhaPainel")->text(), "924613");
    m_servidor.enqueue(testsupport::HttpReply::text(200, "1"));
    QTest::mouseClick(m_form->botao("Enviar dados da Empresa"), Qt::LeftButton);
    ASSERT_EQ(m_servidor.requests().size(), 1);
    // Form encoding turns the slash of the CNPJ into %2F and leaves its dots and hyphen alone.
    EXPECT_TRUE(m_servidor.lastRequest().body.startsWith("CNPJ=12.345.678%2F0001-95&razao_social="));
    EXPECT_TRUE(m_servidor.lastRequest().body.endsWith("&pass=924613"));
    // The password goes into the post but must not show up in the log on screen.
    EXPECT_FALSE(m_form->memoLog()->toPlainText().contains("924613"));
}

TEST_F(OrvantaFormTest, Ligar_SavesAndEndsTheProgram)
{
    cria();
    // The spy counts the signal that asks for the program's end, so the test can go on and look at
    // what was saved.
    QSignalSpy encerrar(m_logica.get(), &TForm1::encerrar);
    m_form->opcao("Iniciar com Windows")->click();
    // Registered before the click, because the message appears while the click is being handled.
    m_dialogs.expectInformation("tudo certo");
    QTest::mouseClick(m_form->botaoLigar(), Qt::LeftButton);
    EXPECT_EQ(encerrar.size(), 1);
    EXPECT_FALSE(m_form->isVisible());
    // Read back through a new object, so the checks concern what really reached the file.
    const base::IniFile f(m_dir.file("app.ini"));
    EXPECT_EQ(f.readString("config", "ligado", ""), "S");
    // The key has to be spelled exactly as the program stores it; with another spelling the
    // default false would come back.
    EXPECT_TRUE(f.readBool("config", "inciarwindows", false));
    EXPECT_TRUE(QFile::exists(m_dir.file("xdg/autostart/Orvanta.desktop")));
}

TEST_F(OrvantaFormTest, On_TheWindowStaysHidden_AndTheButtonReadsDesligar)
{
    // Written before cria, since the switched-on state is taken up when the window is created.
    base::IniFile(m_dir.file("app.ini")).writeString("config", "ligado", "S");
    cria();
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_TRUE(m_logica->timeGo().isActive());
    EXPECT_EQ(m_form->botaoLigar()->text(), "DESLIGAR");
    EXPECT_FALSE(m_form->campo("tempo")->isEnabled());
    // The tray's menu (offscreen has no tray: its entry is called as the tray would call it).
    const QList<QMenu *> menus = m_form->findChildren<QMenu *>();
    // The search covers all descendants of the window, so a second menu added anywhere in it would
    // fail here.
    ASSERT_EQ(menus.size(), 1);
    QStringList entradas;
    // Separators are written as "-" so that the comparison covers their position as well as the
    // captions.
    for (const QAction *a : menus.first()->actions())
        entradas << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entradas, (QStringList{"Restaurar Aplicação", "-", "Sair da Aplicação"}));
    m_form->RestaurarAplicacao();
    EXPECT_TRUE(m_form->isVisible());
    testsupport::screenshot(m_form.get(), "orvanta-ligado");
}

TEST_F(OrvantaFormTest, MinimisedWhileOff_TheProgramEnds)
{
    cria();
    QSignalSpy encerrar(m_logica.get(), &TForm1::encerrar);
    m_form->showMinimized();
    QCoreApplication::processEvents(); // the minimise step runs right after the state change
    // Minimising while switched off asks for the program's end through the same signal as LIGAR,
    // once.
    EXPECT_EQ(encerrar.size(), 1);
    EXPECT_FALSE(m_form->isVisible());
}
