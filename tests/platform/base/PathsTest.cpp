// Program folder resolution, the programs' Schemas folder, path joining and atomic replacement of files.
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace base;

namespace {

// Checks how the program's folder is found, how paths are joined, and how a file is replaced as a
// whole. The folder tests change process-wide state, an environment variable and scoped overrides,
// and put it back before they end. This helper returns only the permission bits, or -1 when the
// file cannot be examined, which no real mode equals.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(Paths, ProgramFolderComesFromOverrideThenEnvironmentThenExecutable)
{
    // A value inherited from the shell would otherwise hide the executable's folder, the last
    // choice in the order.
    qunsetenv("RIDA_PROGRAM_FOLDER");
    const QString exeFolder = QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath();
    EXPECT_EQ(programFolder(), exeFolder);

    qputenv("RIDA_PROGRAM_FOLDER", "/srv/loja/");
    EXPECT_EQ(programFolder(), "/srv/loja");
    {
        const ProgramFolderOverride outer("/tmp/teste");
        EXPECT_EQ(programFolder(), "/tmp/teste");
        {
            // Overrides nest: each one restores the previous folder when its scope ends. The path
            // is also normalised, with the ".." resolved and the final slash dropped.
            const ProgramFolderOverride inner("/tmp/outro/../interno/");
            EXPECT_EQ(programFolder(), "/tmp/interno");
        }
        EXPECT_EQ(programFolder(), "/tmp/teste");
    }
    EXPECT_EQ(programFolder(), "/srv/loja");
    qunsetenv("RIDA_PROGRAM_FOLDER");
    EXPECT_EQ(programFolder(), exeFolder);
}

TEST(Paths, PathJoinPutsOneSlashAndTurnsBackslashes)
{
    EXPECT_EQ(pathJoin("/opt/rida", "Relatorio"), "/opt/rida/Relatorio");
    EXPECT_EQ(pathJoin("/opt/rida/", "/Relatorio"), "/opt/rida/Relatorio");
    EXPECT_EQ(pathJoin("/opt/rida", "NFCe\\xml"), "/opt/rida/NFCe/xml");
    EXPECT_EQ(pathJoin("/opt/rida", "NFe", "PDF", "nota.pdf"), "/opt/rida/NFe/PDF/nota.pdf");
    EXPECT_EQ(pathJoin("/", "tmp"), "/tmp");
    // An empty first part adds no slash, or the relative path would turn into one at the root.
    EXPECT_EQ(pathJoin("", "Log"), "Log");
    EXPECT_EQ(pathJoin("/opt", ""), "/opt");
}

TEST(Paths, SchemasFolderIsBesideTheProgramAndTheBuildPutsTheRepositorysSchemasThere)
{
    {
        const ProgramFolderOverride folder("/opt/rida/");
        EXPECT_EQ(schemasFolder(), "/opt/rida/Schemas");
    }
    // The programs are built into bin/ of the build folder, which the schemas target fills.
    const ProgramFolderOverride folder(QStringLiteral(RIDA_BIN_DIR));
    const QString relative = QStringLiteral("nfe/schemas/v4_0/procNFe_v4.00.xsd");
    QFile installed(pathJoin(schemasFolder(), relative));
    QFile original(pathJoin(QStringLiteral(RIDA_REPOSITORY), "schemas", relative));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << original.fileName().toStdString();
    // Comparing contents, not mere existence, also catches a stale copy left in the build folder.
    EXPECT_EQ(installed.readAll(), original.readAll());
}

TEST(Paths, WriteFileAtomicallyReplacesContentAndKeepsPermissions)
{
    testsupport::TempDir dir;
    const QString path = dir.file("chave.key");
    // The expected mode depends on the process mask: 0666 without the bits of 022 is 0644. The old
    // mask is put back right after the write.
    const mode_t oldMask = ::umask(022);
    writeFileAtomically(path, "primeiro");
    ::umask(oldMask);
    EXPECT_EQ(modeOf(path), 0644); // a new file as any other program would create it
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // The mode is narrowed to 0600 first, so that a replacement created with default permissions
    // would show up below as 0644.
    writeFileAtomically(path, "segundo, mais longo");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "segundo, mais longo");
    EXPECT_EQ(modeOf(path), 0600); // a replaced file keeps the owner-only mode it had
    // The finished file must be alone in the folder, with no temporary beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"chave.key"});
}

TEST(Paths, WriteFileAtomicallyNamesTheFileWhenItFails)
{
    testsupport::TempDir dir;
    // The parent folders are missing, so the write fails without depending on permissions, which
    // root would bypass.
    const QString path = dir.file("nao/existe/arquivo.txt");
    try {
        writeFileAtomically(path, "x");
        FAIL() << "expected an error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Não foi possível gravar o arquivo"))) << e.what();
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}
