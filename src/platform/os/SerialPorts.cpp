// Serial port listing from the device folder.
#include "platform/os/SerialPorts.h"

#include <QDir>

#include <algorithm>

namespace os {

QStringList serialPorts(const QString &devFolder)
{
    const QDir dev(devFolder);
    QStringList result;
    for (const QString &prefix : {QStringLiteral("ttyS"), QStringLiteral("ttyUSB"), QStringLiteral("ttyACM")}) {
        QStringList names = dev.entryList({prefix + u'*'}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        // ttyS* must not pick up ttyUSB0 and the like.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const QString &n) {
                                       const QString rest = n.mid(prefix.size());
                                       return rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); });
                                   }),
                    names.end());
        // By port number, so ttyS2 comes before ttyS10.
        std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
            return a.mid(prefix.size()).toInt() < b.mid(prefix.size()).toInt();
        });
        for (const QString &n : names)
            result << dev.filePath(n);
    }
    return result;
}

} // namespace os
