// Computer name, local address, the build's version stamp and file dates.
#include "platform/os/SystemInfo.h"

#include "VersionStamp.inc"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace os {

namespace {

// The stamp every program linking this file carries: a marker, the version, a NUL. It is
// found again by scanning the file, so the version of any of our executables can be read.
__attribute__((used)) const char kStamp[] = "\x01RIDA-FILE-VERSION=" RIDA_STAMPED_VERSION;
constexpr int kStampMarkerLength = 19;

// Built at run time so that the scanner's own text never looks like a stamp.
QByteArray stampMarker()
{
    QByteArray marker("\x01RIDA-FILE");
    marker += "-VERSION=";
    return marker;
}

// "6.0.1" -> "6.0.1.0"; empty when the text is not one to four numbers.
QString normalisedVersion(const QByteArray &text)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,5}(\\.\\d{1,5}){0,3}$"));
    const QString s = QString::fromLatin1(text);
    if (!re.match(s).hasMatch())
        return {};
    QStringList parts = s.split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return QString::asprintf("%d.%d.%d.%d", parts[0].toInt(), parts[1].toInt(), parts[2].toInt(),
                             parts[3].toInt());
}

} // namespace

QString computerName()
{
    const QString host = QSysInfo::machineHostName().section(u'.', 0, 0);
    return host.left(15);
}

// The system's own interface list (not Qt Network, which programs would load at start for it).
QString localIPv4()
{
    ifaddrs *lista = nullptr;
    if (::getifaddrs(&lista) != 0)
        return QStringLiteral("127.0.0.1");
    QString ip = QStringLiteral("127.0.0.1");
    for (const ifaddrs *i = lista; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char texto[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr, texto, sizeof texto)) {
            ip = QString::fromLatin1(texto);
            break;
        }
    }
    ::freeifaddrs(lista);
    return ip;
}

bool conectadoARede()
{
    ifaddrs *lista = nullptr;
    if (::getifaddrs(&lista) != 0)
        return false;
    bool conectado = false;
    for (const ifaddrs *i = lista; i && !conectado; i = i->ifa_next)
        conectado = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(lista);
    return conectado;
}

QString stampedVersion() { return QString::fromLatin1(kStamp + kStampMarkerLength); }

QString fileVersion(const QString &executablePath)
{
    // The running program knows its own stamp: reading it back from the file would map and scan
    // the whole executable (tens of megabytes with debugging information) on every start.
    if (QCoreApplication::instance()) {
        const QString propria = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        if (!propria.isEmpty() && QFileInfo(executablePath).canonicalFilePath() == propria)
            return executableVersion();
    }
    QFile file(executablePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QStringLiteral("1.0.0");
    const uchar *data = file.map(0, file.size());
    if (!data)
        return QStringLiteral("1.0.0");
    const QByteArrayView all(reinterpret_cast<const char *>(data), file.size());
    const QByteArray marker = stampMarker();
    for (qsizetype at = all.indexOf(marker); at >= 0; at = all.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        qsizetype end = start;
        while (end < all.size() && end - start < 32 && all[end] != '\0')
            ++end;
        const QString version = normalisedVersion(all.sliced(start, end - start).toByteArray());
        if (!version.isEmpty())
            return version;
    }
    return QStringLiteral("1.0.0");
}

QString executableVersion()
{
    const QString version = normalisedVersion(QByteArray(kStamp + kStampMarkerLength));
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

QDateTime fileModified(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

QDateTime executableModified() { return fileModified(QCoreApplication::applicationFilePath()); }

} // namespace os
