// The back office on a shop with 50 companies, 200 users and the full menu with every user's
// rights: the program's start from a new process up to its login window (on screen, then filled)
// beside a bare Qt Widgets program showing a window of the same size, the start's parts in this
// process, and a sign-in (password check, screen registry, rights, menus) up to the main window
// showing the user's menu.
#include "core/Acesso.h"
#include "core/Dados.h"
#include "apps/Ridadaroda/Principal.h"
#include "platform/security/PasswordHash.h"
#include "core/ui/AcessoForm.h"
#include "apps/Ridadaroda/ui/PrincipalForm.h"
#include "apps/Ridadaroda/ui/Programa.h"
#include "platform/os/SinaisDeSaida.h"
#include "platform/base/Paths.h"
#include "EsquemaBench.h"
#include "platform/dialogs/Dialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QScreen>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace core;
using namespace coreui;
using namespace backoffice;
using namespace backofficeui;

namespace {

constexpr int kEmpresas = 50;
constexpr int kUsuarios = 200;

// Messages are not read by anybody here; questions are answered no.
class DialogosMudos : public ui::Dialogs {
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    bool confirmaSimNao(const QString &, const QString &) override { return false; }
    bool confirmacao(const QString &, const QString &) override { return false; }
    QString inputBox(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString choosePrinter(const QString &) override { return {}; }
};

struct Loja {
    testsupport::TestDatabase banco;
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};

std::unique_ptr<Loja> g_loja;

// The shop, made once: schema, companies, users, the menu registered with everybody's rights.
Loja &loja()
{
    if (g_loja)
        return *g_loja;
    g_loja = std::make_unique<Loja>();
    db::Connection &c = g_loja->banco.connection();
    benchsupport::aplicaEsquema(c);
    const QString hash = security::hashPassword(QStringLiteral("123"));
    for (int e = 1; e <= kEmpresas; ++e)
        c.execSQL(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO, FANTASIA, USA_PDV) values (:C, :R, :F, 'S')"),
                  {{"C", e}, {"R", QStringLiteral("EMPRESA %1 LTDA").arg(e)}, {"F", QStringLiteral("LOJA %1").arg(e)}});
    for (int u = 1; u <= kUsuarios; ++u)
        c.execSQL(QStringLiteral("insert into USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) values (:C, :L, :S, 'C', 'S', 'N')"),
                  {{"C", u}, {"L", QStringLiteral("USUARIO%1").arg(u, 3, 10, QLatin1Char('0'))}, {"S", hash}});
    c.commit();
    QFile ini(base::pathJoin(g_loja->pasta.path(), QStringLiteral("Banco.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(("[BD]\r\nIP=\r\nPath=" + g_loja->banco.path() + "\r\n").toUtf8());
    ini.close();
    g_loja->programa = std::make_unique<base::ProgramFolderOverride>(g_loja->pasta.path());
    // The first start: the upgrade, the terminal row and the menu in TELAS; then everybody's rights.
    TDados dados;
    dados.DataModuleCreate();
    TfrmPrincipal principal(dados);
    principal.FormCreate();
    principal.menu.InsereTela(dados);
    c.execSQL(QStringLiteral("insert into PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, INCLUIR, EDITAR, EXCLUIR, VISIVEL) "
                             "select u.CODIGO, t.CODIGO, 'S', 'S', 'S', 'S', 'S' from USUARIOS u cross join TELAS t"));
    c.commit();
    return *g_loja;
}

// What the program block makes at start: the data module, then the main window's logic (its
// creation) and window.
struct Partida {
    TDados dados;
    std::unique_ptr<TfrmPrincipal> principal;
    std::unique_ptr<PrincipalForm> janela;
    Partida()
    {
        Dados = &dados;
        dados.DataModuleCreate();
        principal = std::make_unique<TfrmPrincipal>(dados);
        principal->FormCreate();
        janela = std::make_unique<PrincipalForm>(*principal);
    }
    ~Partida()
    {
        dados.vFechaPrograma = true; // close without the question
        janela->close();
        janela.reset();
        principal.reset();
        Dados = nullptr;
    }
};

// The start's parts in this process, in the order the program ran them before it showed the login
// first (the cold starts below run the program's own order): data module, main window's creation
// and first showing up to the login window.
void BM_PartidaAteLogin(benchmark::State &state)
{
    loja();
    for (auto _ : state) {
        auto partida = std::make_unique<Partida>();
        Partida &p = *partida;
        bool mostrou = false;
        p.principal->janelas.login = [&] {
            TfrmAcesso acesso(p.dados);
            AcessoForm form(acesso, p.janela.get());
            form.show();
            QApplication::processEvents();
            mostrou = form.isVisible();
            state.PauseTiming(); // the user types from here on
            acesso.cxButtonCancelarClick();
        };
        p.janela->show();
        QApplication::processEvents(); // the first showing runs the sign-in sequence
        if (!mostrou)
            state.SkipWithError("the login window did not show");
        partida.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartidaAteLogin)->Unit(benchmark::kMillisecond)->Iterations(20);

// The floor of the start: a bare Qt Widgets program showing a main window and a login window
// of the same sizes as the back office's.
void BM_ReferenciaJanelasQt(benchmark::State &state)
{
    QSize tamanhoPrincipal, tamanhoLogin;
    {
        loja();
        Partida p;
        tamanhoPrincipal = p.janela->size();
        TfrmAcesso acesso(p.dados);
        AcessoForm form(acesso);
        tamanhoLogin = form.sizeHint();
    }
    for (auto _ : state) {
        QMainWindow janela;
        janela.setWindowTitle(QStringLiteral("Principal"));
        janela.resize(tamanhoPrincipal);
        janela.show();
        QDialog login(&janela);
        login.resize(tamanhoLogin);
        login.show();
        QApplication::processEvents();
        if (!login.isVisible())
            state.SkipWithError("the window did not show");
    }
}
BENCHMARK(BM_ReferenciaJanelasQt)->Unit(benchmark::kMillisecond)->Iterations(20);

// Confirming the login (password check included) up to the main window with the user's menu.
void BM_LoginAteJanela(benchmark::State &state)
{
    loja();
    Partida p;
    TDados &dados = p.dados;
    TfrmPrincipal &principal = *p.principal;
    PrincipalForm &janela = *p.janela;
    int usuario = 0;
    bool medindo = false;
    principal.janelas.login = [&] {
        TfrmAcesso acesso(dados);
        acesso.escolheUsuario(usuario % kUsuarios + 1);
        acesso.CbEmpresa = usuario % kEmpresas + 1;
        acesso.edtsenha = QStringLiteral("123");
        if (medindo)
            state.ResumeTiming(); // the user confirms
        if (acesso.cxButtonConfirmaClick() != TfrmAcesso::Resultado::Entrou)
            state.SkipWithError("login refused");
    };
    janela.show();
    QApplication::processEvents(); // the first sign-in
    medindo = true;
    for (auto _ : state) {
        state.PauseTiming();
        ++usuario;
        principal.MnTrocaClick();
        janela.aplicaEstado();
        QApplication::processEvents();
        if (!principal.assinado || !janela.acao(QStringLiteral("MnFinanceiro"))->isVisible())
            state.SkipWithError("the menu was not set up");
    }
}
BENCHMARK(BM_LoginAteJanela)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- cold starts: a new process each time ---------------------------------------------------
// The benchmark runs itself again in one of two roles, each ending its process the moment its
// window shows: the back office's program block (executaPrograma, as the program runs it: guard,
// login window, data modules, main window's creation, sign-in) up to the login window on screen
// or up to the login filled and taking input, and a Qt Widgets program showing one window of the
// login window's size in this benchmark's own process image (its libraries loaded, nothing of the
// suite run). The floor is a bare Qt Widgets program of its own that shows the same window. The
// shop comes from the measuring process. Besides the time until the window shows, each reports
// the processor time of the started processes.
constexpr char kPapelPartida[] = "--partida-fria";
constexpr char kPapelReferencia[] = "--referencia-fria";
constexpr char kAteLoginNaTela[] = "na-tela";
constexpr char kAteLoginPronto[] = "pronto";
constexpr char kAteLoginComListas[] = "com-listas";

[[noreturn]] void terminaPartida()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

int partidaFria(const QString &pasta, const QString &ate)
{
    base::ProgramFolderOverride programa(pasta);
    MarcosPartida marcos;
    if (ate == QLatin1String(kAteLoginNaTela))
        marcos.loginNaTela = terminaPartida;
    else if (ate == QLatin1String(kAteLoginPronto))
        marcos.loginPronto = terminaPartida;
    else
        marcos.loginComListas = terminaPartida;
    executaPrograma(marcos);
    return 3; // the login window never came
}

int referenciaFria(const QSize &tamanho)
{
    QDialog janela;
    janela.resize(tamanho);
    janela.show();
    QApplication::processEvents();
    std::fflush(nullptr);
    std::_Exit(janela.isVisible() ? 0 : 2);
}

double processadorDosFilhosMs()
{
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}

void medeProcessoFrio(benchmark::State &state, const QString &programa, const QStringList &argumentos)
{
    const double antes = processadorDosFilhosMs();
    for (auto _ : state) {
        QProcess processo;
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo.start(programa, argumentos);
        if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
            state.SkipWithError("the window did not show");
            break;
        }
    }
    state.counters["cpu_ms"] = (processadorDosFilhosMs() - antes) / double(state.iterations());
}

// The login window fills the screen's free area.
QSize tamanhoLogin()
{
    return QApplication::primaryScreen()->availableGeometry().size();
}

QStringList argumentosDoTamanho(const QSize &tamanho)
{
    return {QString::number(tamanho.width()), QString::number(tamanho.height())};
}

// The back office from a new process to its login window on screen.
void BM_PartidaFriaAteLogin(benchmark::State &state)
{
    medeProcessoFrio(state, QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginNaTela)});
}
BENCHMARK(BM_PartidaFriaAteLogin)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The same, up to the login taking input: the password box has the focus and what is typed
// reaches it (the database is attached and the lists are read after this point).
void BM_PartidaFriaAteLoginPronto(benchmark::State &state)
{
    medeProcessoFrio(state, QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginPronto)});
}
BENCHMARK(BM_PartidaFriaAteLoginPronto)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The same, up to the login with its lists filled (the database attached, the data modules, the
// upgrade check and the terminal row done).
void BM_PartidaFriaAteLoginComListas(benchmark::State &state)
{
    medeProcessoFrio(state, QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginComListas)});
}
BENCHMARK(BM_PartidaFriaAteLoginComListas)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// This benchmark's process image from a new process to one window of the login window's size.
void BM_ReferenciaFriaJanelaQt(benchmark::State &state)
{
    medeProcessoFrio(state, QCoreApplication::applicationFilePath(),
                     QStringList{QString::fromLatin1(kPapelReferencia)} + argumentosDoTamanho(tamanhoLogin()));
}
BENCHMARK(BM_ReferenciaFriaJanelaQt)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A bare Qt Widgets program of its own from a new process to the same window: the floor.
void BM_ReferenciaFriaProgramaQtNu(benchmark::State &state)
{
    medeProcessoFrio(state, QStringLiteral(RIDA_JANELA_QT_NUA), argumentosDoTamanho(tamanhoLogin()));
}
BENCHMARK(BM_ReferenciaFriaProgramaQtNu)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Milliseconds from the start of a new process running `programa` to its end (its window shown);
// negative when it failed.
double msAteJanela(const QString &programa, const QStringList &argumentos)
{
    QElapsedTimer relogio;
    relogio.start();
    QProcess processo;
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        return -1;
    return double(relogio.nsecsElapsed()) / 1e6;
}

// The back office up to its login taking input, and up to its lists filled, each against the bare
// Qt program showing the same window, turn about in one run: the ratios of their medians, with
// the goal (within twice the bare window) beside them.
void BM_PartidaFria_RazaoContraQtNu(benchmark::State &state)
{
    const QString proprio = QCoreApplication::applicationFilePath();
    const QStringList pronto{QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginPronto)};
    const QStringList comListas{QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginComListas)};
    const QStringList naTela{QString::fromLatin1(kPapelPartida), loja().pasta.path(), QString::fromLatin1(kAteLoginNaTela)};
    const QStringList tamanho = argumentosDoTamanho(tamanhoLogin());
    std::vector<double> nu, tela, entrada, listas;
    for (auto _ : state) {
        for (int rodada = 0; rodada < 10; ++rodada) {
            nu.push_back(msAteJanela(QStringLiteral(RIDA_JANELA_QT_NUA), tamanho));
            tela.push_back(msAteJanela(proprio, naTela));
            entrada.push_back(msAteJanela(proprio, pronto));
            listas.push_back(msAteJanela(proprio, comListas));
        }
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    for (const auto *v : {&nu, &tela, &entrada, &listas})
        if (std::any_of(v->begin(), v->end(), [](double ms) { return ms < 0; })) {
            state.SkipWithError("a window did not show");
            return;
        }
    const double base = mediana(nu);
    state.counters["ms_qt_nu"] = base;
    state.counters["razao_na_tela"] = mediana(tela) / base;
    state.counters["razao_pronto_para_digitar"] = mediana(entrada) / base;
    state.counters["razao_com_listas"] = mediana(listas) / base;
    state.counters["meta_razao_pronto"] = 2;
}
BENCHMARK(BM_PartidaFria_RazaoContraQtNu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The project's Firebird root (SuperClassic) beside the build, so that the started processes open
// the shop's file while this one has it open.
void usaFirebirdDoProjeto(const char *programa)
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    const QString raiz = QFileInfo(QString::fromLocal8Bit(programa)).absoluteDir().filePath(QStringLiteral("../firebird"));
    if (QFileInfo::exists(raiz + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", QFile::encodeName(QDir::cleanPath(raiz)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    usaFirebirdDoProjeto(argv[0]);
    if (argc >= 4 && qstrcmp(argv[1], kPapelPartida) == 0) {
        os::retemSinaisDeSaida();
        QApplication app(argc, argv);
        return partidaFria(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc >= 4 && qstrcmp(argv[1], kPapelReferencia) == 0) {
        QApplication app(argc, argv);
        return referenciaFria(QSize(atoi(argv[2]), atoi(argv[3])));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velantra"));
    DialogosMudos dialogos;
    ui::setDialogs(&dialogos);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_loja.reset();
    return 0;
}
