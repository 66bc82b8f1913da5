// The documents tests produce, kept under $ARTIFACTS_DIR.
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace testsupport {

namespace {

// The target path inside ARTIFACTS_DIR, or "" when saving is off or the name is unusable.
QString destino(const QString &nome)
{
    const QString pasta = qEnvironmentVariable("ARTIFACTS_DIR");
    if (pasta.isEmpty())
        return {};
    // Cleaning first resolves inner steps, so the prefix test is enough: "nfe/../../x" becomes
    // "../x" and is refused, while "nfe/../x" becomes "x" and is accepted.
    const QString limpo = QDir::cleanPath(nome);
    if (limpo.isEmpty() || QDir::isAbsolutePath(limpo) || limpo == QLatin1String("..")
        || limpo.startsWith(QLatin1String("../"))) {
        ADD_FAILURE() << "nome de artefato inválido: " << nome.toStdString();
        return {};
    }
    const QString caminho = QDir(pasta).absoluteFilePath(limpo);
    // QSaveFile does not create folders, so the parent must exist before guardaArtefato opens the
    // file.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    return caminho;
}

} // namespace

QString guardaArtefato(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = destino(nome);
    if (caminho.isEmpty())
        return {};
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or
    // short write leaves no partial document under the target name.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        ADD_FAILURE() << "não foi possível guardar o artefato " << caminho.toStdString();
        return {};
    }
    return caminho;
}

QString guardaArquivoArtefato(const QString &nome, const QString &arquivo)
{
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly)) {
        // A missing source is a failure only when artifacts are being kept; otherwise a test that
        // wrote no file goes on undisturbed.
        if (!qEnvironmentVariable("ARTIFACTS_DIR").isEmpty())
            ADD_FAILURE() << "artefato não encontrado: " << arquivo.toStdString();
        return {};
    }
    return guardaArtefato(nome, origem.readAll());
}

QString nomeDoCaso(const QString &serie)
{
    // Null when no test is running, for instance in code called before the first test starts.
    const testing::TestInfo *teste = testing::UnitTest::GetInstance()->current_test_info();
    if (!teste)
        return QStringLiteral("fora-de-teste");
    QString nome = QString::fromUtf8(teste->test_suite_name()) + u'.' + QString::fromUtf8(teste->name());
    nome.replace(u'/', u'-');
    // A test that keeps several documents keeps each one.
    static QHash<QString, int> vistos;
    // A new key starts at 0, so the first call gives 1 and the plain name, and the second gives 2
    // and the suffix "-2".
    const int vez = ++vistos[serie + u'|' + nome];
    return vez == 1 ? nome : nome + u'-' + QString::number(vez);
}

} // namespace testsupport
