// create-database: a new database file (UTF8, page size 16384) with the *.sql files of a folder
// applied in name order. The file is built under a temporary name beside the target and takes the
// target's name only when complete: a failure removes the half-made file and leaves a database
// being replaced (--force) as it was, and whoever copies the target never sees it half-made.
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

#include <filesystem>
#include <system_error>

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
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Two builds of the same target (two test runs on one build folder) would share the temporary
    // file: the second waits for the first. The lock of a process that died is taken over.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // a long build is no sign of a dead one
    if (!lock.lock()) {
        err() << path << ": não foi possível reservar o arquivo para a criação\n";
        return 1;
    }
    if (QFileInfo::exists(path) && !force) {
        err() << path << " já existe (use --force para substituir)\n";
        return 1;
    }
    const QString building = path + QStringLiteral(".tmp");
    if (QFileInfo::exists(building) && !QFile::remove(building)) { // left over by a build that was killed
        err() << building << ": não foi possível remover o arquivo temporário\n";
        return 1;
    }
    db::ConnectionParams params;
    params.database = building;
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
    if (ok) {
        // One step that replaces the old file, if any, by the complete new one.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(building.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
        if (error) {
            err() << path << ": não foi possível substituir o arquivo: " << QString::fromStdString(error.message())
                  << "\n";
            ok = false;
        }
    }
    if (!ok) {
        QFile::remove(building);
        return 1;
    }
    return 0;
}
