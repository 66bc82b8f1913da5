// The reference side of the benchmarks that hold a screen against the engine's own tool: one run
// of isql-fb on a database file, its rows written to a file as a user would read them.
#pragma once

#include <QProcess>
#include <QString>

namespace benchsupport {

// Runs `sql` through isql-fb on `banco`, its output in `saida`. -b: a statement that fails ends
// isql with an error instead of a fast, empty run. Returns false when isql failed.
inline bool isqlParaArquivo(const QString &banco, const QString &sql, const QString &saida)
{
    QProcess p;
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                         QStringLiteral("SYSDBA"), QStringLiteral("-o"), saida, banco});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

} // namespace benchsupport
