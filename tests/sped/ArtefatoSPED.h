// The SPED files the tests write, kept under ARTIFACTS_DIR by the name of the test that wrote them.
#pragma once

#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QString>

namespace testsped {

// Copies `arquivo`, when the test wrote it, to ARTIFACTS_DIR/sped/<pasta>/<Suite.Caso>.txt; a
// second file of the same test gets "-2", and so on.
inline void guardaSPED(const QString &pasta, const QString &arquivo)
{
    const testing::TestInfo *teste = testing::UnitTest::GetInstance()->current_test_info();
    if (!teste || !QFile::exists(arquivo))
        return;
    QString nome = QString::fromUtf8(teste->test_suite_name()) + u'.' + QString::fromUtf8(teste->name());
    nome.replace(u'/', u'-');
    static QHash<QString, int> vistos;
    const int vez = ++vistos[nome];
    if (vez > 1)
        nome += u'-' + QString::number(vez);
    testsupport::guardaArquivoArtefato(QStringLiteral("sped/") + pasta + u'/' + nome + QStringLiteral(".txt"), arquivo);
}

} // namespace testsped
