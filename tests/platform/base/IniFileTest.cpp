// INI files as users write them: case, missing keys, duplicates, comments, encodings, atomic rewrite.
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using base::IniFile;

namespace {

// Runs the INI reader and writer on real files in a temporary folder and compares the result byte
// by byte. Each fixture test writes a file, opens it, reads or changes values, and then looks at
// the disk either through this helper or through a second IniFile. That second look matters
// because the first object could answer from memory. The marker returned for a file that cannot be
// opened keeps a missing file from passing as an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE can only be used in such a function. The file is closed when f
// goes out of scope, so its bytes are on disk before a test opens it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    // The name is the same on each call, so a second call within a test replaces the first file.
    QString makeFile(const QByteArray &bytes)
    {
        const QString path = dir.file("Banco.ini");
        writeAll(path, bytes);
        return path;
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(IniFileTest, ReadsMixedCaseKeysTypedValuesAndDefaults)
{
    const IniFile ini(makeFile("; configuracao do banco\r\n"
                               "[BANCO]\r\n"
                               "Servidor=localhost\r\n"
                               "  PORTA = 3050  \r\n"
                               "Caminho = \"/dados/BANCO.FDB\" \r\n"
                               "Ativo=1\r\nBloqueado=0\r\nTexto=true\r\nDois=2\r\n"
                               "Taxa=1,5\r\nOutraTaxa=2.25\r\nData=05/03/2024\r\nVazio=\r\n"));
    EXPECT_EQ(ini.readString("banco", "SERVIDOR", "x"), "localhost");
    EXPECT_EQ(ini.readInteger("Banco", "porta", 0), 3050);
    // Outer spaces are trimmed first, then the surrounding quotes are removed.
    EXPECT_EQ(ini.readString("Banco", "caminho", ""), "/dados/BANCO.FDB");
    EXPECT_EQ(ini.readString("Banco", "Vazio", "def"), "");          // present but empty is not missing
    EXPECT_EQ(ini.readString("Banco", "Usuario", "SYSDBA"), "SYSDBA"); // missing key
    EXPECT_EQ(ini.readString("Outra", "Servidor", "def"), "def");      // missing section
    EXPECT_EQ(ini.readInteger("Banco", "Servidor", 7), 7);             // not a number
    EXPECT_TRUE(ini.readBool("Banco", "Ativo", false));
    EXPECT_FALSE(ini.readBool("Banco", "Bloqueado", true));
    EXPECT_TRUE(ini.readBool("Banco", "Dois", false));
    EXPECT_FALSE(ini.readBool("Banco", "Texto", false)); // only integers count
    EXPECT_TRUE(ini.readBool("Banco", "Faltando", true));
    EXPECT_DOUBLE_EQ(ini.readFloat("Banco", "Taxa", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("Banco", "OutraTaxa", 0), 2.25);
    EXPECT_EQ(ini.readDate("Banco", "Data", QDate()), QDate(2024, 3, 5));
    EXPECT_EQ(ini.readDate("Banco", "Servidor", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_TRUE(ini.valueExists("BANCO", "ativo"));
    EXPECT_FALSE(ini.valueExists("BANCO", "faltando"));
    EXPECT_EQ(ini.sections(), QStringList{"BANCO"});
    // Vazio counts as a key although its value is empty; the comment line does not.
    EXPECT_EQ(ini.keys("banco").size(), 11);
    EXPECT_EQ(ini.keys("banco").mid(0, 2), (QStringList{"Servidor", "PORTA"})); // as spelt in the file
}

TEST_F(IniFileTest, DuplicateSectionsMergeAndTheFirstValueWins)
{
    const QString path = makeFile("[Geral]\nx=1\n[Outra]\ny=2\n[GERAL]\nX=3\nz=4\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("geral", "x", ""), "1");
    EXPECT_EQ(ini.readString("geral", "z", ""), "4");
    EXPECT_EQ(ini.keys("Geral"), (QStringList{"x", "z"}));
    EXPECT_EQ(ini.sections(), (QStringList{"Geral", "Outra"}));

    // The file keeps its own spelling: the call says X, but the line stays x=9. The later X=3 is
    // left alone.
    ini.writeString("Geral", "X", "9"); // changes the occurrence that is read
    EXPECT_EQ(readAll(path), "[Geral]\nx=9\n[Outra]\ny=2\n[GERAL]\nX=3\nz=4\n");
    ini.deleteKey("geral", "x"); // every occurrence, or the later one would show through
    EXPECT_FALSE(ini.valueExists("Geral", "x"));
    // Both blocks go, Geral and GERAL, since names are compared without regard to case.
    ini.eraseSection("GERAL");
    EXPECT_EQ(readAll(path), "[Outra]\ny=2\n");
    EXPECT_EQ(IniFile(path).sections(), QStringList{"Outra"});
}

TEST_F(IniFileTest, RewriteKeepsCommentsOrderSpellingAndLineEnds)
{
    const QString path = makeFile("; settings\r\n[Banco]\r\nServidor = velho ; comentario\r\n"
                                  "Porta=3050\r\n\r\n; fim do banco\r\n[Impressora]\r\nModelo=1\r\n");
    IniFile ini(path);
    // Everything after the equals sign is replaced, including "; comentario", while the key's
    // spelling and the spaces around the sign stay.
    ini.writeString("BANCO", "servidor", "novo");
    // A new key goes directly after the last key of its section, before the blank line and the
    // comment that follow. A new section goes at the end of the file.
    ini.writeInteger("banco", "Timeout", 30);
    ini.writeBool("Novo", "Ativo", true);
    ini.writeDate("Novo", "Data", QDate(2024, 3, 5));
    ini.writeFloat("Novo", "Taxa", 1.5);
    EXPECT_EQ(readAll(path), "; settings\r\n[Banco]\r\nServidor = novo\r\nPorta=3050\r\nTimeout=30\r\n\r\n"
                             "; fim do banco\r\n[Impressora]\r\nModelo=1\r\n"
                             "[Novo]\r\nAtivo=1\r\nData=05/03/2024\r\nTaxa=1,5\r\n");
    const IniFile again(path);
    EXPECT_TRUE(again.readBool("novo", "ativo", false));
    EXPECT_DOUBLE_EQ(again.readFloat("novo", "taxa", 0), 1.5);
    EXPECT_EQ(again.readDate("novo", "data", QDate()), QDate(2024, 3, 5));
}

TEST_F(IniFileTest, ValuesRoundTripExactlyAndLineBreaksAreRefused)
{
    const QString path = dir.file("novo.ini"); // a missing file is created on the first write
    IniFile ini(path);
    // Reading trims spaces and strips outer quotes, so the first two values survive only if the
    // writer protects them.
    const QString values[] = {" com espaços ", "\"entre aspas\"", "a=b;c", QString::fromUtf8("Ação €"), ""};
    for (const QString &v : values) {
        ini.writeString("S", "k", v);
        EXPECT_EQ(IniFile(path).readString("s", "K", "def"), v);
    }

    const QByteArray before = readAll(path);
    // Each of these would read back as something else: the line break would start a second key, an
    // equals sign would end the key name early, and a bracket would end the section name.
    EXPECT_THROW(ini.writeString("S", "k", "linha1\r\nInjetada=1"), base::Error);
    EXPECT_THROW(ini.writeString("S", "a=b", "1"), base::Error);
    EXPECT_THROW(ini.writeString("S]x", "k", "1"), base::Error);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(IniFileTest, ReadsWindows1252FilesAndKeepsTheirEncoding)
{
    const QString path = makeFile("[Empresa]\r\nNome=Jo\xE3o da Concei\xE7\xE3o\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("empresa", "nome", ""), QString::fromUtf8("João da Conceição"));
    ini.writeString("Empresa", "Cidade", QString::fromUtf8("São Paulo"));
    // The new value is stored in the encoding the file already had, with ã as the single byte E3;
    // UTF-8 here would leave a file of mixed encodings.
    EXPECT_EQ(readAll(path), "[Empresa]\r\nNome=Jo\xE3o da Concei\xE7\xE3o\r\nCidade=S\xE3o Paulo\r\n");

    const QString utf8 = makeFile("\xEF\xBB\xBF[Empresa]\nNome=Jo\xC3\xA3o\n");
    IniFile withBom(utf8);
    EXPECT_EQ(withBom.sections(), QStringList{"Empresa"});
    EXPECT_EQ(withBom.readString("Empresa", "Nome", ""), QString::fromUtf8("João"));
    withBom.writeString("Empresa", "UF", "SP");
    // The byte order mark and the bare line feeds are kept, and the added line follows the same
    // form.
    EXPECT_EQ(readAll(utf8), "\xEF\xBB\xBF[Empresa]\nNome=Jo\xC3\xA3o\nUF=SP\n");
}

TEST_F(IniFileTest, AFailingWriteLeavesTheOldFileIntact)
{
    const QByteArray original = "[Banco]\nServidor=localhost\n";
    const QString path = makeFile(original);
    IniFile ini(path);

    // The disk "fills up" while the new file is written: a file size limit, which binds root too.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The original has 27 bytes and fits; the new text, with 200 letters in the value, does not.
    // Only the soft limit is lowered, so it can be raised again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        ini.writeString("Banco", "Servidor", QString(200, u'x'));
        // ADD_FAILURE carries on where FAIL would return, so the old limit is restored for the
        // tests that follow.
        ADD_FAILURE() << "the write should have failed";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(readAll(path), original);
    EXPECT_EQ(ini.readString("Banco", "Servidor", ""), "localhost"); // memory agrees with the disk
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Banco.ini"}); // no temporary left

    // The parent folder does not exist, and writing does not create it.
    IniFile nowhere(dir.file("sem/pasta.ini"));
    EXPECT_THROW(nowhere.writeString("a", "b", "c"), base::Error);
}

TEST(IniFileText, TextBuiltIntoTheProgramReadsLikeAFileAndWritesOnlyMemory)
{
    IniFile ini = IniFile::fromText("[NFe_SP_H]\r\nNfeAutorizacao_4.00=https://exemplo/autorizacao\r\n");
    EXPECT_TRUE(ini.path().isEmpty());
    EXPECT_EQ(ini.readString("nfe_sp_h", "NFEAUTORIZACAO_4.00", ""), "https://exemplo/autorizacao");
    ini.writeString("NFe_SP_H", "Usar", "NFe_AN_H");
    EXPECT_EQ(ini.readString("NFe_SP_H", "usar", ""), "NFe_AN_H");
}
