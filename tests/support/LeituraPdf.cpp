// A PDF read back by pdftotext, pdftoppm and zbarimg.
#include "support/LeituraPdf.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport {
// Runs outside command-line tools, blocking until they end, and turns their standard output into
// text or barcode lines for tests to compare.
QString saidaDoPrograma(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    // Also true when the program cannot be started or exceeds 120 seconds. The failure is recorded
    // without stopping the test, and the caller gets an empty string; a nonzero exit code alone is
    // not a failure.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << programa.toStdString() << " did not finish";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString textoPdf(const QString &pdf)
{
    return saidaDoPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

QStringList codigosDaPagina(const QString &pdf, int pagina, const QString &pasta)
{
    const QString prefixo = QDir(pasta).filePath(QStringLiteral("pagina"));
    saidaDoPrograma(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(pagina),
                                         QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, prefixo});
    // With -singlefile, pdftoppm adds just ".png" to the prefix, without a page number. Repeated
    // calls with one folder therefore overwrite the same image.
    return saidaDoPrograma(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefixo + QStringLiteral(".png")})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace testsupport
