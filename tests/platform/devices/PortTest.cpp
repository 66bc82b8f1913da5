// Port names as the settings hold them, and jobs through each kind of port.
#include "platform/base/Error.h"
#include "platform/devices/Port.h"
#include "platform/devices/PosPrinter.h"
#include "support/DeviceSimulators.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace devices;

namespace {

// Checks how a port setting becomes a target and how jobs then travel to it. Name resolution runs
// against a temporary directory standing in for /dev, filled with empty files by this helper. The
// later tests push jobs through PosPrinter or openPort to a simulated print queue, a TCP peer, a
// plain file and a pseudo-terminal, and compare what arrived with what was rendered. Errors are
// expected as base::Error with Portuguese messages.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(Ports, NamesResolveToTheirLinuxCounterparts)
{
    // Passing this directory to resolvePort keeps the results independent of the devices the
    // machine really has.
    testsupport::TempDir dev;
    for (const char *name : {"ttyS0", "ttyS9", "ttyUSB0", "lp0", "usb/lp0"})
        touch(dev.file(QLatin1String(name)));
    const QString d = dev.path();
    struct Case { const char *name; PortKind kind; QString path; QString host; int tcp; };
    const Case cases[] = {
        {"COM1", PortKind::Serial, d + "/ttyS0", {}, 0},
        {"com10", PortKind::Serial, d + "/ttyS9", {}, 0},
        {"/dev/ttys0", PortKind::Serial, d + "/ttyS0", {}, 0},   // the lower-cased setting
        {"/Dev/ttyUSB0", PortKind::Serial, d + "/ttyUSB0", {}, 0},
        {"/dev/pts/3", PortKind::Serial, d + "/pts/3", {}, 0},     // a pseudo-terminal
        {"LPT1", PortKind::Device, d + "/lp0", {}, 0},
        {"/dev/usb/lp0", PortKind::Device, d + "/usb/lp0", {}, 0},
        {"/Dev/USB0", PortKind::Device, d + "/usb/lp0", {}, 0},
        {"RAW:Balcao Epson", PortKind::PrintQueue, "Balcao Epson", {}, 0},
        {"raw:balcao", PortKind::PrintQueue, "balcao", {}, 0},
        {"\\\\localhost\\ZEBRA", PortKind::PrintQueue, "ZEBRA", {}, 0},
        {"\\\\127.0.0.1\\ARGOX", PortKind::PrintQueue, "ARGOX", {}, 0},
        {"\\\\caixa2\\cozinha", PortKind::PrintQueue, "cozinha", "caixa2", 0},
        {"EPSON_TM20", PortKind::PrintQueue, "EPSON_TM20", {}, 0},
        {"192.168.0.50:9100", PortKind::Network, {}, "192.168.0.50", 9100},
        {"impressora-cozinha:9100", PortKind::Network, {}, "impressora-cozinha", 9100},
        {"/tmp/cupom.prn", PortKind::File, "/tmp/cupom.prn", {}, 0},
        {"cupom.txt", PortKind::File, "cupom.txt", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PortTarget t = resolvePort(QString::fromLatin1(c.name), d);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.path, c.path);
        EXPECT_EQ(t.host, c.host);
        EXPECT_EQ(t.tcpPort, c.tcp);
    }
    EXPECT_TRUE(samePortName(QStringLiteral("COM1"), QStringLiteral("com1")));
    EXPECT_FALSE(samePortName(QStringLiteral("COM1"), QStringLiteral("COM2")));
}

TEST(Ports, PrintQueueGetsOneRawJobPerPrint)
{
    testsupport::PrintQueueSimulator lp;
    PosPrinter p;
    p.setModelo(PosPrinterModel::ppEscPosEpson);
    p.setPorta(QStringLiteral("RAW:Balcao"));
    p.Ativar();
    p.Imprimir(QStringLiteral("<n>Mesa 4</n>"));
    EXPECT_EQ(lp.arguments(), (QStringList{"-d", "Balcao", "-o", "raw"}));
    // Rendering the same markup again gives the bytes the queue must have received unchanged,
    // which is why the job is sent with "-o raw".
    EXPECT_EQ(lp.job(), p.render(QStringLiteral("<n>Mesa 4</n>")));
    // The port of an active printer cannot be changed, so it is deactivated before the next
    // setPorta.
    p.Desativar();

    p.setPorta(QStringLiteral("\\\\caixa2\\cozinha"));
    p.Ativar();
    p.Imprimir(QStringLiteral("x"));
    // Only a remote queue adds "-h" and its host to the command.
    EXPECT_EQ(lp.arguments(), (QStringList{"-d", "cozinha", "-o", "raw", "-h", "caixa2"}));
}

TEST(Ports, PrintQueueRefusalReachesTheCaller)
{
    testsupport::PrintQueueSimulator lp(QStringLiteral("lp: The printer or class does not exist."));
    PosPrinter p;
    p.setPorta(QStringLiteral("RAW:NaoExiste"));
    // Activation succeeds even for a queue that does not exist; the refusal appears when the job
    // is sent, so only Imprimir sits inside the try.
    p.Ativar();
    try {
        p.Imprimir(QStringLiteral("x"));
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível enviar para a impressora \"NaoExiste\": lp: The printer or class does not exist."));
    }
}

TEST(Ports, NetworkPrinterReceivesTheJob)
{
    testsupport::NetworkPrinter device;
    PosPrinter p;
    p.setModelo(PosPrinterModel::ppEscPosEpson);
    p.setPorta(device.port());
    p.Ativar();
    p.Imprimir(QStringLiteral("</ce>Pedido 7\n</corte>"));
    const QByteArray expected = p.render(QStringLiteral("</ce>Pedido 7\n</corte>"));
    EXPECT_EQ(device.waitForBytes(expected.size()), expected);
}

TEST(Ports, PlainFileHoldsTheJobAndMissingFoldersFailInPortuguese)
{
    testsupport::TempDir dir;
    PosPrinter p;
    p.setPorta(dir.file(QStringLiteral("cupom.txt")));
    p.Ativar();
    p.Imprimir(QStringLiteral("linha 1\nlinha 2"));
    QFile f(dir.file(QStringLiteral("cupom.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line had no line break in the text, and the job ends it with one.
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\nlinha 2\n"));
    p.Desativar();
    p.setPorta(dir.file(QStringLiteral("nao/existe/cupom.txt")));
    try {
        // A file port is opened on activation, so the missing folder fails here, before any job,
        // and the printer must stay inactive.
        p.Ativar();
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível abrir a porta "))) << e.what();
    }
    EXPECT_FALSE(p.Ativo());
}

TEST(Ports, SerialSettingsThatTermiosLacksAreRefused)
{
    testsupport::CapturingPrinter device;
    SerialSettings s;
    s.baud = 128000;
    try {
        openPort(device.port(), s);
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Velocidade 128000 não suportada pela porta serial."));
    }
    for (SerialParity parity : {SerialParity::none, SerialParity::odd, SerialParity::even, SerialParity::mark, SerialParity::space}) {
        // Starts again from the defaults on each pass, which also discards the 128000 baud that
        // was refused above.
        s = SerialSettings{};
        s.parity = parity;
        s.dataBits = 7;
        s.stopBits = SerialStopBits::s2;
        s.handshake = SerialHandshake::xonXoff;
        EXPECT_NO_THROW(openPort(device.port(), s));
    }
}

// A network printer ("host:port") over a real TCP connection: bytes out, an answer read back,
// nothing within the wait when it says nothing, and a refused connection told with its address.
TEST(Ports, NetworkPrinterSendsReadsAndTellsARefusedConnection)
{
    QTcpServer impressora;
    ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost));
    const QString nome = QStringLiteral("127.0.0.1:%1").arg(impressora.serverPort());
    auto porta = openPort(nome);
    // The system completes the connection while the server is only listening, so openPort can
    // return before this same thread accepts it.
    ASSERT_TRUE(impressora.waitForNewConnection(5000));
    // The server is the socket's Qt parent. Being declared later, this pointer deletes the socket
    // first, which removes it from the parent and avoids a second delete.
    std::unique_ptr<QTcpSocket> lado(impressora.nextPendingConnection());
    ASSERT_NE(lado, nullptr);
    const QByteArray job = QByteArray("\x1b@CUPOM\n").repeated(20000); // more than one send takes
    porta->write(job);
    QByteArray recebido;
    // Data arrives in pieces of 160000 bytes in total, so it is gathered until complete or until 5
    // seconds pass with nothing new; a short result then fails the comparison.
    while (recebido.size() < job.size() && lado->waitForReadyRead(5000))
        recebido += lado->readAll();
    EXPECT_EQ(recebido, job);
    lado->write("\x12OK");
    ASSERT_TRUE(lado->waitForBytesWritten(5000));
    // Asks for up to 16 bytes but gets the 3 that were sent; the next read finds nothing and
    // returns empty after its 50 ms wait instead of throwing.
    EXPECT_EQ(porta->read(16, 5000), QByteArray("\x12OK"));
    EXPECT_TRUE(porta->read(16, 50).isEmpty());

    // The number must be taken before close, since a server that is not listening reports port 0.
    const quint16 fechada = impressora.serverPort();
    lado.reset();
    porta.reset();
    impressora.close();
    try {
        openPort(QStringLiteral("127.0.0.1:%1").arg(fechada));
        ADD_FAILURE() << "a closed port must not connect";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar à impressora 127.0.0.1:%1: ").arg(fechada)))
            << e.message().toStdString();
    }
}

} // namespace
