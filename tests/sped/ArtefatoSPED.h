// The SPED files the tests write, kept under ARTIFACTS_DIR by the name of the test that wrote them.
#pragma once

#include "support/Artifacts.h"

#include <QFile>
#include <QString>

namespace testsped {

// Copies `arquivo`, when the test wrote it, to ARTIFACTS_DIR/sped/<pasta>/<Suite.Caso>.txt; a
// second file of the same test gets "-2", and so on.
inline void guardaSPED(const QString &pasta, const QString &arquivo)
{
    if (!QFile::exists(arquivo))
        return;
    testsupport::guardaArquivoArtefato(QStringLiteral("sped/") + pasta + u'/' + testsupport::nomeDoCaso(QStringLiteral("sped"))
                                           + QStringLiteral(".txt"),
                                       arquivo);
}

} // namespace testsped
