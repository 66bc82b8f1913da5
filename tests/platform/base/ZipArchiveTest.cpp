// Zip archives read through libzip: entries as listed, contents extracted, damaged archives refused.
#include "platform/base/Error.h"
#include "platform/base/ZipArchive.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// A name ending in '/' makes writeZip add a directory entry and leave data unused. The mode
// carries the file type as well as the permissions: 0100644 is a regular file, 040755 a directory,
// 0120777 a symbolic link.
struct Item {
    const char *name;
    QByteArray data;
    quint32 mode; // st_mode as a Unix zip tool records it
};

// Writes the archive with libzip itself, contents stored uncompressed so a test can damage them.
void writeZip(const QString &path, const std::vector<Item> &items)
{
    int error = 0;
    // ZIP_TRUNCATE drops whatever the path held before, so the indexes returned below start at 0
    // and follow the order of items.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const Item &item : items) {
        zip_int64_t index;
        if (QByteArray(item.name).endsWith('/')) {
            index = zip_dir_add(z, item.name, ZIP_FL_ENC_UTF_8);
        } else {
            // With a last argument of 0 libzip neither copies nor frees the buffer. It reads the
            // bytes during zip_close, so items must outlive that call.
            zip_source_t *src = zip_source_buffer(z, item.data.constData(), zip_uint64_t(item.data.size()), 0);
            index = zip_file_add(z, item.name, src, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        ASSERT_GE(index, 0);
        // Unix tools keep st_mode in the upper 16 bits of the external attributes, hence the
        // shift.
        zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(item.mode) << 16);
    }
    // The archive reaches the disk here; the calls above only queue changes.
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ZipArchive, ListsEntriesWithTheirKindAndModeAndExtractsTheirContents)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.zip"));
    writeZip(path, {{"bin/", {}, 040755},
                    {"bin/PDV", "executável", 0100755},
                    {"Relatorio\\Vendas.fr3", "<relatorio/>", 0100644},
                    {"atalho", "/etc/passwd", 0120777}});
    const base::ZipArchive zip(path);
    // ASSERT, since e[3] below would be out of range on a shorter list.
    ASSERT_EQ(zip.entries().size(), 4u);
    const auto &e = zip.entries();
    EXPECT_EQ(e[0].name, QStringLiteral("bin/"));
    EXPECT_TRUE(e[0].isDir);
    EXPECT_EQ(e[1].name, QStringLiteral("bin/PDV"));
    EXPECT_FALSE(e[1].isDir);
    // Recorded as 0100755, read as 0755: the type bits are left out of unixMode and show through
    // isDir and isSymlink.
    EXPECT_EQ(e[1].unixMode, 0755u);
    EXPECT_EQ(e[2].name, QStringLiteral("Relatorio/Vendas.fr3")); // a Windows separator read as '/'
    EXPECT_EQ(e[2].unixMode, 0644u);
    EXPECT_TRUE(e[3].isSymlink);
    EXPECT_FALSE(e[1].isSymlink);

    zip.extract(1, dir.file(QStringLiteral("PDV")));
    EXPECT_EQ(readFile(dir.file(QStringLiteral("PDV"))), QByteArray("executável"));
}

TEST(ZipArchive, NotAZip_IsRefusedNamingTheFile)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("pacote.zip"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html>página de erro do servidor</html>");
    // Closing flushes the text to disk before the archive constructor reads the file.
    f.close();
    try {
        base::ZipArchive zip(path);
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é um arquivo zip válido")));
    }
}

TEST(ZipArchive, DamagedContents_FailTheExtractionInsteadOfWritingWrongBytes)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.zip"));
    const QByteArray conteudo(4096, 'A');
    writeZip(path, {{"dados.bin", conteudo, 0100644}});
    QByteArray bytes = readFile(path);
    const qsizetype at = bytes.indexOf(conteudo);
    ASSERT_GE(at, 0);
    // Changing one byte in place keeps sizes and headers intact, so the archive still opens and
    // the fault surfaces in extract.
    bytes[at + 100] = 'B'; // stored data changed after the CRC was written
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    const base::ZipArchive zip(path);
    EXPECT_THROW(zip.extract(0, dir.file(QStringLiteral("dados.bin"))), base::Error);
    // The archive has one entry, so index 7 is out of range and must also end in an Error.
    EXPECT_THROW(zip.extract(7, dir.file(QStringLiteral("nenhum"))), base::Error);
}

} // namespace
