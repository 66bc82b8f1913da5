// Brimsel.ini: the local store's connection values, the folders, the service address and key.
#include "docsync/Configuracao.h"

#include "docsync/Pastas.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace docsync {

QString arquivoIni()
{
    // The executable's name with its extension (if any) replaced by ".ini".
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = exe.lastIndexOf(u'.');
    return base::pathJoin(base::programFolder(), (dot > 0 ? exe.left(dot) : exe) + QStringLiteral(".ini"));
}

ConfigBanco lerBanco(const QString &ini)
{
    const base::IniFile f(ini);
    const QString s = QStringLiteral("BANCO");
    return {f.readString(s, QStringLiteral("DRIVERID"), {}), f.readString(s, QStringLiteral("SERVER"), {}),
            f.readString(s, QStringLiteral("PORT"), {}),     f.readString(s, QStringLiteral("DATABASE"), {}),
            f.readString(s, QStringLiteral("USER"), {}),     f.readString(s, QStringLiteral("PASSWORD"), {})};
}

QMap<QString, QString> lerPastas(const QString &ini)
{
    const base::IniFile f(ini);
    QMap<QString, QString> pastas;
    for (const ChavePasta &c : kOrdemExecucao)
        pastas.insert(QLatin1String(c.chave), f.readString(QStringLiteral("DATA"), QLatin1String(c.chave), {}));
    return pastas;
}

} // namespace docsync
