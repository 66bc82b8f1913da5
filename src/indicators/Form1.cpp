// The main window's logic of Orvanta.
#include "indicators/Form1.h"

#include "core/BancoIni.h"
#include "indicators/GerarJSON.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/Autostart.h"

namespace indicators {

// Runs the dashboard upload: at start it connects to the shop database read-only and loads the
// settings, then a timer or a button starts a cycle that builds the JSON text and posts it as a
// form. Both triggers share one build-and-post step, and the upload and company posts share one
// HTTP routine that turns a failure into log lines and false. A timer cycle stops its timer and
// restarts it at the end, so a slow post delays the next cycle instead of overlapping it. The
// settings must be loaded before the upload is switched on, because the interval comes from them.
const QByteArray TForm1::kAccept = "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
const QByteArray TForm1::kUserAgent = "Mozilla/4.0";

QString dataHora()
{
    // Minutes are "nn" in this format, since "mm" already stands for the month.
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now());
}

namespace {

// "date - time", the line the program's success and failure notes carry.
QString dataTracoHora()
{
    // The clock is read once for both parts; two reads around midnight could join the old date to
    // the new time.
    const QDateTime agora = base::Clock::now();
    return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), agora) + QStringLiteral(" - ")
         + base::formatDateTime(QStringLiteral("hh:nn:ss"), agora);
}

} // namespace

TForm1::TForm1(const QString &ini, const QString &bancoIni, QObject *parent)
    : QObject(parent), m_ini(ini), m_bancoIni(bancoIni)
{
    // Qt's default coarse timer may be off by 5 percent, which is 45 seconds on a 15-minute
    // interval; the precise type keeps the interval in step with m_proximo.
    m_timeGo.setTimerType(Qt::PreciseTimer);
    connect(&m_timeGo, &QTimer::timeout, this, &TForm1::TimeGoTimer);
    m_tmrIniciar.setInterval(kIniciarMs);
    m_tmrIniciar.setSingleShot(true);
    connect(&m_tmrIniciar, &QTimer::timeout, this, &TForm1::tmrIniciarTimer);
    m_http.options().connectTimeoutMs = 30000;
    m_http.options().timeoutMs = 120000;
}

TForm1::~TForm1() = default;

void TForm1::adicionaLog(const QString &linha)
{
    // The line is appended before trimming, so with 1000 lines held the next one pushes out the
    // oldest. The signal comes last, when log() already holds the new line.
    m_log.append(linha);
    while (m_log.size() > kMaxLinhasLog)
        m_log.removeFirst();
    emit logAdicionado(linha);
}

void TForm1::InsereAcerto(const QString &texto)
{
    // One note takes three log lines: the text, its date and time, and an empty separator.
    adicionaLog(texto);
    adicionaLog(dataTracoHora());
    adicionaLog(QString());
}

void TForm1::mensagens(const QString &texto)
{
    if (m_config.notificacao)
        emit balao(texto);
}

void TForm1::FormCreate()
{
    // The flag is cleared first because FormShow reads it to decide whether the delayed switch-on
    // is still due. Disconnecting before setParams makes the new parameters apply to a fresh
    // connection.
    m_bIniciado = false;
    m_conexao.disconnect();
    db::ConnectionParams params = core::leBancoIni(m_bancoIni);
    // The program only reads: the engine refuses any write, and each build sees one snapshot.
    params.readOnly = true;
    m_conexao.setParams(params);
    try {
        // A failed connection doesn't end the start: the settings are still read and the upload
        // may still be switched on. Cycles then fail in the build, are logged, and post nothing.
        m_conexao.connect();
    } catch (const base::Error &e) {
        adicionaLog(QStringLiteral("Falha ao conectar Banco Local"));
        adicionaLog(e.message());
    }
    // An unreadable panel password comes back through this text, not as an exception, so the other
    // settings stay usable and the start goes on.
    QString erroSenha;
    m_config = abreConfig(m_ini, &erroSenha);
    if (!erroSenha.isEmpty())
        adicionaLog(QStringLiteral("Senha inicial do painel ilegível: ") + erroSenha);
    emit configLida();
    if (m_config.ligado != QLatin1String("S")) {
        emit estadoMudou(false);
        return;
    }
    // Set before switching on, so the first FormShow doesn't start the delayed switch-on as well.
    m_bIniciado = true;
    liga();
}

// Shared by the start and the switch-on timer. A `tempo` that is not 1 to 999 minutes would make
// a timer that fires without pause: the upload stays off and the log says why.
bool TForm1::liga()
{
    // Zero is the mark for an invalid text, so it must be ruled out before the interval is
    // computed from it.
    const int minutos = minutosValidos(m_config.tempo);
    if (minutos == 0) {
        m_ligado = false;
        adicionaLog(QStringLiteral("Tempo de sincronização inválido (\"%1\"): informe de 1 a 999 minutos. "
                                   "O envio automático ficou desligado.")
                        .arg(m_config.tempo));
        emit estadoMudou(false);
        return false;
    }
    // Must be set before the minimise step below, which emits encerrar and so ends the program
    // when the upload is off.
    m_ligado = true;
    emit estadoMudou(true);
    ApplicationEvents1Minimize();
    // With "15" the interval is 900000 ms and the next cycle is announced 900 seconds from now.
    // The upper limit of 999 minutes gives 59940000 ms, which fits the timer's int.
    m_timeGo.setInterval(minutos * 60000);
    m_timeGo.start();
    m_proximo = base::Clock::now().addSecs(qint64(minutos) * 60);
    return true;
}

void TForm1::FormShow()
{
    // Still false here only if the start found `ligado` other than "S". The flag is set whether or
    // not the timer starts, so showing the window again can't switch the upload on by itself.
    if (!m_bIniciado) {
        m_bIniciado = true;
        if (m_config.inciarwindows)
            m_tmrIniciar.start();
    }
    carregaEmpresa();
}

void TForm1::tmrIniciarTimer()
{
    m_tmrIniciar.stop();
    m_bIniciado = true;
    m_config.ligado = QStringLiteral("S"); // in memory only: the file keeps what the user saved
    liga();
}

void TForm1::ApplicationEvents1Minimize()
{
    if (!m_ligado) {
        emit encerrar();
        return;
    }
    emit esconder();
    mensagens(QStringLiteral("DashBoard - SINCRONIZADOR"));
}

bool TForm1::sincroniza()
{
    try {
        // If the build throws, the assignment never happens and m_json keeps the text of the last
        // good build.
        m_json = GerarJSON(m_conexao, Opcoes{m_config.SincVendas, m_config.SincNFe}, base::Clock::today());
    } catch (const base::Error &e) {
        // Nothing is posted: an empty or partial text would wipe the dashboard's figures.
        adicionaLog(QStringLiteral("Falha ao Criar JSON - ") + dataHora());
        adicionaLog(e.message());
        return false;
    }
    // Announced before the post, so the new text is shown even when sending it fails.
    emit jsonMudou(m_json);
    return insere_dados(m_config.email, m_json);
}

void TForm1::TimeGoTimer()
{
    // Stopped for the length of the cycle; the restart below counts the full interval from its
    // end. A 15-minute interval with a 2-minute cycle therefore gives starts 17 minutes apart.
    m_timeGo.stop();
    if (sincroniza()) {
        InsereAcerto(QStringLiteral("Sincronização foi feita com sucesso."));
        mensagens(QStringLiteral("Nova sincronização :)"));
    } else {
        mensagens(QStringLiteral("ERRO AO ENVIAR DADOS"));
    }
    // Restarted after a failure too, so the next cycle is the retry. start() without an argument
    // reuses the interval set by liga().
    if (m_ligado) {
        m_timeGo.start();
        m_proximo = base::Clock::now().addMSecs(m_timeGo.interval());
    }
}

void TForm1::cxBtn_syncClick()
{
    // The manual cycle leaves the timer and m_proximo alone, so the scheduled cycle still comes at
    // its time. On failure the cause may already be in the log from the build or the post.
    if (sincroniza()) {
        InsereAcerto(QStringLiteral("Sincronização foi feita com sucesso."));
        mensagens(QStringLiteral("Nova sincronização :)"));
    } else {
        mensagens(QStringLiteral("Erro ao enviar os dados."));
        InsereAcerto(QStringLiteral("Erro ao enviar os dados."));
    }
}

void TForm1::tituloClick()
{
    // Nothing is rebuilt here, so a text put in by setJson goes out unchanged.
    insere_dados(m_config.email, m_json);
}

bool TForm1::posta(const net::FormFields &campos, const QString &endereco, const QString &falha)
{
    try {
        net::Request r("POST", endereco.trimmed());
        r.setForm(campos);
        r.setHeader("Accept", kAccept);
        r.setHeader("User-Agent", kUserAgent);
        const net::Response resposta = m_http.send(r);
        // A refused HTTP status is thrown to join transport errors in the handler below, which
        // logs both alike. A successful status with a body other than "1" returns false without a
        // log line.
        if (!resposta.ok())
            throw base::Error(QStringLiteral("HTTP %1 %2").arg(resposta.status).arg(QString::fromLatin1(resposta.reason)));
        return QString::fromUtf8(resposta.body).trimmed() == QLatin1String("1");
    } catch (const base::Error &e) {
        adicionaLog(falha + dataHora());
        adicionaLog(e.message());
        return false;
    }
}

bool TForm1::insere_dados(const QString &email, const QString &json)
{
    return posta({{QStringLiteral("email"), email}, {QStringLiteral("json"), json}}, m_config.api,
                 QStringLiteral("Falha ao atualizar JSON - "));
}

bool TForm1::insere_empresa()
{
    // Stays false when the password check fails, so the log gets the reason first and then the
    // general failure note, with no request sent.
    bool ok = false;
    if (!senhaPainelValida(m_config.senhaPainel)) {
        adicionaLog(QStringLiteral("Senha inicial do painel não configurada: informe seis dígitos na aba Empresa."));
    } else {
        ok = posta({{QStringLiteral("CNPJ"), m_empresa.cnpj},
                    {QStringLiteral("razao_social"), m_empresa.razao},
                    {QStringLiteral("fantasia"), m_empresa.fantasia},
                    {QStringLiteral("proprietario"), m_empresa.responsavel},
                    {QStringLiteral("email"), m_empresa.email},
                    {QStringLiteral("pass"), m_config.senhaPainel}},
                   m_config.api2, QStringLiteral("Falha ao cadastrar a empresa - "));
    }
    if (ok) {
        adicionaLog(QStringLiteral("Empresa cadastrada com sucesso."));
        adicionaLog(QStringLiteral("A conta do painel começa com a senha inicial configurada neste programa."));
        adicionaLog(QStringLiteral("O admin poderá alterar no painel web."));
        adicionaLog(dataTracoHora());
        adicionaLog(QString());
    } else {
        InsereAcerto(QStringLiteral("Empresa não pode ser cadastrada."));
    }
    return ok;
}

bool TForm1::salvaConfiguracoes(const QString &ligado)
{
    if (ligado == QLatin1String("S") && minutosValidos(m_config.tempo) == 0) {
        ui::dialogs().warning(QStringLiteral("Informe em \"A CADA\" um número inteiro de 1 a 999 minutos."));
        return false;
    }
    // An empty password may be saved; only one that has been filled in must pass the check.
    if (!m_config.senhaPainel.isEmpty() && !senhaPainelValida(m_config.senhaPainel)) {
        ui::dialogs().warning(QStringLiteral("A senha inicial do painel deve ter seis dígitos."));
        return false;
    }
    // Changes go into a copy, so a failed save leaves the running settings as they were and the
    // user can try again.
    Configuracao c = m_config;
    c.ligado = ligado;
    c.tempo = c.tempo.trimmed();
    try {
        // Either step may throw; the message is then shown and the program stays open. It ends
        // only after both have succeeded, and the new settings take effect at the next start.
        gravaConfig(m_ini, c);
        InciarComWindows(c.inciarwindows);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    ui::dialogs().information(QStringLiteral("tudo certo, abra novamente para salvar a configurações!!"));
    emit encerrar();
    return true;
}

void TForm1::InciarComWindows(bool enable, const QString &executavel)
{
    os::applyStartWithSystem(nomePrograma(), enable, executavel);
}

void TForm1::carregaEmpresa()
{
    // Cleared first, so an empty table or a failed read leaves blank fields, not those of an
    // earlier read.
    m_empresa = {};
    try {
        db::Query q(m_conexao);
        q.setSql(QStringLiteral("SELECT E.FANTASIA, E.RAZAO, E.CNPJ, E.RESPONSAVEL_EMPRESA, E.EMAIL FROM EMPRESA E "
                                "LEFT JOIN CIDADE C ON C.CODIGO = E.ID_CIDADE ORDER BY E.CODIGO ROWS 1"));
        q.open();
        if (!q.isEmpty())
            m_empresa = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString().toLower(),
                         q.field(3).asString(), q.field(4).asString().toLower()};
        // The query is closed before its transaction is ended. Without the rollback, later reads
        // would stay on this old snapshot.
        q.close();
        if (m_conexao.inTransaction())
            m_conexao.rollback(); // ends the read-only snapshot
    } catch (const base::Error &e) {
        adicionaLog(QStringLiteral("Falha ao ler os dados da empresa - ") + dataHora());
        adicionaLog(e.message());
    }
    // Sent after success and failure alike, so a listener also learns that the fields are now
    // blank.
    emit empresaLida();
}

} // namespace indicators
