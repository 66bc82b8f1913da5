// The database-wide lock of a SPED generation: the staging tables are shared by every back-office
// computer, so a second computer's generation must stop with a message instead of emptying them
// while another one fills or reads them.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace bookkeeping {

// Held for as long as the object lives. The claim is one committed row of SPED_GERACAO naming the
// holder's attachment; a row whose attachment no longer exists (a program that died mid-run) is
// taken over, so a crash never blocks the next generation. An attachment that already holds the
// claim may take it again (a dialog holding it around the staging and the file): only the outer
// holder releases it.
//
// The constructor commits what the connection has pending (every write of the programs is
// committed at once anyway) so that the claim is visible to the others; it must not run inside a
// db::Transaction guard.
class BloqueioSped {
public:
    // Raises base::Error with the message the user sees when another computer holds the claim.
    BloqueioSped(db::Connection &conexao, const QString &computador, int usuario, int empresa);
    ~BloqueioSped();
    BloqueioSped(const BloqueioSped &) = delete;
    BloqueioSped &operator=(const BloqueioSped &) = delete;

    // Creates SPED_GERACAO in a database made before the table was part of the schema.
    static void garanteTabela(db::Connection &conexao);

private:
    db::Connection &m_conexao;
    bool m_dono = false; // this object took the claim and gives it back
};

} // namespace bookkeeping
