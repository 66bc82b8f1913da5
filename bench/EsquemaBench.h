// The shop's schema for a benchmark's database: the template copy already holds it; without one
// (a benchmark run by hand) it is applied from db/.
#pragma once

#include "platform/base/Error.h"
#include "platform/db/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace benchsupport {

inline void aplicaEsquema(db::Connection &c)
{
    if (!qEnvironmentVariableIsEmpty("RIDA_TEMPLATE_DB"))
        return; // the copy already holds the schema
    const QDir pastaSql(QStringLiteral(RIDA_SOURCE_DIR "/db"));
    const QStringList scripts = pastaSql.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty())
        throw base::Error(QStringLiteral("Nenhum script do esquema em %1").arg(pastaSql.path()));
    for (const QString &nome : scripts) {
        QFile f(pastaSql.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw base::Error(QStringLiteral("Sem acesso a %1").arg(f.fileName()));
        db::ScriptRunner r(c);
        r.setErrorMode(db::ScriptRunner::ErrorMode::StopAtFirstError);
        r.setCommitEach(true);
        r.run(QString::fromUtf8(f.readAll()));
    }
}

} // namespace benchsupport
