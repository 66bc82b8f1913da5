// A TDados connected the way the programs connect: Banco.ini in a temporary program folder
// naming a fresh copy of the template database.
#pragma once

#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <memory>

namespace coretest {

// Writes Banco.ini with section BD and these lines ("KEY=value") into `folder`.
void escreveBancoIni(const QString &folder, const QStringList &linhas);

class DadosTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override;
    // A second data module on the same database, as another terminal would have.
    std::unique_ptr<TDados> outroTerminal();

    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<TDados> dados;
};

} // namespace coretest
