// The Sintegra and inventory tests' database: a company with its fiscal data, people and
// products; each test adds the documents it needs after clearing the previous test's. And an
// independent reading of a written Sintegra file, from its text alone.
#pragma once

#include "support/sped/FixtureSped.h"

#include "core/Sessao.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

#include <QMap>

#include <memory>

namespace sintegratest {

class SintegraBase : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Empties every document, adjustment and inventory table the tests write.
    static void limpaDocumentos();
    static void executa(const QString &sql, const QVariantMap &params = {});
    static void produtoFiscal(int codigo, double custo, const QString &csosn, const QString &cst,
                              const QString &tipo = QStringLiteral("00-MERCADORIA PARA REVENDA"));

    core::Sessao sessao;
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<base::ClockOverride> relogio;
};

// What an independent reader finds in a Sintegra file.
struct ArquivoLido {
    QStringList linhas;              // without their CR LF
    QMap<QString, int> porTipo;      // "10", "50", ..., "61R", "90"
    QList<QMap<QString, int>> totais; // the groups of each type-90 line
    QStringList posicao126;          // the last character of each type-90 line
};
// Reads `caminho` byte by byte: every line must end in CR LF and hold 126 characters, and the
// groups of register 90 must equal what is there. Failures are test failures.
ArquivoLido confereArquivo(const QString &caminho);

} // namespace sintegratest
