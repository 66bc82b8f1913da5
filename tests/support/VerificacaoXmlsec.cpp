// xmlsec1 run on a document the test wrote, trusting the tests' certificate authority.
#include "support/VerificacaoXmlsec.h"

#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QFile>
#include <QProcess>

namespace testsupport {

// Writes the document and the CA certificate into a temporary folder, runs xmlsec1 on them and
// passes on its exit code and output. A result of -1 means no verdict: the file could not be
// written, or the tool did not start or crashed.
int verificaComXmlsec(const QByteArray &xml, const QString &elementoId, QString &saida)
{
    TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("assinado.xml"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml) != xml.size()) {
        saida = QStringLiteral("não foi possível gravar ") + arquivo;
        return -1;
    }
    // Closing flushes the buffered bytes, so the tool reads the whole document.
    f.close();
    const QString ac = TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), elementoId,
                                        QStringLiteral("--trusted-pem"), ac, arquivo});
    // No time limit applies.
    if (!p.waitForFinished(-1)) {
        saida = p.errorString();
        return -1;
    }
    saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace testsupport
