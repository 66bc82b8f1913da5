// A shop's March 2025 for the SPED generation tests: three companies, their SPED settings, an
// accountant, purchases, entry and exit NF-e, an NFC-e and a CF-e; the program's folder in a
// temporary place; and readers of the written files.
#pragma once

#include "support/sped/FixtureSped.h"

#include "bookkeeping/geracao/GeracaoSped.h"

#include "core/Sessao.h"

#include "platform/base/Paths.h"

#include "sped/ArtefatoSPED.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace geracaotest {

using namespace bookkeepingtest;
using Kind = testsupport::ScriptedDialogs::Kind;

inline const QDate kMarco{2025, 3, 1};
// Company 1 "LOJA EXEMPLO" (valid documents, commerce); company 2 industrial with hand-typed card
// totals; company 3 with an invalid CNPJ.
inline const QString kCnpj1 = QStringLiteral("11222333000181");

class GeracaoSpedTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs F2 on `logica`: answers Yes when the month was generated before (unless `novamente`
    // says otherwise) and, at the end, the error question with `verErros` (or expects the success
    // message when `sucesso`). Returns the file's lines (empty when no file).
    QStringList gera(bookkeeping::GeracaoSped &logica, bool sucesso = false, bool verErros = false);
    // The lines of a written file (CR LF removed), and the file saved under ARTIFACTS_DIR.
    static QStringList linhasArquivo(const QString &arquivo, const QString &pasta);
    static QStringList registros(const QStringList &linhas, const QString &reg);
    static bool existeExecucao(int empresa, const QDate &ini);

    core::Sessao sessao;
    std::unique_ptr<bookkeeping::TDadosSped> sped;
    std::unique_ptr<testsupport::ScriptedDialogs> dialogos;

private:
    testsupport::TempDir m_pasta;
    std::unique_ptr<base::ProgramFolderOverride> m_programa;
};

// The fields of a line |REG|a|b|: REG first.
inline QStringList campos(const QString &linha) { return linha.mid(1, linha.size() - 2).split(u'|'); }

} // namespace geracaotest
