// A data module on a fresh copy of the template database for every test, and catalogue readers
// to compare a database's shape before and after an upgrade.
#pragma once

#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace upgradetest {

class BancoNovoTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Connects the data module the way the program does (Banco.ini in the program's folder).
    // Changes to the database's shape are made before, on sql().
    core::TDados &conecta();
    db::Connection &sql() { return banco.connection(); }
    // Runs one statement on the test's own connection and commits it.
    void executa(const QString &comando, const QVariantMap &parametros = {});
    QVariant valor(const QString &consulta, const QVariantMap &parametros = {});
    int contagem(const QString &tabela, const QString &where = {});

    // "TABLE.COLUMN TYPE(precision,scale|length) NULL|NOT NULL" for every column of every
    // user table, plus the sequences and triggers with their sources.
    QStringList catalogo();
    QString tipo(const QString &tabela, const QString &coluna);

    testsupport::TempDir pasta;
    testsupport::TestDatabase banco;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<core::TDados> dados;
};

} // namespace upgradetest
