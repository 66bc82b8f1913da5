// The documents tests keep under ARTIFACTS_DIR: nothing without it, the exact bytes with it, and
// never a file outside the folder.
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Points ARTIFACTS_DIR at `pasta` ("" unsets it) for one test, and puts the suite's own back.
class ArtifactsDir {
public:
    explicit ArtifactsDir(const QString &pasta)
        : m_tinha(qEnvironmentVariableIsSet("ARTIFACTS_DIR")), m_anterior(qgetenv("ARTIFACTS_DIR"))
    {
        if (pasta.isEmpty())
            qunsetenv("ARTIFACTS_DIR");
        else
            qputenv("ARTIFACTS_DIR", QFile::encodeName(pasta));
    }
    ~ArtifactsDir()
    {
        if (m_tinha)
            qputenv("ARTIFACTS_DIR", m_anterior);
        else
            qunsetenv("ARTIFACTS_DIR");
    }

private:
    bool m_tinha;
    QByteArray m_anterior;
};

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList arquivosEm(const QString &pasta)
{
    QStringList out;
    for (const QFileInfo &i : QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        out << i.fileName();
    return out;
}

// Bytes that a text conversion would spoil: a NUL, a lone CR, invalid UTF-8.
const char bruto[] = "<?xml version=\"1.0\"?>\r\n<a>\0\xff\r</a>";
const QByteArray bytes(bruto, sizeof bruto - 1);

TEST(Artifacts, UnsetKeepsNothingAndReturnsEmpty)
{
    // Run from an empty folder: a relative path taken for an empty ARTIFACTS_DIR would land here.
    testsupport::TempDir pasta;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    const ArtifactsDir sem{QString()};
    EXPECT_EQ(testsupport::guardaArtefato(QStringLiteral("nfe/nota.xml"), bytes), QString());
    testsupport::TempDir origem;
    const QString arquivo = origem.file(QStringLiteral("nota.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    EXPECT_EQ(testsupport::guardaArquivoArtefato(QStringLiteral("nfe/nota.xml"), arquivo), QString());
    EXPECT_TRUE(arquivosEm(pasta.path()).isEmpty());
    QDir::setCurrent(antes);
}

TEST(Artifacts, SetKeepsTheExactBytesInTheNamedSubFolder)
{
    testsupport::TempDir pasta;
    const ArtifactsDir com(pasta.path());
    const QString guardado = testsupport::guardaArtefato(QStringLiteral("relatorios/produtos-por-grupo.pdf"), bytes);
    EXPECT_EQ(guardado, pasta.file(QStringLiteral("relatorios/produtos-por-grupo.pdf")));
    EXPECT_EQ(conteudo(guardado), bytes);

    // A file the code under test wrote is copied byte for byte; a second save replaces the first.
    testsupport::TempDir origem;
    const QString arquivo = origem.file(QStringLiteral("saida.csv"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes.left(10)) == 10);
    f.close();
    const QString copiado = testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/produtos-por-grupo.pdf"), arquivo);
    EXPECT_EQ(copiado, guardado);
    EXPECT_EQ(conteudo(copiado), bytes.left(10));
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{QStringLiteral("relatorios")});
    EXPECT_EQ(arquivosEm(pasta.file(QStringLiteral("relatorios"))), QStringList{QStringLiteral("produtos-por-grupo.pdf")});
}

TEST(Artifacts, NameLeavingTheFolderFailsTheTestAndWritesNothing)
{
    testsupport::TempDir raiz;
    const QString pasta = raiz.file(QStringLiteral("artefatos"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const ArtifactsDir com(pasta);
    for (const char *nome : {"../fora.xml", "nfe/../../fora.xml", "/tmp/fora.xml", ".."}) {
        SCOPED_TRACE(nome);
        QString guardado = QStringLiteral("não chamado");
        EXPECT_NONFATAL_FAILURE(guardado = testsupport::guardaArtefato(QString::fromLatin1(nome), bytes),
                                "nome de artefato inválido");
        EXPECT_EQ(guardado, QString());
    }
    EXPECT_EQ(arquivosEm(raiz.path()), QStringList{QStringLiteral("artefatos")});
    EXPECT_TRUE(arquivosEm(pasta).isEmpty());
}

} // namespace
