// A TDados connected the way the programs connect: Banco.ini in a temporary program folder
// naming a fresh copy of the template database.
#pragma once

#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <functional>
#include <memory>

namespace coretest {

// Writes Banco.ini with section BD and these lines ("KEY=value") into `folder`.
void escreveBancoIni(const QString &folder, const QStringList &linhas);

// What other connections are doing right now, read from the database's monitoring tables on a
// connection of its own, with a fresh snapshot at every look. Tests wait on these conditions
// instead of sleeping: a thread that is inside a statement (blocked on another transaction's
// lock, say), a program that has attached to the database.
class Monitor {
public:
    explicit Monitor(const db::ConnectionParams &params);
    // The attachment of a connection, as the monitoring tables name it.
    static qint64 anexo(db::Connection &conexao);
    // Waits until a statement whose text contains `trecho` is running on attachment `anexo`
    // (0: on any attachment but this monitor's). False when it never was.
    bool aguardaInstrucao(const QString &trecho, qint64 anexo = 0);
    // Waits until process `pid` holds an attachment to the database; gives up as soon as
    // `vivo` (when given) says the process has ended.
    bool aguardaProcesso(qint64 pid, const std::function<bool()> &vivo = {});
    // Waits until the count query `sql` gives more than zero (another connection's work has
    // been committed), or until `vivo` says the process that does the work has ended.
    bool aguarda(const QString &sql, const QVariantMap &params = {}, const std::function<bool()> &vivo = {});

private:
    db::Connection m_conexao;
};

class DadosTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override;
    // A second data module on the same database, as another terminal would have.
    std::unique_ptr<core::TDados> outroTerminal();

    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
    std::unique_ptr<core::TDados> dados;
};

} // namespace coretest
