// Shared pieces of the certificate, signature and schema tests.
#include "SecurityFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace fixtures {

// Issues the tests' certificates, finds and reads the sample documents, and runs outside programs
// on what the tests produce. a1 and arquivoCa draw on the same authority instance, which is what
// lets xmlsecVerifica accept a signature made with an issued A1. The default A1 and the CA file
// are function statics, made on first use and then shared for the rest of the process.
const security::Certificate &a1Padrao()
{
    static const security::Certificate certificate = a1(testsupport::A1Options{});
    return certificate;
}

security::Certificate a1(const testsupport::A1Options &options)
{
    return security::Certificate::fromPkcs12(testsupport::TestCertificateAuthority::instance().issueA1(options, kSenhaA1),
                                             kSenhaA1);
}

QString pastaAmostras()
{
    return qEnvironmentVariable("RIDA_SOURCE_DIR", QStringLiteral(RIDA_SOURCE_DIR_PADRAO)) +
           QStringLiteral("/tests/data/fiscal-samples");
}

QByteArray leArquivo(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so a caller that
    // needs content must check for it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList amostras(const QString &subpasta, const QString &filtro)
{
    const QDir dir(pastaAmostras() + u'/' + subpasta);
    QStringList out;
    for (const QString &name : dir.entryList({filtro}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QByteArray semAssinatura(const QByteArray &xml)
{
    // The lazy match ends at the first closing tag, so with two signatures the text between them
    // survives. The dot has to match line breaks because a pretty-printed block spans several
    // lines.
    static const QRegularExpression assinatura(
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">.*?</Signature>"),
        QRegularExpression::DotMatchesEverythingOption);
    return QString::fromUtf8(xml).remove(assinatura).toUtf8();
}

QString arquivoCa()
{
    // Declared before caminho because the folder must exist when the PEM is written into it.
    static QTemporaryDir pasta;
    static const QString caminho = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    return caminho;
}

Ferramenta executa(const QString &programa, const QStringList &argumentos)
{
    Ferramenta resultado;
    const QString caminho = QStandardPaths::findExecutable(programa);
    if (caminho.isEmpty())
        return resultado;
    resultado.encontrada = true;
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(caminho, argumentos);
    processo.waitForFinished(-1);
    // A crashed program gives -1, so it cannot pass for the 0 of a successful run.
    resultado.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    resultado.saida = QString::fromUtf8(processo.readAll());
    return resultado;
}

Ferramenta xmlsecVerifica(const QString &arquivo, const QString &elemento)
{
    return executa(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), elemento,
                                               QStringLiteral("--trusted-pem"), arquivoCa(), arquivo});
}

} // namespace fixtures
