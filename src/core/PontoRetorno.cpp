// A savepoint inside whatever the caller has pending on the connection.
#include "core/PontoRetorno.h"

namespace core {

namespace {
int g_nivel = 0; // guards alive (they nest); each level has its own savepoint name
}

PontoRetorno::PontoRetorno(db::Connection &conexao)
    : m_conexao(conexao), m_nome(QStringLiteral("RIDA_PONTO%1").arg(g_nivel + 1))
{
    m_conexao.execSQL(QStringLiteral("SAVEPOINT ") + m_nome);
    ++g_nivel;
}

PontoRetorno::~PontoRetorno()
{
    --g_nivel;
    if (m_feito)
        return;
    try {
        if (m_conexao.inTransaction()) {
            m_conexao.execSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
            m_conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
        }
    } catch (const db::DatabaseError &) {
        // A lost connection took the pending work with it; nothing is left to undo.
    }
}

void PontoRetorno::libera()
{
    m_feito = true;
    if (m_conexao.inTransaction())
        m_conexao.execSQL(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
}

} // namespace core
