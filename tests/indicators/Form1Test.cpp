// Orvanta's logic against a dashboard server of the tests' own on 127.0.0.1: the two form posts,
// the replies, the cycles and the timer, a database that cannot be reached, app.ini, the start
// with the system and the log.
#include "LojaFixture.h"

#include "indicators/Form1.h"
#include "platform/base/Clock.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/os/Autostart.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/HttpTestServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

using namespace indicadorestest;
using indicators::TForm1;
using testsupport::HttpReply;

namespace {

// The fields of an application/x-www-form-urlencoded body, in order, decoded on their own.
QList<QPair<QString, QString>> campos(const QByteArray &corpo)
{
    QList<QPair<QString, QString>> lista;
    for (const QByteArray &par : corpo.split('&')) {
        // The cut is at the first equals sign; one inside a value arrives as %3D and is decoded
        // only afterwards.
        const int igual = par.indexOf('=');
        // Plus signs become blanks before the percent decoding. In the other order a real plus,
        // sent as %2B, would be decoded first and then lost: a%2Bb+c must give "a+b c".
        auto decodifica = [](QByteArray b) { return QUrl::fromPercentEncoding(b.replace('+', ' ')); };
        lista.append({decodifica(par.left(igual)), decodifica(par.mid(igual + 1))});
    }
    return lista;
}

QStringList nomes(const QList<QPair<QString, QString>> &lista)
{
    // Order and repeated names are kept, so comparing this list also checks the sequence in which
    // the fields were posted.
    QStringList n;
    for (const auto &p : lista)
        n << p.first;
    return n;
}

// Each test gets a temporary folder holding app.ini and Banco.ini, and a local HTTP server that
// records the requests. Tests write the settings, build a form with cria, and call its event
// methods directly instead of waiting for timers or clicks.
class Form1Test : public LojaTest {
protected:
    Form1Test() : m_pasta(m_dir.path())
    {
        // The start-with-system entry is written below XDG_CONFIG_HOME. Pointing it at the
        // temporary folder keeps the tests out of the desktop settings of whoever runs them; the
        // destructor removes the variable again.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.file("xdg")));
        bancoIni(database().path());
    }
    ~Form1Test() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString ini() const { return m_dir.file("app.ini"); }
    // The constructor points the file at the fixture's database. A test can call this again before
    // building the form to give it another path.
    void bancoIni(const QString &caminho)
    {
        base::IniFile(m_dir.file("Banco.ini")).writeString("BD", "Path", caminho);
    }
    // Settings must be written before the form starts, so tests call this ahead of cria and
    // FormCreate. Keys that a test leaves out stay absent from a new file.
    void appIni(const QMap<QString, QString> &valores)
    {
        base::IniFile f(ini());
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            f.writeString("config", it.key(), it.value());
    }
    std::unique_ptr<TForm1> cria()
    {
        // The form is built but not started: a test that needs the start-up work calls FormCreate
        // itself. A second call to cria stands for the next start of the program, as it works on
        // the same two files.
        auto f = std::make_unique<TForm1>(ini(), m_dir.file("Banco.ini"));
        // Limits of 5 and 10 seconds keep a request that gets no answer from holding up the test
        // run for long.
        f->opcoesHttp().connectTimeoutMs = 5000;
        f->opcoesHttp().timeoutMs = 10000;
        return f;
    }
    QString url(const char *caminho) const { return m_servidor.baseUrl() + QLatin1String(caminho); }

    // The folder must be declared before m_pasta, which is built from its path. Members are
    // destroyed in reverse order, so the folder also outlasts the override that points at it.
    testsupport::TempDir m_dir;
    base::ProgramFolderOverride m_pasta;
    testsupport::ScriptedDialogs m_dialogs;
    testsupport::HttpTestServer m_servidor;
};

} // namespace

TEST_F(Form1Test, Upload_PostsEmailThenJson_WithTheBrowserHeaders)
{
    auto f = cria();
    f->config().api = url("/api/json.php");
    m_servidor.enqueue(HttpReply::text(200, " 1 "));
    // The value carries the characters that have a meaning in a form body (&, =, + and %) and a
    // letter of more than one byte. Without encoding, the ampersand alone would split the json
    // field in two.
    const QString json = QStringLiteral("{\"a\":\"ç & = + %\"}");
    EXPECT_TRUE(f->insere_dados("loja@exemplo.com.br", json));

    const testsupport::RecordedRequest r = m_servidor.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path(), "/api/json.php");
    EXPECT_EQ(r.header("Accept"), "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0");
    // Only the start is compared, which leaves room for a parameter such as a charset after the
    // media type.
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    const auto lista = campos(r.body);
    // This check has to stop the test on failure, because the lines below index the list directly.
    ASSERT_EQ(nomes(lista), (QStringList{"email", "json"}));
    EXPECT_EQ(lista[0].second, "loja@exemplo.com.br");
    EXPECT_EQ(lista[1].second, json);
}

TEST_F(Form1Test, Upload_OnlyATrimmedOneIsSuccess)
{
    auto f = cria();
    f->config().api = url("/api");
    struct Caso {
        const char *nome;
        HttpReply resposta;
        bool sucesso;
        bool registraFalha;
    };
    // A refused upload and a failed one are told apart. Replies such as "ok", "0" or an empty body
    // return false without a log line, while HTTP 500 returns false and logs, even though its body
    // is the "1" that would otherwise mean success.
    const Caso casos[] = {
        {"one with blanks", HttpReply::text(200, " 1 "), true, false},
        {"one with a line end", HttpReply::text(200, "1\r\n"), true, false},
        {"ok", HttpReply::text(200, "ok"), false, false},
        {"zero", HttpReply::text(200, "0"), false, false},
        {"empty", HttpReply::text(200, ""), false, false},
        {"HTTP error", HttpReply::text(500, "1"), false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        m_servidor.enqueue(c.resposta);
        // One form serves all the cases, so its log keeps growing. The size before the call is the
        // index of the first line that the call adds.
        const int linhas = f->log().size();
        EXPECT_EQ(f->insere_dados("a@b.c", "{}"), c.sucesso);
        EXPECT_EQ(f->log().size() > linhas, c.registraFalha);
        if (c.registraFalha) {
            EXPECT_TRUE(f->log().at(linhas).startsWith("Falha ao atualizar JSON - ")) << f->log().at(linhas).toStdString();
        }
    }
}

TEST_F(Form1Test, Upload_WithNoServer_LogsTheFailureWithDateAndTime)
{
    // The clock is fixed so that the logged text can be compared whole, with its leading zeros and
    // seconds.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 5)));
    auto f = cria();
    // The test relies on nothing listening on port 1 of the local machine, so that the connection
    // fails.
    f->config().api = "http://127.0.0.1:1/api";
    EXPECT_FALSE(f->insere_dados("a@b.c", "{}"));
    // A failure writes two lines: the headline with the time, then the detail. The detail's
    // wording comes from the failure itself, so it is only required not to be empty.
    ASSERT_EQ(f->log().size(), 2);
    EXPECT_EQ(f->log().at(0), "Falha ao atualizar JSON - 18/12/2026 09:30:05");
    EXPECT_FALSE(f->log().at(1).isEmpty());
}

TEST_F(Form1Test, Upload_OverHttps)
{
    testsupport::TlsSettings tls{.server = testsupport::TestCertificate::create("127.0.0.1")};
    testsupport::HttpTestServer seguro(tls);
    seguro.enqueue(HttpReply::text(200, "1"));
    auto f = cria();
    // The server's certificate is written to the test folder as a PEM file, and its path becomes
    // the CA file for this form's requests.
    f->opcoesHttp().caFile = tls.server.writePem(m_dir.path(), "painel");
    f->config().api = seguro.baseUrl() + "/api";
    EXPECT_TRUE(f->insere_dados("a@b.c", "{}"));
    // A recorded TLS version shows that the request really travelled over TLS.
    EXPECT_FALSE(seguro.lastRequest().tlsVersion.isEmpty());
}

TEST_F(Form1Test, CompanyRegistration_SendsTheCompanyFieldsInOrder_AndNeverShowsThePassword)
{
    // Company 2 is inserted first, so a form that simply took the first row stored would show
    // SEGUNDA instead of the company with CODIGO 1.
    insere("EMPRESA", {{"CODIGO", 2}, {"FANTASIA", "SEGUNDA"}});
    // The CNPJ and the e-mail are stored in mixed case. The form holds and posts both in lower
    // case, while the names keep the case they have in the table.
    insere("EMPRESA", {{"CODIGO", 1}, {"FANTASIA", "MERCADO BOM PRECO"}, {"RAZAO", "BOM PRECO LTDA"},
                       {"CNPJ", "12.ABC.345/01DE-35"}, {"RESPONSAVEL_EMPRESA", "Maria Souza"},
                       {"EMAIL", "Contato@BomPreco.COM.BR"}, {"ID_CIDADE", 3550308}});
    // The password is stored in its protected form, yet the post must carry the plain 482913, so
    // the form has to undo the protection when it reads the settings.
    appIni({{"api2", url("/painel/cadastro")}, {"senhapainel", security::protectSecret("482913")}});
    auto f = cria();
    f->FormCreate();
    f->FormShow();
    EXPECT_EQ(f->empresa().fantasia, "MERCADO BOM PRECO");
    EXPECT_EQ(f->empresa().cnpj, "12.abc.345/01de-35");
    EXPECT_EQ(f->empresa().email, "contato@bompreco.com.br");

    m_servidor.enqueue(HttpReply::text(200, "1"));
    EXPECT_TRUE(f->insere_empresa());
    const testsupport::RecordedRequest r = m_servidor.lastRequest();
    EXPECT_EQ(r.path(), "/painel/cadastro");
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0");
    const auto lista = campos(r.body);
    EXPECT_EQ(nomes(lista), (QStringList{"CNPJ", "razao_social", "fantasia", "proprietario", "email", "pass"}));
    EXPECT_EQ(lista.value(0).second, "12.abc.345/01de-35");
    EXPECT_EQ(lista.value(1).second, "BOM PRECO LTDA");
    EXPECT_EQ(lista.value(2).second, "MERCADO BOM PRECO");
    EXPECT_EQ(lista.value(3).second, "Maria Souza");
    EXPECT_EQ(lista.value(4).second, "contato@bompreco.com.br");
    EXPECT_EQ(lista.value(5).second, "482913");
    EXPECT_TRUE(f->log().contains("Empresa cadastrada com sucesso."));
    EXPECT_TRUE(f->log().contains("O admin poderá alterar no painel web."));

    // Any reply but "1" is a refusal. The same form is used again, so the log searched below
    // covers both a success and a refusal.
    m_servidor.enqueue(HttpReply::text(200, "ok"));
    EXPECT_FALSE(f->insere_empresa());
    EXPECT_TRUE(f->log().contains("Empresa não pode ser cadastrada."));
    EXPECT_FALSE(f->log().join('\n').contains("482913"));
}

TEST_F(Form1Test, CompanyRegistration_WithoutAPassword_PostsNothing)
{
    // Only the address is configured. The registration must stop before the request when there is
    // no password, which the empty list of requests proves.
    appIni({{"api2", url("/painel/cadastro")}});
    auto f = cria();
    f->FormCreate();
    EXPECT_FALSE(f->insere_empresa());
    EXPECT_TRUE(m_servidor.requests().isEmpty());
    EXPECT_TRUE(f->log().contains("Empresa não pode ser cadastrada."));
}

// The build fails: the log says so and nothing is posted (an empty text would wipe the dashboard).
TEST_F(Form1Test, UnreachableDatabase_LogsAndPostsNothing)
{
    // The folder in this path does not exist, so the connection fails. The upload address is valid
    // and the server is up, which means that only the failed build can explain the lack of
    // requests.
    bancoIni(m_dir.file("nao-existe/LOJA.FDB"));
    appIni({{"api", url("/api")}, {"notificacao", "1"}, {"SincVendas", "1"}});
    auto f = cria();
    // The spy is attached before FormCreate, so balloons sent during the start are counted too.
    QSignalSpy baloes(f.get(), &TForm1::balao);
    f->FormCreate();
    ASSERT_GE(f->log().size(), 2);
    EXPECT_EQ(f->log().at(0), "Falha ao conectar Banco Local");

    f->TimeGoTimer();
    EXPECT_TRUE(m_servidor.requests().isEmpty());
    EXPECT_TRUE(f->log().filter("Falha ao Criar JSON - ").size() == 1);
    // This is the only balloon so far: the failed connection at the start shows up in the log but
    // raises none.
    ASSERT_EQ(baloes.size(), 1);
    EXPECT_EQ(baloes.at(0).at(0).toString(), "ERRO AO ENVIAR DADOS");

    // A sync asked for by hand tries the build again, which gives the second "Falha ao Criar JSON"
    // line. It then reports its own message both in the log and in a balloon.
    f->cxBtn_syncClick();
    EXPECT_TRUE(m_servidor.requests().isEmpty());
    EXPECT_EQ(f->log().filter("Falha ao Criar JSON - ").size(), 2);
    EXPECT_TRUE(f->log().contains("Erro ao enviar os dados."));
    EXPECT_EQ(baloes.last().at(0).toString(), "Erro ao enviar os dados.");
}

// On at start: the window goes away and the first cycle comes one interval later; each cycle
// stops the timer while it works and the next comes `tempo` minutes after its end.
TEST_F(Form1Test, TimerCycle_NextCycleComesTempoMinutesAfterTheEnd)
{
    loja();
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    appIni({{"ligado", "S"}, {"tempo", "5"}, {"api", url("/api")}, {"email", "loja@x.com"}, {"SincVendas", "1"},
            {"SincNFe", "1"}, {"notificacao", "1"}});
    auto f = cria();
    // Both signals are sent from within FormCreate, so spies attached after it would miss them.
    QSignalSpy esconder(f.get(), &TForm1::esconder);
    QSignalSpy baloes(f.get(), &TForm1::balao);
    f->FormCreate();
    EXPECT_TRUE(f->ligado());
    EXPECT_EQ(esconder.size(), 1);
    EXPECT_EQ(baloes.at(0).at(0).toString(), "DashBoard - SINCRONIZADOR");
    EXPECT_TRUE(f->timeGo().isActive());
    // The setting is in minutes and the timer in milliseconds: 5 becomes 300000, and from 10:00
    // the first cycle is due at 10:05.
    EXPECT_EQ(f->timeGo().interval(), 5 * 60000);
    EXPECT_EQ(f->proximoCiclo(), QDateTime(QDate(2026, 3, 15), QTime(10, 5)));

    // The handler sets this flag while the form waits for its reply. An atomic keeps the access
    // well defined if the server answers from another thread.
    std::atomic<bool> timerParado{false};
    m_servidor.setHandler([&](const testsupport::RecordedRequest &) {
        timerParado = !f->timeGo().isActive();
        // The clock moves 90 seconds in the middle of the request. The cycle starts at 10:00 and
        // ends at 10:01:30, so the next is due at 10:06:30; counting from the start would give
        // 10:05.
        relogio.advance(90 * 1000); // a slow dashboard
        return HttpReply::text(200, "1");
    });
    f->TimeGoTimer();
    EXPECT_TRUE(timerParado);
    EXPECT_TRUE(f->timeGo().isActive());
    EXPECT_EQ(f->proximoCiclo(), QDateTime(QDate(2026, 3, 15), QTime(10, 6, 30)));
    ASSERT_EQ(m_servidor.requests().size(), 1);
    const auto lista = campos(m_servidor.lastRequest().body);
    EXPECT_EQ(lista.value(0).second, "loja@x.com");
    // The text posted must be the same one the form keeps for display.
    EXPECT_EQ(lista.value(1).second, f->json());
    validaJsonTool(f->json());
    testsupport::guardaArtefato(QStringLiteral("indicators/%1.json").arg(testsupport::nomeDoCaso()), f->json().toUtf8());
    // The success line is followed by the time at the end of the cycle, 10:01:30, and then by a
    // blank line. The position is looked up because the start has already written to the log.
    const int i = f->log().indexOf("Sincronização foi feita com sucesso.");
    ASSERT_GE(i, 0);
    EXPECT_EQ(f->log().value(i + 1), "15/03/2026 - 10:01:30");
    EXPECT_EQ(f->log().value(i + 2), "");
    EXPECT_EQ(baloes.last().at(0).toString(), "Nova sincronização :)");
}

TEST_F(Form1Test, TitleClick_PostsTheJsonTabAsItStands)
{
    auto f = cria();
    f->config().api = url("/api");
    // The text matches no report of the shop, so finding it in the request proves that the click
    // sends what is held and does not build the JSON again.
    f->setJson("{\"editado\":1}");
    m_servidor.enqueue(HttpReply::text(200, "1"));
    f->tituloClick();
    EXPECT_EQ(campos(m_servidor.lastRequest().body).value(1).second, "{\"editado\":1}");
}

TEST_F(Form1Test, BadTempoAtStart_KeepsTheUploadOffWithALogLine)
{
    // The values cover an empty text, letters, both sides of the range 1 to 999, a fraction and a
    // negative number. Each pass rewrites app.ini and starts a new form.
    for (const char *tempo : {"", "abc", "0", "1000", "2.5", "-3"}) {
        SCOPED_TRACE(tempo);
        appIni({{"ligado", "S"}, {"tempo", tempo}});
        auto f = cria();
        QSignalSpy encerrar(f.get(), &TForm1::encerrar);
        f->FormCreate();
        EXPECT_FALSE(f->ligado());
        EXPECT_FALSE(f->timeGo().isActive());
        // A bad interval does not end the program: it starts with the upload off and writes one
        // line about it.
        EXPECT_EQ(encerrar.size(), 0);
        EXPECT_EQ(f->log().filter("Tempo de sincronização inválido").size(), 1);
    }
}

TEST_F(Form1Test, Ligar_RefusesMinutesOutsideOneTo999)
{
    for (const char *tempo : {"", "0", "1000", "x"}) {
        SCOPED_TRACE(tempo);
        auto f = cria();
        f->config().tempo = tempo;
        // The expected warning is registered first, because the dialog opens inside the save call.
        m_dialogs.expectWarning("1 a 999");
        EXPECT_FALSE(f->salvaConfiguracoes("S"));
        // The check comes before the writing: a refused value leaves no app.ini behind, not even a
        // partial one.
        EXPECT_FALSE(QFile::exists(ini()));
    }
}

// "LIGAR" writes every setting, unsaved edits included, in the program's order, and ends the
// program; the new settings apply at the next start.
TEST_F(Form1Test, Ligar_SavesEverySettingAndEnds)
{
    auto f = cria();
    QSignalSpy encerrar(f.get(), &TForm1::encerrar);
    indicators::Configuracao &c = f->config();
    c.tempo = "15";
    c.email = "loja@x.com";
    c.api = "https://painel.exemplo/api";
    c.api2 = "https://painel.exemplo/cadastro";
    c.SincVendas = true;
    c.notificacao = true;
    // The plain password is held only in memory here. It must not appear in the file, yet
    // abreConfig has to give it back.
    c.senhaPainel = "135790";
    m_dialogs.expectInformation("tudo certo, abra novamente para salvar a configurações!!");
    EXPECT_TRUE(f->salvaConfiguracoes("S"));
    EXPECT_EQ(encerrar.size(), 1);

    QFile arquivo(ini());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    // The keys are taken from the raw text because their order in the file is what is being
    // checked. SincNFe was never set, yet it must be written as well.
    QStringList chaves;
    for (const QString &linha : texto.split('\n'))
        if (linha.contains('='))
            chaves << linha.section('=', 0, 0);
    EXPECT_EQ(chaves, (QStringList{"ligado", "tempo", "email", "api", "api2", "inciarwindows", "SincVendas", "SincNFe",
                                   "notificacao", "senhapainel"}));
    EXPECT_FALSE(texto.contains("135790"));

    // Reading the file back with the function that loads the settings checks both directions
    // together, the password's protection included.
    const indicators::Configuracao lida = indicators::abreConfig(ini());
    EXPECT_EQ(lida.ligado, "S");
    EXPECT_EQ(lida.tempo, "15");
    EXPECT_EQ(lida.api, "https://painel.exemplo/api");
    EXPECT_TRUE(lida.SincVendas);
    EXPECT_FALSE(lida.SincNFe);
    EXPECT_TRUE(lida.notificacao);
    EXPECT_EQ(lida.senhaPainel, "135790");
}

TEST_F(Form1Test, StartWithSystem_EntryFollowsTheOption_AndSwitchesTheUploadOnAtFirstShow)
{
    auto f = cria();
    f->config().tempo = "10";
    f->config().inciarwindows = true;
    m_dialogs.expectInformation();
    // Saving with "N" leaves the upload off in the file, but the start entry is still created,
    // since that depends on inciarwindows alone.
    ASSERT_TRUE(f->salvaConfiguracoes("N"));
    EXPECT_TRUE(os::startsWithSystem("Orvanta"));
    EXPECT_TRUE(QFile::exists(m_dir.file("xdg/autostart/Orvanta.desktop")));

    // The next start: off in the file, yet the first show switches it on (in memory only).
    auto g = cria();
    g->FormCreate();
    EXPECT_FALSE(g->ligado());
    g->FormShow();
    // The first show only starts a 500 ms timer; the upload is switched on when that timer fires.
    // The test calls its handler directly instead of waiting.
    EXPECT_TRUE(g->tmrIniciar().isActive());
    EXPECT_EQ(g->tmrIniciar().interval(), 500);
    g->tmrIniciarTimer();
    EXPECT_TRUE(g->ligado());
    EXPECT_TRUE(g->timeGo().isActive());
    EXPECT_EQ(g->timeGo().interval(), 10 * 60000);
    // The switch changes the running form only. If it were saved, the file would say "S" here.
    EXPECT_EQ(indicators::abreConfig(ini()).ligado, "N");
    // A second show does not start it again.
    g->FormShow();
    EXPECT_FALSE(g->tmrIniciar().isActive());

    // Saving with the option off has to remove the entry created by the earlier save.
    g->config().inciarwindows = false;
    m_dialogs.expectInformation();
    ASSERT_TRUE(g->salvaConfiguracoes("N"));
    EXPECT_FALSE(os::startsWithSystem("Orvanta"));
}

TEST_F(Form1Test, MinimiseWhileOff_EndsTheProgram)
{
    auto f = cria();
    QSignalSpy encerrar(f.get(), &TForm1::encerrar);
    // With no app.ini the upload stays off, and minimising in that state asks the program to end.
    f->FormCreate();
    f->ApplicationEvents1Minimize();
    EXPECT_EQ(encerrar.size(), 1);
}

TEST_F(Form1Test, TheLogKeepsItsLastThousandLines)
{
    auto f = cria();
    f->config().api = "http://127.0.0.1:1/api";
    // 510 failures write 1020 lines. With a limit of 1000, the 20 oldest go, which is ten whole
    // pairs, so the first line left is again a headline and not a detail.
    for (int i = 0; i < 510; ++i)
        f->insere_dados("a@b.c", "{}"); // two lines each
    EXPECT_EQ(f->log().size(), TForm1::kMaxLinhasLog);
    EXPECT_TRUE(f->log().first().startsWith("Falha ao atualizar JSON - "));
}
