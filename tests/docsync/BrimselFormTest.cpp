// Brimsel's window offscreen: its layout, the bindings to the logic, the messages, the tray fallback.
#include "SyncFixture.h"

#include "docsync/Form1.h"
#include "docsync/Pastas.h"
#include "docsync/ui/BrimselForm.h"
#include "docsync/ui/Indicador.h"
#include "platform/ui/TrayIcon.h"
#include "support/ScriptedDialogs.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace docsynctest;
using docsync::BrimselForm;
using docsync::TForm1;

// Tests the window together with a real TForm1, whose uploads go to the fixture's HTTP server.
// SetUp() writes the ini file with one folder before it makes the logic, and the logic before the
// form that is bound to it. FormCreate() starts a run at once and its end arrives through the
// event loop, so esperarFim() has to come before any check on a settled window.
class BrimselFormTest : public SyncFixture {
protected:
    void SetUp() override
    {
        criarStore();
        escreverIni({{kNfe1, pasta(QStringLiteral("nfe1"))}});
        logica = std::make_unique<TForm1>(iniPath(), log());
        // Set before FormCreate(), because that call already starts a run.
        logica->opcoesHttp().caFile = caServidor();
        form = std::make_unique<BrimselForm>(*logica);
    }
    // The member hides the free function of the same name, so the call needs its namespace.
    void esperarFim() { docsynctest::esperarFim(*logica); }

    // Members are destroyed in reverse order: the form goes first, then the logic it refers to,
    // then the dialogs.
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> logica;
    std::unique_ptr<BrimselForm> form;
};

TEST_F(BrimselFormTest, Window_ShowsTheFolderTabsMemoAndButtonsOfTheProgram)
{
    form->FormCreate();
    esperarFim();
    // Without a tray FormCreate() leaves the window minimized, so it is brought up before its size
    // is read and its picture taken.
    form->ShowFromTrayIcon();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sync - Brimsel"));
    EXPECT_EQ(form->size(), QSize(932, 448));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    auto *abas = form->findChild<QTabWidget *>();
    ASSERT_NE(abas, nullptr);
    QStringList titulos;
    for (int i = 0; i < abas->count(); ++i)
        titulos.append(abas->tabText(i));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Config. NFe"), QStringLiteral("Config. NFCe"), QStringLiteral("Config. CTe"),
                                    QStringLiteral("Config. MDFe")}));
    EXPECT_EQ(abas->currentIndex(), 0);
    for (const docsync::CampoPasta &c : docsync::kCamposTela)
        ASSERT_NE(form->campoPasta(QLatin1String(c.chave)), nullptr) << c.chave;
    EXPECT_EQ(form->campoPasta(kNfe1)->text(), pasta(QStringLiteral("nfe1")));
    QStringList rotulos;
    // Index 2 is the CTe page. findChildren() searches that page alone, so labels of the other
    // tabs do not get into the list.
    for (QLabel *l : abas->widget(2)->findChildren<QLabel *>())
        rotulos.append(l->text());
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("Pasta Arquivos Enviadas"), QStringLiteral("Pasta Arquivos Cancelamentos"),
                                    QStringLiteral("Pasta Arquivos Carta Correção"), QStringLiteral("Pasta Arquivos Inutilização"),
                                    QStringLiteral("Pasta Arquivos Eventos")}));

    QStringList grupos;
    for (QGroupBox *g : form->findChildren<QGroupBox *>())
        grupos.append(g->title());
    EXPECT_TRUE(grupos.contains(QStringLiteral("Caminhos")));
    EXPECT_TRUE(grupos.contains(QStringLiteral("Log.")));
    for (const char *b : {"Executar Sync.", "Apagar LOG", "LOG.TXT", "Gravar Config."})
        EXPECT_NE(form->botao(QString::fromUtf8(b)), nullptr) << b;
    // x() is relative to the parent widget, so this shows left-to-right order only while both
    // buttons share a parent.
    EXPECT_LT(form->botao(QStringLiteral("Executar Sync."))->x(), form->botao(QStringLiteral("Gravar Config."))->x());
    auto *caixa = form->findChild<QCheckBox *>();
    ASSERT_NE(caixa, nullptr);
    // isHidden() is true only if the box itself was hidden, whereas isVisible() would also be
    // false under a hidden parent.
    EXPECT_TRUE(caixa->isHidden());
    EXPECT_EQ(caixa->text(), QStringLiteral("Iniciar com Windows "));
    EXPECT_TRUE(form->memo()->isReadOnly());
    EXPECT_TRUE(form->memo()->toPlainText().contains(QStringLiteral(" - Processando Pasta: ") + pasta(QStringLiteral("nfe1"))));
    testsupport::screenshot(form.get(), QStringLiteral("brimsel-janela"));
}

TEST_F(BrimselFormTest, SyncButtonDuringARun_ShowsAlreadyRunning)
{
    // The reply is held back for 700 ms so that the click below falls inside the run. It has to be
    // queued, and the file written, before FormCreate() starts uploading.
    testsupport::HttpReply lenta = testsupport::HttpReply::json(200, "{\"msg\":\"100\"}");
    lenta.delayMs = 700;
    m_server.enqueue(lenta);
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    form->FormCreate();
    ASSERT_TRUE(logica->ocupado());
    EXPECT_TRUE(form->indicador()->animate());
    dialogs.expectInformation(QStringLiteral("Já está executando."));
    form->botao(QStringLiteral("Executar Sync."))->click();
    // Checked before the wait, so the message must have come from the click itself and not from
    // the end of the run.
    EXPECT_EQ(dialogs.pending(), 0);
    esperarFim();
    EXPECT_FALSE(form->indicador()->animate());
    // A single upload shows that the refused click did not queue a second run for later.
    EXPECT_EQ(uploads().size(), 1);
}

TEST_F(BrimselFormTest, FolderButton_CancelledPickerKeepsTheField_AChoiceReplacesIt)
{
    form->FormCreate();
    esperarFim();
    QLineEdit *campo = form->campoPasta(kNfe1);
    const QString antes = campo->text();
    auto *escolher = form->findChild<QPushButton *>(kNfe1 + QStringLiteral("_escolher"));
    ASSERT_NE(escolher, nullptr);
    // An empty path is what a cancelled picker returns.
    dialogs.expect(testsupport::ScriptedDialogs::Kind::Folder, QString());
    escolher->click();
    EXPECT_EQ(campo->text(), antes);
    dialogs.expect(testsupport::ScriptedDialogs::Kind::Folder, QStringLiteral("/dados/nfe"));
    escolher->click();
    EXPECT_EQ(campo->text(), QStringLiteral("/dados/nfe"));
    EXPECT_EQ(logica->pasta(kNfe1), QStringLiteral("/dados/nfe"));
    EXPECT_EQ(dialogs.shown().value(0).text, QStringLiteral("Selecione o Diretório"));

    // A typed folder goes to the logic and is saved by "Gravar Config.".
    campo->clear();
    // Typing emits textEdited as well as textChanged, which setText() would not do. Without the
    // clear() above, the keys would be added to the old text and give "/dados/nfe/digitada".
    QTest::keyClicks(campo, QStringLiteral("/digitada"));
    form->botao(QStringLiteral("Gravar Config."))->click();
    EXPECT_EQ(docsync::lerPastas(iniPath()).value(kNfe1), QStringLiteral("/digitada"));
}

TEST_F(BrimselFormTest, Memo_IsCappedLikeTheLogic)
{
    // With different limits the window would show lines the logic has dropped, or lose some it
    // still keeps.
    EXPECT_EQ(form->memo()->maximumBlockCount(), TForm1::kMaxLinhasMemo);
}

TEST_F(BrimselFormTest, WithoutATray_TheWindowStaysReachable_AndClosingEndsTheProgram)
{
    // With a tray the checks below would meet another start-up path, so the test stops here in
    // that case.
    ASSERT_FALSE(form->tray()->available()); // the offscreen platform has no tray
    form->FormCreate();
    esperarFim();
    EXPECT_TRUE(form->isVisible());
    // Qt counts a minimized window as visible, so both checks hold at once.
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->close());
}
