// Brimsel.ini: the local store's connection values, the folders, the service address and key.
#pragma once

#include <QMap>
#include <QString>

namespace docsync {

// Section BANCO: the connection of the local store, read once at start.
struct ConfigBanco {
    QString driverId;
    QString server;
    QString port;
    QString database;
    QString user;
    QString password;
};

// The settings file beside the executable, named after it: <folder>/Brimsel.ini for Brimsel.
QString arquivoIni();

ConfigBanco lerBanco(const QString &ini);
// Section DATA: the thirteen folder keys, a missing key reading as empty.
QMap<QString, QString> lerPastas(const QString &ini);

} // namespace docsync
