// Serial ports through termios: raw mode, the speed, framing and flow control of the settings.
#include "platform/devices/SerialPort.h"

#include "platform/base/Error.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace devices {

namespace {

// Reads errno, so it must run before another system call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The B constants are codes that need not equal the rate, so the number cannot be passed on
// directly. A rate without one raises rather than falling back to another speed.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default:
        // 7200, 14400, 56000 and 128000 are Windows rates with no termios constant.
        throw base::Error(QStringLiteral("Velocidade %1 não suportada pela porta serial.").arg(baud));
    }
}

// Values other than 5, 6 and 7 are taken as 8 bits.
tcflag_t dataBitsOf(int bits)
{
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// Changes a copy of the port's current settings; nothing reaches the driver before tcsetattr.
// cfmakeraw has to come first, since it sets 8 bits without parity and would undo the framing
// chosen below.
void applySettings(int fd, const QString &path, const SerialSettings &s)
{
    termios tio{};
    // Fails when the path opens but is no terminal device, such as a plain file.
    if (tcgetattr(fd, &tio) != 0)
        throw base::Error(QStringLiteral("A porta %1 não é uma porta serial: %2").arg(path, systemError()));
    cfmakeraw(&tio);
    const speed_t speed = speedOf(s.baud);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // Clears what an earlier user of the port may have left. CSIZE is a mask over several bits, so
    // the new size can only be set after it is cleared.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
    // CREAD turns the receiver on; CLOCAL ignores the carrier line, which simple devices often do
    // not drive.
    tio.c_cflag |= dataBitsOf(s.dataBits) | CREAD | CLOCAL;
    switch (s.parity) {
    case SerialParity::none: break;
    case SerialParity::odd: tio.c_cflag |= PARENB | PARODD; break;
    case SerialParity::even: tio.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant, and PARODD picks its value: set for mark, clear for
    // space.
    case SerialParity::mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::space: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    // termios knows one and two stop bits; 1.5 exists only with five data bits, where the UART
    // itself makes two into one and a half.
    if (s.stopBits != SerialStopBits::s1)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.handshake == SerialHandshake::xonXoff)
        tio.c_iflag |= IXON | IXOFF;
    else if (s.handshake == SerialHandshake::rtsCts)
        tio.c_cflag |= CRTSCTS;
    // With both at 0 a read returns at once with whatever has arrived, even nothing. The waiting
    // is done by poll in wait().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        throw base::Error(QStringLiteral("Não foi possível configurar a porta %1: %2").arg(path, systemError()));
    if (s.handshake == SerialHandshake::dtrDsr) {
        // No DSR flow control in termios: keep DTR raised so the device may send.
        int bits = TIOCM_DTR;
        ioctl(fd, TIOCMBIS, &bits);
    }
}

class SerialPort : public Port {
public:
    SerialPort(const QString &path, const SerialSettings &settings) : m_path(path)
    {
        // O_NONBLOCK keeps open from waiting for a carrier and lets reads and writes return
        // instead of blocking. O_NOCTTY keeps the port from becoming the process's controlling
        // terminal.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            throw base::Error(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(path, systemError()));
        // The destructor does not run when the constructor throws, so the descriptor must be
        // closed here.
        try {
            applySettings(m_fd, path, settings);
        } catch (...) {
            ::close(m_fd);
            throw;
        }
    }
    ~SerialPort() override { ::close(m_fd); }

    // Repeats until the driver has taken all the bytes, which may be before they are sent on the
    // line. The 10 seconds limit each wait for room, not the whole write.
    void write(const QByteArray &bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                throw base::Error(QStringLiteral("Erro ao escrever na porta %1: %2").arg(m_path, systemError()));
            } else if (!wait(POLLOUT, 10000)) {
                throw base::Error(QStringLiteral("Erro ao escrever na porta %1: o dispositivo não recebe dados.").arg(m_path));
            }
        }
    }

    // Returns the first bytes that arrive, often fewer than maxBytes, so callers collect a frame
    // over several calls, as Scale::LePeso does. An empty result means the time ran out. The port
    // is tried before the clock is checked, so a timeout of 0 fetches what is already there.
    QByteArray read(int maxBytes, int timeoutMs) override
    {
        QByteArray buf(maxBytes, Qt::Uninitialized);
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const ssize_t n = ::read(m_fd, buf.data(), size_t(maxBytes));
            if (n > 0)
                return buf.left(n);
            // A result of 0 is not an end of file here: with VMIN at 0 it means no data yet, so
            // the loop goes on.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw base::Error(QStringLiteral("Erro ao ler a porta %1: %2").arg(m_path, systemError()));
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || !wait(POLLIN, int(left)))
                return {};
        }
    }

private:
    // A signal restarts poll with the full timeout. True can also come from an error or hang-up on
    // the port, so it means "try again", not that bytes are ready.
    bool wait(short events, int timeoutMs)
    {
        pollfd p{m_fd, events, 0};
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }

    QString m_path;
    int m_fd = -1;
};

} // namespace

// Gives an open, configured port or raises, never null. Destroying the result closes the port.
std::unique_ptr<Port> openSerialPort(const QString &path, const SerialSettings &settings)
{
    return std::make_unique<SerialPort>(path, settings);
}

} // namespace devices
