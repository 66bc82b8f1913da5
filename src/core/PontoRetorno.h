// A savepoint inside whatever the caller has pending on the connection: work done after it can
// be undone alone, leaving the caller's earlier writes and its transaction as they were.
#pragma once

#include "platform/db/Connection.h"

namespace core {

// Unlike db::Transaction, which commits for real when the connection had nothing pending, this
// guard never commits: it always sets a savepoint; leaving the scope without libera() rolls back
// to it; libera() keeps the work, which then stays pending until the caller commits.
class PontoRetorno {
public:
    explicit PontoRetorno(db::Connection &conexao);
    ~PontoRetorno();
    PontoRetorno(const PontoRetorno &) = delete;
    PontoRetorno &operator=(const PontoRetorno &) = delete;
    void libera();

private:
    db::Connection &m_conexao;
    QString m_nome;
    bool m_feito = false;
};

} // namespace core
