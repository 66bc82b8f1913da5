// The reference side of the benchmarks that hold a screen against the engine's own tool: one run
// of isql-fb on a database file, its rows written to a file as a user would read them.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>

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

// The engine's own read of `sqls` (plain selects, no terminator) on `banco`: the seconds of an
// isql-fb run selecting their rows into a file, less those of a run that selects one row (the
// tool's start and attachment, which the program does not pay per statement); the lower of
// `rodadas` rounds. -1 when isql failed. The caller commits its own work first, so that the tool
// sees the rows.
inline double leituraIsql(const QString &banco, const QStringList &sqls, int rodadas = 2)
{
    QTemporaryFile saida;
    if (!saida.open())
        return -1;
    QString script;
    for (const QString &sql : sqls)
        script += sql + QStringLiteral(";\n");
    const auto mede = [&](const QString &texto) {
        double menor = -1;
        for (int r = 0; r < rodadas; ++r) {
            QElapsedTimer relogio;
            relogio.start();
            if (!isqlParaArquivo(banco, texto, saida.fileName()))
                return -1.0;
            const double s = double(relogio.nsecsElapsed()) / 1e9;
            menor = menor < 0 ? s : std::min(menor, s);
        }
        return menor;
    };
    const double vazio = mede(QStringLiteral("select 1 from rdb$database;\n"));
    const double leitura = mede(script);
    if (vazio < 0 || leitura < 0)
        return -1;
    return std::max(leitura - vazio, 0.0);
}

} // namespace benchsupport
