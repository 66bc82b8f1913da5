// The timer chain on a fixed clock: the update check about 10 s after the first showing, the
// outside programs about 7.5 s after it, and the rules for starting Quellon and Marvane.
#include "support/principal/PrincipalFixture.h"

#include "core/Atualiza.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace backoffice;

using namespace core;

namespace principaltest {
namespace {

// Tests work in one of two ways. Some call assinaEGrava() and then passa(), which drives the
// signed-in window's own timers. The others build a separate TimersPrincipal on the same data,
// switch on a single timer and step the clock by hand.
class Timers : public PrincipalComRelogio {
protected:
    // Signs in (which enables the start delay) and records what the chain does.
    void assinaEGrava(const QVariantMap &empresaExtra = {})
    {
        empresa(1, "LOJA LTDA", "LOJA", empresaExtra);
        usuario(1, "ADMIN", "123");
        entraComo("ADMIN", "123");
        assina();
        ASSERT_TRUE(principal().assinado);
        TimersPrincipal &t = principal().timers;
        // Replacing these three hooks keeps the real update check, process lookup and program
        // start out of the test. Times are kept in milliseconds since `inicio`, so 17500:Quellon
        // means a start 17.5 s after it.
        t.verificaAtualizacao = [this] { verificacoes << decorrido(); };
        t.emExecucao = [this](const QString &nome) { return rodando.contains(nome, Qt::CaseInsensitive); };
        t.inicia = [this](const QString &caminho) {
            iniciados << QString::number(decorrido()) + ":" + QFileInfo(caminho).fileName();
            return true;
        };
        // Time zero is taken last, once sign-in is done, so the expected times count from the
        // signed-in window.
        inicio = base::Clock::now();
    }
    // Moves the clock in steps of 250 ms (as the window polls) for `ms` milliseconds.
    void passa(int ms)
    {
        // Integer division drops any remainder, so `ms` should be a multiple of 250: 30000 gives
        // 120 steps, but 600 gives only 2. The clock moves before the timers are polled, so an
        // event due at 7500 is recorded at exactly 7500, on step 30.
        for (int i = 0; i < ms / 250; ++i) {
            relogio->advance(250);
            principal().timers.avanca();
        }
    }
    qint64 decorrido() const { return inicio.msecsTo(base::Clock::now()); }
    void programa(const QString &nome)
    {
        QFile f(base::pathJoin(pasta.path(), nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

    QDateTime inicio;
    QList<qint64> verificacoes;
    QStringList iniciados;
    QStringList rodando;
};

TEST_F(Timers, UpdateCheckComesTenSecondsAfterShowingAndProgramsSevenAndAHalfLater)
{
    config("FTP_SERVIDOR", "https://atualiza.example/atualiza.zip");
    assinaEGrava({{"USA_WHATS", "S"}});
    programa("Quellon");

    // Thirty seconds runs 12.5 s past the expected start, so a timer that wrongly repeated would
    // have time to show up as an extra entry in the lists.
    passa(30000);

    EXPECT_EQ(verificacoes, QList<qint64>{10000});
    // 17500 is the 10000 of the update check plus the 7500 that follow it.
    EXPECT_EQ(iniciados, QStringList{"17500:Quellon"});
}

TEST_F(Timers, NoUpdateServerOrAFailingCheck_TheChainGoesOnInSilence)
{
    struct Caso {
        const char *nome;
        QVariant servidor;
        bool falha;
        int verificacoesEsperadas;
    };
    // A null or blank address must not reach the hook at all, hence 0 calls. The failing case has
    // an address, so the hook is called once and throws.
    const Caso casos[] = {{"null", QVariant(), false, 0}, {"blank", "   ", false, 0}, {"failing", "https://x.example/a.zip", true, 1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        config("FTP_SERVIDOR", c.servidor);
        int chamadas = 0;
        TimersPrincipal t(*dados);
        t.verificaAtualizacao = [&] {
            // Counted before the throw, so that a failed attempt still counts as a call.
            ++chamadas;
            if (c.falha)
                throw base::Error("servidor recusou");
        };
        // Switching Timer3 on directly skips the wait that comes before it in the chain. One poll
        // after 5 s must fire it, turn it off and leave Timer1 running, even when the check
        // throws.
        t.Timer3.liga();
        relogio->advance(5000);
        t.avanca();
        EXPECT_EQ(chamadas, c.verificacoesEsperadas);
        EXPECT_FALSE(t.Timer3.ativo());
        EXPECT_TRUE(t.Timer1.ativo()) << "whatever the check did";
    }
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

// The start-up update check hands its transfer to the worker and returns at once: the window's
// loop goes on; the answer comes back to the window's thread, and a failed transfer stays silent.
TEST_F(Timers, DefaultUpdateCheck_LeavesTheTransferToTheWorkerAndAnswersOnTheWindowThread)
{
    config("FTP_SERVIDOR", "https://127.0.0.1:9/atualiza.zip"); // nothing listens there
    TimersPrincipal t(*dados);
    std::function<void()> trabalho, depois;
    // verificaAtualizacao is left at its default here. This hook only stores the two halves, the
    // transfer and the handling of its answer, so the timer returns before either has run.
    t.emSegundoPlano = [&](std::function<void()> w, std::function<void()> d) {
        trabalho = std::move(w);
        depois = std::move(d);
    };
    int mostrados = 0;
    t.mostraAtualizador = [&](TFrmAtualiza &) { ++mostrados; };
    t.Timer3.liga();
    relogio->advance(5000);
    t.avanca();
    ASSERT_TRUE(trabalho && depois) << "the transfer was handed over, not made in the timer";
    EXPECT_TRUE(t.Timer1.ativo()) << "the chain went on without waiting for the server";

    QThread *trabalhou = nullptr;
    QThread *entregou = nullptr;
    // The stored halves now go through the real background runner, wrapped to note the thread each
    // runs on. The wrappers hold references to locals, so the test must wait for the answer before
    // it ends.
    TimersPrincipal::segundoPlano(
        [&] {
            trabalhou = QThread::currentThread();
            trabalho();
        },
        [&] {
            entregou = QThread::currentThread();
            depois();
        });
    // qWaitFor keeps the event loop turning, without which an answer queued to the window's thread
    // would never be delivered. The 30 s are real time, not the test's clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entregou != nullptr; }, 30000));
    EXPECT_NE(trabalhou, QCoreApplication::instance()->thread());
    EXPECT_EQ(entregou, QCoreApplication::instance()->thread());
    EXPECT_EQ(mostrados, 0) << "a refused connection offers no update";
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

TEST_F(Timers, DefaultUpdateCheck_WithoutAnAddressHandsNothingOver)
{
    config("FTP_SERVIDOR", QVariant());
    TimersPrincipal t(*dados);
    int entregas = 0;
    // Both halves are dropped and just the handover is counted; with a null address there must be
    // none, while the chain still moves on to Timer1.
    t.emSegundoPlano = [&](std::function<void()>, std::function<void()>) { ++entregas; };
    t.Timer3.liga();
    relogio->advance(5000);
    t.avanca();
    EXPECT_EQ(entregas, 0);
    EXPECT_TRUE(t.Timer1.ativo());
}

TEST_F(Timers, OutsidePrograms_StartOnlyAsTheCompanyAndTheProcessTableSay)
{
    struct Caso {
        const char *nome;
        const char *usaWhats, *segmento;
        // `arquivos` are the programs placed in the folder, `rodando` the names reported as
        // running, and `esperados` the starts in order: with both programs due, Quellon must come
        // before Marvane.
        QStringList arquivos, rodando, esperados;
    };
    const Caso casos[] = {
        {"sender on, file present", "S", "Comércio em Geral", {"Quellon"}, {}, {"Quellon"}},
        {"sender off", "N", "Comércio em Geral", {"Quellon"}, {}, {}},
        {"sender already running in other letter case", "S", "Comércio em Geral", {"Quellon"}, {"QUELLON"}, {}},
        {"sender file missing", "S", "Comércio em Geral", {}, {}, {}},
        {"restaurant without the sender", "N", "Restaurante/Lanchonete", {"Quellon", "Marvane"}, {}, {"Marvane"}},
        {"restaurant with both", "S", "Restaurante/Lanchonete", {"Quellon", "Marvane"}, {}, {"Quellon", "Marvane"}},
        {"restaurant program running", "N", "Restaurante/Lanchonete", {"Marvane"}, {"marvane"}, {}},
        {"other segment", "N", "Mercado/Mercearia", {"Marvane"}, {}, {}},
    };
    empresa(1, "LOJA LTDA", "LOJA");
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Files left by the previous case are removed first; otherwise "sender file missing" would
        // still find its Quellon.
        for (const QString &f : {QStringLiteral("Quellon"), QStringLiteral("Marvane")})
            QFile::remove(base::pathJoin(pasta.path(), f));
        for (const QString &f : c.arquivos)
            programa(f);
        // The segment is stored in AUTOPECAS, converted from UTF-8 to keep its accents. The change
        // is committed and the open query refreshed before the timers are built, so each case sees
        // its own values.
        dados->Conexao.execSQL("update EMPRESA set USA_WHATS=:W, AUTOPECAS=:A", {{"W", c.usaWhats}, {"A", QString::fromUtf8(c.segmento)}});
        dados->Conexao.commit();
        dados->qryEmpresa.refresh();
        TimersPrincipal t(*dados);
        QStringList iniciadosAqui;
        t.emExecucao = [&](const QString &nome) { return c.rodando.contains(nome, Qt::CaseInsensitive); };
        t.inicia = [&](const QString &caminho) {
            iniciadosAqui << QFileInfo(caminho).fileName();
            return true;
        };
        t.tmrWhatsServer.liga();
        relogio->advance(5000);
        t.avanca();
        EXPECT_EQ(iniciadosAqui, c.esperados);
        EXPECT_FALSE(t.tmrWhatsServer.ativo());
    }
}

TEST_F(Timers, UserSwitch_StartsTheSenderAgainAboutSevenAndAHalfSecondsLater)
{
    assinaEGrava({{"USA_WHATS", "S"}});
    programa("Quellon");
    passa(20000);
    ASSERT_EQ(iniciados, QStringList{"17500:Quellon"});

    principal().MnTrocaClick();
    // Time zero moves to the switch and the earlier start is cleared, so 7500 is counted from the
    // switch. `verificacoes` is not cleared, so its check at the end covers the whole test.
    inicio = base::Clock::now();
    iniciados.clear();
    passa(10000);

    EXPECT_EQ(iniciados, QStringList{"7500:Quellon"});
    EXPECT_TRUE(verificacoes.isEmpty()) << "no update check without a server address";
}

TEST_F(Timers, SenderStartsForRealFromTheProgramFolder)
{
    empresa(1, "LOJA LTDA", "LOJA", {{"USA_WHATS", "S"}});
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    // A stand-in sender that leaves a mark in its working folder (the program's folder).
    QFile f(base::pathJoin(pasta.path(), "Quellon"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho iniciado > quellon.marca\n");
    // Closing writes the buffered script to disk and releases the file before it is run.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    // The mark appearing in the folder is the sender's sign that it ran; the folder is watched
    // from before the start, so the change cannot be missed.
    const QString marca = base::pathJoin(pasta.path(), "quellon.marca");
    QFileSystemWatcher vigia({pasta.path()});
    QEventLoop espera;
    QObject::connect(&vigia, &QFileSystemWatcher::directoryChanged, &espera, [&] {
        // The signal comes for any change in the folder, so the loop ends only once the mark
        // itself is there.
        if (QFile::exists(marca))
            espera.quit();
    });
    QTimer::singleShot(std::chrono::minutes(2), &espera, &QEventLoop::quit); // only against a hang
    TimersPrincipal t(*dados);
    // The timer's handler is called directly, with no hooks replaced, so the real process lookup
    // and program start are used.
    t.tmrWhatsServerTimer();
    // A mark that is already there needs no wait; otherwise the loop must run for the folder's
    // change to be delivered.
    if (!QFile::exists(marca))
        espera.exec();
    EXPECT_TRUE(QFile::exists(marca));
}

TEST_F(Timers, ProcessCheck_FindsARunningProgramInAnyLetterCase)
{
    const QString sleep = QStandardPaths::findExecutable("sleep");
    ASSERT_FALSE(sleep.isEmpty());
    // The process id keeps the name apart from those of other test runs. With id 4242 it has 17
    // characters, more than the 15 Linux keeps as a process's short name.
    const QString nome = QStringLiteral("RidaProcTeste%1").arg(QCoreApplication::applicationPid());
    const QString copia = base::pathJoin(pasta.path(), nome);
    ASSERT_TRUE(QFile::copy(sleep, copia));
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::ExeOwner);
    // Checked before the start, so that a later match can only come from the process started here.
    EXPECT_FALSE(TimersPrincipal::ProcessoEmExecucao(nome.toUpper()));
    QProcess p;
    p.start(copia, {"30"});
    ASSERT_TRUE(p.waitForStarted(5000));

    EXPECT_TRUE(TimersPrincipal::ProcessoEmExecucao(nome.toUpper()));
    EXPECT_TRUE(TimersPrincipal::ProcessoEmExecucao(nome.toLower()));

    p.kill();
    // Waiting also collects the ended child; until then it could still be listed in the process
    // table.
    p.waitForFinished(5000);
    EXPECT_FALSE(TimersPrincipal::ProcessoEmExecucao(nome));
}

TEST_F(Timers, OpenWhatsApp_StartsTheSenderWithoutTheOtherChecks)
{
    empresa(1, "LOJA LTDA", "LOJA", {{"USA_WHATS", "N"}});
    programa("Quellon");
    TimersPrincipal t(*dados);
    QStringList iniciadosAqui;
    int consultas = 0;
    // The company has the sender off and this hook would report it as running. Either would stop
    // the timed start, yet the menu must start it and never ask. The comma expression counts the
    // call and returns true.
    t.emExecucao = [&](const QString &) { return ++consultas, true; };
    t.inicia = [&](const QString &caminho) { return iniciadosAqui << caminho, true; };

    t.MnWhatsAppClick();

    EXPECT_EQ(iniciadosAqui, QStringList{base::pathJoin(pasta.path(), "Quellon")});
    EXPECT_EQ(consultas, 0);
}

TEST_F(Timers, TrainingLink_OnlyWebAddressesGoToTheDefaultHandler)
{
    const std::pair<QVariant, bool> casos[] = {{"https://treinamento.example/videos", true},
                                               {"http://treinamento.example", true},
                                               {QVariant(), false},
                                               {"", false},
                                               {"file:///etc/passwd", false},
                                               {"/usr/bin/xterm", false}};
    for (const auto &[link, abre] : casos) {
        SCOPED_TRACE(link.toString().toStdString());
        config("LINK_TREINAMENTO", link);
        TimersPrincipal t(*dados);
        QStringList abertos;
        t.abreEndereco = [&](const QString &e) { return abertos << e, true; };
        t.MnTeinamentosClick();
        // Comparing whole lists shows that a web address is opened once and unchanged, and that
        // null, empty, file and plain path values open nothing.
        EXPECT_EQ(abertos, abre ? QStringList{link.toString()} : QStringList{});
    }
}

} // namespace
} // namespace principaltest
