// Computer name, local address, the build's version stamp and file dates.
#include "platform/os/SystemInfo.h"

#include "VersionStamp.inc"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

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

QString localIPv4()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return QStringLiteral("127.0.0.1");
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
