// The SPED files the tests write, kept under ARTIFACTS_DIR by the name of the test that wrote them
// and checked as the validator reads them: ISO-8859-1 with no control character.
#pragma once

#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

namespace testsped {

// Every control character of `bytes` decoded as ISO-8859-1 (C0, DEL and the C1 block where the
// Windows code page puts its quotes and dashes), the CR LF that ends each line aside.
inline QStringList controlesLatin1(const QByteArray &bytes)
{
    QStringList out;
    const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    for (qsizetype n = 0; n < linhas.size(); ++n)
        for (qsizetype c = 0; c < linhas[n].size(); ++c)
            if (linhas[n].at(c).category() == QChar::Other_Control)
                out << QStringLiteral("linha %1, coluna %2: U+%3")
                           .arg(n + 1).arg(c + 1).arg(linhas[n].at(c).unicode(), 4, 16, QChar(u'0'));
    return out;
}

// A failure of the running test for each control character of the file `arquivo`.
inline void confereLatin1(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList controles = controlesLatin1(f.readAll());
    EXPECT_TRUE(controles.isEmpty()) << arquivo.toStdString() << ": " << controles.join("; ").toStdString();
}

// Checks `arquivo`, when the test wrote it, and copies it to
// ARTIFACTS_DIR/sped/<pasta>/<Suite.Caso>.txt; a second file of the same test gets "-2", and so on.
inline void guardaSPED(const QString &pasta, const QString &arquivo)
{
    if (!QFile::exists(arquivo))
        return;
    confereLatin1(arquivo);
    testsupport::guardaArquivoArtefato(QStringLiteral("sped/") + pasta + u'/' + testsupport::nomeDoCaso(QStringLiteral("sped"))
                                           + QStringLiteral(".txt"),
                                       arquivo);
}

} // namespace testsped
