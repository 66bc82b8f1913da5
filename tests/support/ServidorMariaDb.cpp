// Starts mariadbd as the tests' web-app server: no configuration files of the machine are read
// (--no-defaults), the data and the socket live in the test's own folder.
#include "support/ServidorMariaDb.h"

#include "platform/db/Connection.h"
#include "platform/db/MysqlSession.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <stdexcept>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Small log and buffer: the server holds a handful of rows.
const QStringList kInnoDbPequeno{QStringLiteral("--innodb-log-file-size=4M"), QStringLiteral("--innodb-buffer-pool-size=16M")};
// Bounds each wait on a child process in milliseconds, so a program that hangs ends in an error or
// a kill instead of blocking the test run.
constexpr int kEsperaMs = 60000;

// The web app's tables as the app's own database keeps them (its text columns are required,
// as the app declares them; strict mode refuses text longer than a column).
const QStringList kTabelasWeb{
    QStringLiteral("create table pessoa (codigo integer auto_increment primary key, tipo varchar(10) not null, "
                   "cnpj varchar(20) not null, ie varchar(20) not null, fantasia varchar(50) not null, razao varchar(100) not null, "
                   "endereco varchar(50) not null, numero varchar(10) not null, complemento varchar(50) not null, "
                   "codmun integer not null, municipio varchar(35) not null, bairro varchar(35) not null, uf char(2) not null, "
                   "cep varchar(8) not null, celular1 varchar(14) not null, celular2 varchar(14), isento char(1), codigolocal integer)"),
    QStringLiteral("create table orcamento (codigo integer auto_increment primary key, data date, fk_cliente integer, "
                   "forma_pagamento varchar(60), validade smallint, situacao char(1), subtotal decimal(18,2), "
                   "percentual decimal(18,2), desconto decimal(18,2), total decimal(18,2), codigolocal integer, fk_vendedor integer)"),
    QStringLiteral("create table orcamento_item (codigo integer auto_increment primary key, fk_orcamento integer not null, "
                   "fk_produto integer, qtd decimal(18,3), preco decimal(18,2), total decimal(18,2), codigolocal integer not null)"),
    QStringLiteral("create table produto (codigo integer primary key, descricao varchar(50), tipo varchar(30), codbarra varchar(20), "
                   "referencia varchar(20), unidade varchar(3), pr_custo decimal(18,2), pr_venda decimal(18,2), qtd_atual decimal(18,2))"),
    QStringLiteral("create table cidade (codigo integer primary key, descricao varchar(35), coduf integer, uf char(2))"),
    QStringLiteral("create table vendedor (codigo integer primary key, nome varchar(30))"),
};

// Binds a throwaway loopback socket, reads back the port it was given and closes it again, because
// mariadbd has to bind that port itself.
unsigned portaLivre()
{
    // The system hands out a free port to a socket bound to port 0.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof a;
    // The order matters: bind runs only on a valid descriptor and getsockname only after a
    // successful bind. getsockname overwrites `a`, whose port was 0 until then, with the port
    // actually assigned.
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
                    && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &tamanho) == 0;
    // Closed before the result is examined, so the failure path below leaves no descriptor open
    // either.
    if (s >= 0)
        ::close(s);
    if (!ok)
        throw std::runtime_error("sem porta livre para o servidor MariaDB");
    // The socket API keeps the port in network byte order: the bytes C3 50 mean 50000 on any host.
    return ntohs(a.sin_port);
}

// Searches PATH first and then the two system folders, since an ordinary user's PATH often leaves
// out /usr/sbin. It throws instead of returning an empty path, so callers can hand the result
// straight to QProcess.
QString programa(const char *nome)
{
    QString p = QStandardPaths::findExecutable(QString::fromLatin1(nome));
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(QString::fromLatin1(nome), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (p.isEmpty())
        throw std::runtime_error(std::string(nome) + " não está instalado (scripts/install-deps instala mariadb-server)");
    return p;
}

QStringList comoUsuario()
{
    // As root the server refuses to start unless told to stay root.
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

} // namespace

// The steps build on each other: the data folder is installed, the server started on it, the
// database and user created, then the tables. If a step throws, this class's destructor does not
// run but the members' do: m_servidor, declared after m_pasta, goes first, so the process has
// ended before its folder is removed.
ServidorMariaDb::ServidorMariaDb() : m_pasta(QDir::tempPath() + QStringLiteral("/rida-mariadb-XXXXXX"))
{
    if (!m_pasta.isValid())
        throw std::runtime_error("pasta temporária do servidor MariaDB não criada");
    QProcess instalacao;
    instalacao.setProcessChannelMode(QProcess::MergedChannels);
    // The "normal" root authentication leaves root without a password, which administra() relies
    // on when it signs in. The data folder named here must be the same one inicia() passes to
    // mariadbd.
    instalacao.start(programa("mariadb-install-db"),
                     QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_pasta.filePath(QStringLiteral("dados")),
                                 QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                                 // temporary tables of its own: installs running side by side share no /tmp names
                                 QStringLiteral("--tmpdir=") + m_pasta.path()}
                         + comoUsuario() + kInnoDbPequeno);
    // waitForFinished is also false when the program could not be started or the minute ran out.
    // With the channels merged, the exception text carries the installer's error output too.
    if (!instalacao.waitForFinished(kEsperaMs) || instalacao.exitCode() != 0)
        throw std::runtime_error("mariadb-install-db falhou: " + instalacao.readAll().toStdString());
    inicia();
    administra(QString(), {QStringLiteral("create database ") + baseDeDados() + QStringLiteral(" character set utf8mb4"),
             QStringLiteral("create user '%1'@'127.0.0.1' identified by '%2'").arg(usuario(), senha()),
             QStringLiteral("grant all on %1.* to '%2'@'127.0.0.1'").arg(baseDeDados(), usuario())});
    QStringList tabelas;
    for (const QString &t : kTabelasWeb)
        tabelas << t;
    // This opens a second connection, now with the new database selected, so the table names need
    // no prefix.
    executa(tabelas);
}

ServidorMariaDb::~ServidorMariaDb()
{
    // Stopping here gives the server an orderly shutdown; left to the QProcess destructor, it
    // would be killed.
    para();
}

// Returns only once the server accepts connections, so callers can connect straight away. Each
// call picks a new port, which endereco() reports from then on.
void ServidorMariaDb::inicia()
{
    m_porta = portaLivre();
    m_servidor.setProcessChannelMode(QProcess::MergedChannels);
    // Socket, pid file and temporary files all go in this object's folder, so several servers can
    // run side by side without sharing a path.
    m_servidor.start(programa("mariadbd"),
                     QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_pasta.filePath(QStringLiteral("dados")),
                                 QStringLiteral("--port=%1").arg(m_porta), QStringLiteral("--bind-address=127.0.0.1"),
                                 QStringLiteral("--socket=") + m_pasta.filePath(QStringLiteral("mysqld.sock")),
                                 QStringLiteral("--pid-file=") + m_pasta.filePath(QStringLiteral("mysqld.pid")),
                                 QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-log-bin"),
                                 QStringLiteral("--tmpdir=") + m_pasta.path()}
                         + comoUsuario() + kInnoDbPequeno);
    // The server says when it accepts connections; its output is read as it comes, bounded.
    QByteArray saida;
    // One deadline covers the whole start; a server that keeps printing lines does not extend it.
    const QDeadlineTimer prazo(kEsperaMs);
    // The output is accumulated because the phrase may arrive split, for example "ready for conn"
    // in one read and "ections" in the next.
    while (!saida.contains("ready for connections")) {
        // Fails when the process has ended, the time is up or no output came within what is left
        // of it. The time can run out between the check and the call, so the wait is kept at 1 ms
        // or more. The message includes everything the server printed.
        if (m_servidor.state() == QProcess::NotRunning || prazo.hasExpired()
            || !m_servidor.waitForReadyRead(int(std::max<qint64>(1, prazo.remainingTime()))))
            throw std::runtime_error("o servidor MariaDB não iniciou: " + (saida + m_servidor.readAll()).toStdString());
        saida += m_servidor.readAll();
    }
}

// Can be called more than once: a test may stop the server itself and the destructor then returns
// at once. m_porta keeps its value, so endereco() still names the port nobody listens on any more.
void ServidorMariaDb::para()
{
    if (m_servidor.state() == QProcess::NotRunning)
        return;
    // On Unix this sends SIGTERM, which mariadbd answers with a normal shutdown that leaves its
    // data files consistent.
    m_servidor.terminate();
    if (!m_servidor.waitForFinished(kEsperaMs)) {
        // Reached only when the orderly shutdown outlasts the wait; the second wait lets the
        // killed process be collected.
        m_servidor.kill();
        m_servidor.waitForFinished(kEsperaMs);
    }
}

QString ServidorMariaDb::endereco() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_porta);
}

db::ConnectionParams ServidorMariaDb::parametros() const
{
    db::ConnectionParams p;
    p.server = endereco();
    p.database = baseDeDados();
    p.userName = usuario();
    p.password = senha();
    return p;
}

void ServidorMariaDb::executa(const QStringList &comandos)
{
    administra(baseDeDados(), comandos);
}

// Opens a connection of its own for each call and drops it on return, so no session state carries
// over from one list of statements to the next.
void ServidorMariaDb::administra(const QString &base, const QStringList &comandos)
{
    db::Connection admin(db::driver::createMysqlSession());
    db::ConnectionParams p;
    p.server = endereco();
    // No password is set, matching the root account the installer created.
    p.userName = QStringLiteral("root");
    p.database = base;
    admin.setParams(p);
    admin.connect();
    for (const QString &c : comandos) {
        admin.run(c, {}, nullptr, nullptr, false);
        // Committing after each statement keeps the earlier ones in place if a later one fails.
        admin.commit();
    }
}

} // namespace testsupport
