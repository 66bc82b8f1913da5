// create-database: a new database file (UTF8, page size 16384) with the *.sql files of a folder
// applied in name order; a failure removes the half-made file.
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "uso: create-database [--force] ARQUIVO [PASTA_SQL]\n";
    return 2;
}

// Applies one file; on failure prints the file, the statement and the database's message.
bool apply(db::Connection &connection, const QFileInfo &file)
{
    QFile f(file.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        err() << file.filePath() << ": não foi possível ler o arquivo\n";
        return false;
    }
    db::ScriptRunner runner(connection);
    runner.setErrorMode(db::ScriptRunner::ErrorMode::StopAtFirstError);
    runner.setCommitEach(true);
    try {
        runner.run(QString::fromUtf8(f.readAll()));
    } catch (const db::ScriptError &e) {
        err() << file.filePath() << ":" << e.line() << ": erro no comando:\n"
              << e.statement() << "\n" << e.message() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.isEmpty() || args.size() > 2 || args.first().startsWith(QLatin1Char('-')))
        return usage();
    const QString path = QFileInfo(args[0]).absoluteFilePath();
    const QString sqlDir = args.size() > 1 ? args[1] : QStringLiteral(RIDA_DEFAULT_SQL_DIR);

    if (!QFileInfo(sqlDir).isDir()) {
        err() << sqlDir << ": pasta de scripts não encontrada\n";
        return 1;
    }
    if (QFileInfo::exists(path)) {
        if (!force) {
            err() << path << " já existe (use --force para substituir)\n";
            return 1;
        }
        if (!QFile::remove(path)) {
            err() << path << ": não foi possível remover o arquivo existente\n";
            return 1;
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    db::ConnectionParams params;
    params.database = path;
    bool ok = true;
    try {
        db::Connection::createDatabase(params, 16384, false);
        db::Connection connection;
        connection.setParams(params);
        connection.connect();
        const QFileInfoList files = QDir(sqlDir).entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (!(ok = apply(connection, file)))
                break;
        }
        connection.disconnect();
        if (ok)
            db::Connection::setForcedWrites(params, true);
    } catch (const db::DatabaseError &e) {
        err() << path << ": " << e.message() << "\n";
        ok = false;
    }
    if (!ok) {
        QFile::remove(path);
        return 1;
    }
    return 0;
}
