// Port names to targets, and the ports that are not serial (those live in SerialPort.cpp).
#include "platform/devices/Port.h"

#include "platform/base/Error.h"
#include "platform/devices/SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devices {

namespace {

// The entry of `folder` named `name` without regard to case ("/dev/ttys0", the lower-cased form
// the settings keep, is /dev/ttyS0); the name itself when none matches.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    // An exact match wins before the folder is scanned, so where two entries differ only in case,
    // the one spelled as given is taken.
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    // QDir::System is needed because Qt lists device nodes as system entries; without it the ports
    // under /dev would not appear here.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    // The path comes back even when nothing by that name exists, so callers must check existence
    // themselves or let the opening fail.
    return dir.filePath(name);
}

PortTarget deviceTarget(const QString &rest, const QString &devFolder)
{
    // rest: the part after "/dev/", such as "ttyS0", "usb/lp0" or "usb0".
    static const QRegularExpression usbShort(QStringLiteral("^usb(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    QString folder = devFolder;
    QString leaf = rest;
    const int slash = rest.lastIndexOf(u'/');
    // Folder and leaf are matched separately because directory entries are single names: "USB/LP0"
    // first finds "usb" under devFolder, then "lp0" inside it.
    if (slash >= 0) {
        folder = findIgnoringCase(devFolder, rest.left(slash));
        leaf = rest.mid(slash + 1);
    }
    QString path = findIgnoringCase(folder, leaf);
    const auto m = usbShort.match(rest);
    // The short form is only a fallback, so a real /dev/usb0 keeps priority. When it is absent,
    // "usb1" captures "1" and becomes usb/lp1.
    if (m.hasMatch() && !QFileInfo::exists(path))
        path = findIgnoringCase(findIgnoringCase(devFolder, QStringLiteral("usb")), QStringLiteral("lp") + m.captured(1));
    // Terminals: serial ports, USB adapters and pseudo-terminals (/dev/pts/N).
    const bool serial = rest.startsWith(QStringLiteral("tty"), Qt::CaseInsensitive)
                        || rest.startsWith(QStringLiteral("pts/"), Qt::CaseInsensitive);
    // The kind is judged from the name as typed, not from the node found. It decides whether
    // openPort applies the serial settings or opens a plain FilePort.
    return {serial ? PortKind::Serial : PortKind::Device, path, {}, 0};
}

// A queue of the print server, fed through the `lp` client with the job marked raw so that the
// printer's own commands pass untouched.
class PrintQueuePort : public Port {
public:
    PrintQueuePort(QString queue, QString host) : m_queue(std::move(queue)), m_host(std::move(host)) {}
    // An exception leaving a destructor would end the program, so the error of this last flush
    // stops here. Callers that must know whether the job went out call flush themselves
    // beforehand.
    ~PrintQueuePort() override
    {
        try {
            flush();
        } catch (const base::Error &) {
            // A job left at destruction has no caller to report to; Imprimir flushes its own.
        }
    }
    // Only collects; nothing reaches the queue until flush, so that all the writes of one job go
    // to a single lp call.
    void write(const QByteArray &bytes) override { m_job.append(bytes); }
    void flush() override
    {
        if (m_job.isEmpty())
            return;
        // The buffer is emptied before sending, so a job that fails is not sent a second time by
        // the next flush or by the destructor.
        const QByteArray job = std::exchange(m_job, {});
        // Arguments go as a list with no shell in between, so a queue name with spaces stays one
        // argument.
        QStringList args{QStringLiteral("-d"), m_queue, QStringLiteral("-o"), QStringLiteral("raw")};
        if (!m_host.isEmpty())
            args << QStringLiteral("-h") << m_host;
        QProcess lp;
        lp.start(QStringLiteral("lp"), args);
        if (!lp.waitForStarted(10000))
            throw base::Error(QStringLiteral("Não foi possível enviar para a impressora \"%1\": o comando lp não está disponível.").arg(m_queue));
        lp.write(job);
        // With no file named, lp reads the job from standard input until it ends; without this
        // close it would go on waiting for more.
        lp.closeWriteChannel();
        // A timeout, a crash and a nonzero exit code all count as failure; the message adds
        // whatever lp wrote to its error output.
        if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            throw base::Error(QStringLiteral("Não foi possível enviar para a impressora \"%1\": %2")
                                  .arg(m_queue, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
    }

private:
    QString m_queue;
    QString m_host;
    QByteArray m_job;
};

class FilePort : public Port {
public:
    FilePort(const QString &path, bool device) : m_file(path)
    {
        // A device is written unbuffered and has nothing to truncate; a plain file is emptied on
        // opening, so it holds only what this port writes.
        const QIODevice::OpenMode mode = device ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                                : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!m_file.open(mode))
            throw base::Error(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(path, m_file.errorString()));
    }
    void write(const QByteArray &bytes) override
    {
        // Flushing on each write makes a failure surface in the call that caused it, not later
        // when the file closes.
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            throw base::Error(QStringLiteral("Erro ao escrever na porta %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }

private:
    QFile m_file;
};

// A network printer over a plain TCP connection of the system's own sockets: the only socket the
// programs open at start-up would otherwise load Qt Network, with its Kerberos and proxy
// libraries, in every program and before every first window.
class NetworkPort : public Port {
public:
    NetworkPort(const QString &host, int port)
    {
        // Zeroed because getaddrinfo requires the unused hint fields to be zero. AF_UNSPEC then
        // admits both IPv4 and IPv6 addresses.
        addrinfo dica{};
        dica.ai_family = AF_UNSPEC;
        dica.ai_socktype = SOCK_STREAM;
        addrinfo *enderecos = nullptr;
        const int resolvido = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &dica, &enderecos);
        QString motivo = resolvido == 0 ? QString() : QString::fromLocal8Bit(::gai_strerror(resolvido));
        // Addresses are tried in the order given until one connects. The list is walked only if
        // the lookup succeeded, as the pointer means nothing otherwise.
        for (const addrinfo *a = resolvido == 0 ? enderecos : nullptr; a && m_socket < 0; a = a->ai_next) {
            // Non-blocking lets conectou limit the wait for the connection; the socket stays that
            // way, so write has to cope with a full buffer. Close-on-exec keeps child processes
            // such as lp from inheriting it.
            const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
            if (s < 0) {
                motivo = erroDoSistema();
                continue;
            }
            if (::connect(s, a->ai_addr, a->ai_addrlen) == 0 || (errno == EINPROGRESS && conectou(s, motivo)))
                m_socket = s;
            else {
                // The reason is taken before close, which may overwrite errno.
                if (motivo.isEmpty())
                    motivo = erroDoSistema();
                ::close(s);
            }
        }
        if (enderecos)
            ::freeaddrinfo(enderecos);
        // Throwing from the constructor means the destructor does not run, which is fine here
        // because no socket is left open.
        if (m_socket < 0)
            throw base::Error(QStringLiteral("Não foi possível conectar à impressora %1:%2: %3").arg(host).arg(port).arg(motivo));
    }
    void write(const QByteArray &bytes) override
    {
        // send may take only part of the data: if 1000 of 3000 bytes are accepted, the next round
        // starts at offset 1000 with 2000 left.
        for (qsizetype enviados = 0; enviados < bytes.size();) {
            // MSG_NOSIGNAL turns a connection closed by the printer into an error return;
            // otherwise SIGPIPE would by default end the program.
            const ssize_t n = ::send(m_socket, bytes.constData() + enviados, size_t(bytes.size() - enviados), MSG_NOSIGNAL);
            if (n > 0) {
                enviados += n;
                continue;
            }
            QString motivo;
            // A full send buffer is waited out for up to 10 seconds per stall, not per job, so a
            // long job passes as long as the printer keeps taking data.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && espera(POLLOUT, 10000, motivo))
                continue;
            throw base::Error(QStringLiteral("Erro ao enviar para a impressora de rede: %1").arg(motivo.isEmpty() ? erroDoSistema() : motivo));
        }
    }
    QByteArray read(int maxBytes, int timeoutMs) override
    {
        QString motivo;
        if (maxBytes <= 0 || !espera(POLLIN, timeoutMs, motivo))
            return {};
        QByteArray lidos(maxBytes, Qt::Uninitialized);
        const ssize_t n = ::recv(m_socket, lidos.data(), size_t(maxBytes), 0);
        // Shrinks to what arrived, so no uninitialized bytes get out. A closed connection and an
        // error both give an empty array, the same as a timeout.
        lidos.resize(n > 0 ? qsizetype(n) : 0);
        return lidos;
    }
    ~NetworkPort() override { ::close(m_socket); }

private:
    static QString erroDoSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }
    // Waits for `evento` up to `ms`; false with the reason when it did not come.
    bool espera(short evento, int ms, QString &motivo) const { return espera(m_socket, evento, ms, motivo); }
    // Takes the socket as a parameter because the constructor waits on candidates before m_socket
    // is set.
    static bool espera(int s, short evento, int ms, QString &motivo)
    {
        pollfd p{s, evento, 0};
        int r;
        do
            r = ::poll(&p, 1, ms);
        while (r < 0 && errno == EINTR);
        if (r > 0 && (p.revents & evento))
            return true;
        motivo = r == 0 ? QStringLiteral("tempo esgotado") : erroDoSistema();
        return false;
    }
    // A connection in progress, within the 5 seconds a printer gets to answer.
    static bool conectou(int s, QString &motivo)
    {
        if (!espera(s, POLLOUT, 5000, motivo))
            return false;
        // Becoming writable only says that the attempt has ended; SO_ERROR tells whether it
        // succeeded, and its value, not errno, holds the reason.
        int erro = 0;
        socklen_t tamanho = sizeof erro;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0)
            return true;
        motivo = QString::fromLocal8Bit(std::strerror(erro));
        return false;
    }
    int m_socket = -1;
};

} // namespace

// Default for ports that don't override it, device files included, since FilePort opens them for
// writing only.
QByteArray Port::read(int, int)
{
    throw base::Error(QStringLiteral("A porta não permite leitura."));
}

PortTarget resolvePort(const QString &name, const QString &devFolder)
{
    static const QRegularExpression com(QStringLiteral("^com(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lpt(QStringLiteral("^lpt(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression share(QStringLiteral("^\\\\\\\\([^\\\\]+)\\\\(.+)$"));
    static const QRegularExpression network(QStringLiteral("^([A-Za-z0-9.\\-]+|\\[[0-9A-Fa-f:]+\\]):(\\d{1,5})$"));
    const QString n = name.trimmed();
    // Tested first so that the prefix forces a queue whatever follows: "raw:COM1" is a queue
    // called COM1, and "raw:9100" is not taken for a host and port.
    if (n.startsWith(QStringLiteral("raw:"), Qt::CaseInsensitive))
        return {PortKind::PrintQueue, n.mid(4), {}, 0};
    if (const auto m = share.match(n); m.hasMatch()) {
        const QString host = m.captured(1);
        // This computer is given as an empty host, which makes PrintQueuePort leave out the -h
        // option.
        const bool local = host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QStringLiteral("127.0.0.1");
        return {PortKind::PrintQueue, m.captured(2), local ? QString() : host, 0};
    }
    if (const auto m = com.match(n); m.hasMatch())
        return {PortKind::Serial, findIgnoringCase(devFolder, QStringLiteral("ttyS%1").arg(m.captured(1).toInt() - 1)), {}, 0};
    if (const auto m = lpt.match(n); m.hasMatch())
        return {PortKind::Device, findIgnoringCase(devFolder, QStringLiteral("lp%1").arg(m.captured(1).toInt() - 1)), {}, 0};
    if (n.startsWith(QStringLiteral("/dev/"), Qt::CaseInsensitive))
        return deviceTarget(n.mid(5), devFolder);
    // Must come before the bare-word test, which would take "printer:9100" for a queue. Brackets
    // only delimit an IPv6 address and are dropped for the lookup: "[::1]:9100" gives host "::1"
    // and port 9100.
    if (const auto m = network.match(n); m.hasMatch() && !m.captured(1).contains(u'/'))
        return {PortKind::Network, {}, m.captured(1).remove(u'[').remove(u']'), m.captured(2).toInt()};
    // A dot marks a file name, so "saida.txt" falls through to File while "saida" is a queue.
    if (!n.contains(u'/') && !n.contains(u'\\') && !n.contains(u'.') && !n.isEmpty())
        return {PortKind::PrintQueue, n, {}, 0};
    return {PortKind::File, n, {}, 0};
}

bool samePortName(const QString &a, const QString &b)
{
    // Compares only the text and resolves nothing: "COM1" and "/dev/ttyS0" count as different
    // names.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<Port> openPort(const QString &name, const SerialSettings &serial)
{
    // Checked here because resolvePort turns an empty name into a File target with an empty path.
    if (name.trimmed().isEmpty())
        throw base::Error(QStringLiteral("A porta não foi informada."));
    const PortTarget t = resolvePort(name);
    switch (t.kind) {
    case PortKind::Serial: return openSerialPort(t.path, serial);
    case PortKind::Device: return std::make_unique<FilePort>(t.path, true);
    case PortKind::PrintQueue: return std::make_unique<PrintQueuePort>(t.path, t.host);
    case PortKind::Network: return std::make_unique<NetworkPort>(t.host, t.tcpPort);
    case PortKind::File: break;
    }
    return std::make_unique<FilePort>(t.path, false);
}

} // namespace devices
