// The main window's logic: runs started by hand and by the timer, saving the settings, the start
// with the system, the folder picker, the memo and the log folder.
#include "SyncFixture.h"

#include "docsync/Form1.h"
#include "docsync/Pastas.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/os/Autostart.h"

#include <QFile>
#include <QSignalSpy>

using namespace docsynctest;
using docsync::TForm1;

class Form1Test : public SyncFixture {
protected:
    void SetUp() override
    {
        criarStore();
        escreverIni({{kNfe1, pasta(QStringLiteral("nfe1"))}});
        form = std::make_unique<TForm1>(iniPath(), log());
        form->opcoesHttp().caFile = caServidor();
    }
    void esperarFim() { docsynctest::esperarFim(*form); }

    std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, ManualStartDuringARun_SaysSoAndStartsNothing)
{
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    QSignalSpy mensagens(form.get(), &TForm1::mensagem);
    QSignalSpy atividade(form.get(), &TForm1::atividade);

    form->FormCreate(); // the first run starts at once; its end comes through the event loop
    ASSERT_TRUE(form->ocupado());
    EXPECT_FALSE(form->timer().isActive());
    EXPECT_FALSE(form->execute());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0][0].toString(), QStringLiteral("Já está executando."));
    form->Timer1Timer(); // the timer never starts a second one either
    esperarFim();

    EXPECT_EQ(uploads().size(), 1);
    EXPECT_EQ(atividade.size(), 2); // on, then off: one run
    EXPECT_FALSE(form->ocupado());
    EXPECT_TRUE(form->timer().isActive());
    EXPECT_EQ(form->timer().interval(), TForm1::kIntervaloMs);
    EXPECT_EQ(contarLog(QStringLiteral("-INFO-Class: TForm1.FormCreate-mensagem: INICIANDO APLICAÇÃO")), 1);
    EXPECT_TRUE(form->memo().value(0).endsWith(QStringLiteral(" - Iniciando a Aplicação.")));
    EXPECT_TRUE(form->memo().contains(QStringLiteral("")));
}

TEST_F(Form1Test, NextTimedRun_ComesAFullIntervalAfterTheEndOfARun)
{
    escrever(QStringLiteral("nfe1/a.xml"), xmlValido(QStringLiteral("a")));
    // The timer's state seen at each start and end of a run: stopped for the whole run (a
    // long run never has a timed one queued behind it), started again at the end with the
    // whole interval ahead (counted from the end, not from the start).
    struct Estado {
        bool ativo;
        int restante;
    };
    QList<Estado> inicios, fins;
    QObject::connect(form.get(), &TForm1::atividade, [&](bool on) {
        if (on)
            inicios.append({form->timer().isActive(), form->timer().remainingTime()});
    });
    QObject::connect(form.get(), &TForm1::execucaoTerminada,
                     [&] { fins.append({form->timer().isActive(), form->timer().remainingTime()}); });

    form->FormCreate();
    ASSERT_TRUE(form->ocupado());
    EXPECT_FALSE(form->timer().isActive());
    esperarFim();
    form->Timer1Timer(); // what the timer does when it fires
    ASSERT_TRUE(form->ocupado());
    EXPECT_FALSE(form->timer().isActive());
    esperarFim();

    ASSERT_EQ(inicios.size(), 2);
    ASSERT_EQ(fins.size(), 2);
    for (const Estado &e : inicios) {
        EXPECT_FALSE(e.ativo);
        EXPECT_EQ(e.restante, -1);
    }
    EXPECT_EQ(form->timer().interval(), TForm1::kIntervaloMs);
    for (const Estado &e : fins) {
        EXPECT_TRUE(e.ativo);
        // Read in the same step that started it: only the time of a few calls has gone by.
        EXPECT_GT(e.restante, TForm1::kIntervaloMs - 1000);
        EXPECT_LE(e.restante, TForm1::kIntervaloMs);
    }
    EXPECT_EQ(uploads().size(), 1);
}

TEST_F(Form1Test, SaveSettings_WritesEveryFolderKey_AndTheNextRunReadsThemWithoutARestart)
{
    form->FormCreate();
    esperarFim();
    const QString eventos = pasta(QStringLiteral("cte-eventos"));
    escrever(QStringLiteral("cte-eventos/evento.xml"), xmlValido(QStringLiteral("e")));
    form->setPasta(kCte3, eventos);
    form->Button12Click();

    const base::IniFile ini(iniPath());
    for (const docsync::ChavePasta &c : docsync::kOrdemExecucao)
        EXPECT_TRUE(ini.valueExists(QStringLiteral("DATA"), QLatin1String(c.chave))) << c.chave;
    EXPECT_EQ(ini.readString(QStringLiteral("DATA"), kCte3, {}), eventos);
    EXPECT_EQ(ini.readString(QStringLiteral("config"), QStringLiteral("inciarwindows"), {}), QStringLiteral("0"));

    // A new address in the file counts only from the next start of the program.
    base::IniFile(iniPath()).writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), QStringLiteral("https://127.0.0.1:1/"));
    EXPECT_TRUE(form->execute());
    esperarFim();
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads()[0].path(), "/api/docs/eventos/cte/upload");
}

TEST_F(Form1Test, StartWithSystem_EntryMadeOnceThenLeft_AndRemovedWhenOff)
{
    testsupport::TempDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entrada = os::autostartFile(QStringLiteral("Brimsel"));
    base::IniFile(iniPath()).writeBool(QStringLiteral("config"), QStringLiteral("inciarwindows"), true);
    form->LerConfig();
    ASSERT_TRUE(form->iniciarWindows());
    form->Button12Click();
    ASSERT_TRUE(QFile::exists(entrada));
    {
        QFile f(entrada);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("# mexido pelo usuário\n");
    }
    const QByteArray antes = [&] {
        QFile f(entrada);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    form->Button12Click(); // an existing entry is left as it is
    QFile depois(entrada);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), antes);

    base::IniFile(iniPath()).writeBool(QStringLiteral("config"), QStringLiteral("inciarwindows"), false);
    form->LerConfig();
    form->Button12Click();
    EXPECT_FALSE(QFile::exists(entrada));
    form->Button12Click(); // removing what is not there passes silently

    // An entry that cannot be written fails the save after the settings were written.
    QFile bloqueio(config.file(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    qputenv("XDG_CONFIG_HOME", config.file(QStringLiteral("arquivo")).toUtf8());
    base::IniFile(iniPath()).writeBool(QStringLiteral("config"), QStringLiteral("inciarwindows"), true);
    form->LerConfig();
    form->setPasta(kNfe1, QStringLiteral("/outra"));
    EXPECT_THROW(form->Button12Click(), base::Error);
    EXPECT_EQ(base::IniFile(iniPath()).readString(QStringLiteral("DATA"), kNfe1, {}), QStringLiteral("/outra"));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Form1Test, CancelledFolderPicker_KeepsTheFolder)
{
    form->LerConfig();
    const QString antes = form->pasta(kNfe1);
    ASSERT_FALSE(antes.isEmpty());
    form->pastaEscolhida(kNfe1, QString());
    EXPECT_EQ(form->pasta(kNfe1), antes);
    form->pastaEscolhida(kNfe1, QStringLiteral("/nova"));
    EXPECT_EQ(form->pasta(kNfe1), QStringLiteral("/nova"));
    form->setPasta(kNfe1, QString()); // typed empty by the user: that is what they want
    EXPECT_EQ(form->pasta(kNfe1), QString());
}

TEST_F(Form1Test, Memo_KeepsOnlyTheNewestLines)
{
    form->setMaxLinhasMemo(10);
    QFile::remove(iniPath()); // thirteen missing folders: two lines each
    form->FormCreate();
    esperarFim(); // the worker's lines come through the event loop ahead of the run's end
    ASSERT_EQ(form->memo().size(), 10);
    EXPECT_EQ(form->memo().last(), QString());
    EXPECT_TRUE(form->memo().at(8).endsWith(QStringLiteral(" - Caminho Inválido ou não Configurado.")));
    EXPECT_FALSE(form->memo().join(u'\n').contains(QStringLiteral("Iniciando a Aplicação.")));
    EXPECT_TRUE(form->url().isEmpty());
    EXPECT_FALSE(form->iniciarWindows());
}

TEST_F(Form1Test, DeleteLog_RemovesTheFilesOfTheLogFolder_AndClearsTheMemo)
{
    form->FormCreate();
    esperarFim();
    escrever(QStringLiteral("LOG/antigo.txt"), "x");
    QSignalSpy limpo(form.get(), &TForm1::memoLimpo);
    form->Button2Click();
    EXPECT_TRUE(QDir(form->pastaLog()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(form->memo().isEmpty());
    EXPECT_EQ(limpo.size(), 1);
    // The log goes on in a new file of the same name.
    form->execute();
    esperarFim();
    EXPECT_TRUE(QFile::exists(log().arquivo()));
}
