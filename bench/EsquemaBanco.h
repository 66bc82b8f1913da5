// The shop schema from db/ applied to a benchmark's empty database (no seed rows).
#pragma once

#include "platform/base/Error.h"
#include "platform/db/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bench {

// Runs the scripts of db/ through the given connection one after another in file-name order, so
// the names decide which objects already exist when the next script starts.
inline void aplicaEsquema(db::Connection &c)
{
    // The folder is found from the path this header was compiled under, so the sources must still
    // be there at run time.
    const QDir pasta(QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../db")));
    for (const QString &nome : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (nome.contains(QStringLiteral("seed")))
            continue;
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("Sem acesso a %1").arg(f.fileName()));
        db::ScriptRunner runner(c);
        runner.setErrorMode(db::ScriptRunner::ErrorMode::StopAtFirstError);
        runner.setCommitEach(true);
        runner.run(QString::fromUtf8(f.readAll()));
    }
}

} // namespace bench
