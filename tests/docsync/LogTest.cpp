// The sync log: file name, line format, one file per start, clean-up of old files by age.
#include "docsync/Log.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using docsync::TLog;

namespace {

// Checks what TLog leaves on disk: file names, line format, the clean-up of old logs and the error
// for a folder that cannot be made. The constructor fixes the file name and does the clean-up, so
// a test sets the clock and fills the folder before it makes the logger. The file itself appears
// only with the first line written. Each test works in its own temporary directory, and the
// helpers make dated logs and read back lines and names.
QStringList linhas(const QString &arquivo)
{
    QFile f(arquivo);
    // A log that cannot be opened reads as no lines, so the caller's comparison fails instead of
    // the helper.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A log file named after `momento` and last written at that moment.
void logAntigo(const QString &pasta, const QDateTime &momento)
{
    // The same pattern as the logger's own names: 10 January 2026 at 09:00:00 gives
    // 10012026090000.txt.
    const QString path = pasta + u'/' + momento.toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\n");
    // setFileTime() needs an open file, so it is called before f closes at the end of the
    // function.
    f.setFileTime(momento, QFileDevice::FileModificationTime);
}

QStringList txt(const QString &pasta)
{
    // Hidden files are included so that the tests can see whether the clean-up spared them.
    return QDir(pasta).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(TLogTest, FileIsNamedAfterTheLoggersCreation_LinesCarryLevelClassAndMessage)
{
    testsupport::TempDir dir;
    base::ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    TLog log(dir.file(QStringLiteral("LOG")));
    EXPECT_EQ(log.Filename(), QStringLiteral("05032026140709.txt"));
    log.INFO(QStringLiteral("TForm1.FormCreate"), QStringLiteral("INICIANDO APLICAÇÃO"));
    // 61000 ms is one minute and one second, so 14:07:09 becomes 14:08:10.
    clock.advance(61000); // later lines go to the same file, with their own time
    log.ERRO(QStringLiteral("TProcessa.ProcessaPasta"), QStringLiteral("PASTA:  - NÃO EXISTE."));
    // The line break in the message is written as a space, which keeps one entry on one line.
    log.debug(QStringLiteral("X"), QStringLiteral("linha\ncom quebra"));
    EXPECT_EQ(linhas(log.arquivo()),
              (QStringList{QStringLiteral("05/03/2026 14:07:09-INFO-Class: TForm1.FormCreate-mensagem: INICIANDO APLICAÇÃO"),
                           QStringLiteral("05/03/2026 14:08:10-ERRO-Class: TProcessa.ProcessaPasta-mensagem: PASTA:  - NÃO EXISTE."),
                           QStringLiteral("05/03/2026 14:08:10-DEBUG-Class: X-mensagem: linha com quebra")}));
    EXPECT_EQ(txt(dir.file(QStringLiteral("LOG"))), QStringList{QStringLiteral("05032026140709.txt")});
    testsupport::guardaArquivoArtefato(QStringLiteral("docsync/log-05032026140709.txt"), log.arquivo());
}

TEST(TLogTest, ThirtyFiveOldLogs_TheSixOldestByAgeAreDeleted)
{
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("LOG"));
    QDir().mkpath(pasta);
    // Thirty-five days across a month's end: by name "01..." (newest month) lists before "2x...".
    const QDateTime inicio(QDate(2026, 1, 10), QTime(9, 0, 0));
    // The days run from 10 January to 13 February. Deleting in name order would start with
    // 01022026090000.txt, a recent log, instead of 10 January.
    for (int d = 0; d < 35; ++d)
        logAntigo(pasta, inicio.addDays(d));
    QFile other(pasta + QStringLiteral("/notas.doc"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The hidden file matches *.txt and is counted by txt(), but it must neither be deleted nor
    // use up a place among the thirty logs.
    QFile oculto(pasta + QStringLiteral("/.oculto.txt"));
    ASSERT_TRUE(oculto.open(QIODevice::WriteOnly));
    oculto.close();

    base::ClockOverride clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)));
    TLog log(pasta);
    QStringList restam = txt(pasta);
    EXPECT_EQ(restam.size(), 30); // 29 logs and the hidden file
    // 10 to 15 January are gone: 35 less 6 leaves 29, with room for the log of this run.
    for (int d = 0; d < 6; ++d)
        EXPECT_FALSE(restam.contains(inicio.addDays(d).toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt"))) << d;
    EXPECT_TRUE(restam.contains(inicio.addDays(34).toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/notas.doc")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/.oculto.txt")));

    log.INFO(QStringLiteral("TForm1.FormCreate"), QStringLiteral("INICIANDO APLICAÇÃO"));
    EXPECT_EQ(txt(pasta).size(), 31); // this run's file makes thirty logs
}

TEST(TLogTest, TwentyNineOldLogs_NothingIsDeleted)
{
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("LOG"));
    QDir().mkpath(pasta);
    // Exactly at the limit: 29 old logs and the one to come make thirty.
    for (int d = 0; d < 29; ++d)
        logAntigo(pasta, QDateTime(QDate(2025, 12, 1), QTime(10, 0)).addDays(d));
    TLog log(pasta);
    EXPECT_EQ(txt(pasta).size(), 29);
}

TEST(TLogTest, DeletedCurrentFile_IsMadeAgainByTheNextLine)
{
    testsupport::TempDir dir;
    TLog log(dir.file(QStringLiteral("LOG")));
    log.INFO(QStringLiteral("A"), QStringLiteral("um"));
    // The next line has to open the file by its path again; on Unix a handle kept open would go on
    // writing to the removed file.
    ASSERT_TRUE(QFile::remove(log.arquivo()));
    log.INFO(QStringLiteral("A"), QStringLiteral("dois"));
    const QStringList l = linhas(log.arquivo());
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(QStringLiteral("-mensagem: dois")));
}

TEST(TLogTest, FolderThatCannotBeMade_FailsTheStart)
{
    testsupport::TempDir dir;
    QFile arquivo(dir.file(QStringLiteral("LOG")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly)); // a file where the folder should be
    arquivo.close();
    // A folder cannot be made below a plain file, whatever rights the user running the tests has.
    EXPECT_THROW(TLog(dir.file(QStringLiteral("LOG/sub"))), base::Error);
}
