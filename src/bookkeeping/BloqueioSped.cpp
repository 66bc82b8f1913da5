// The claim row of a running SPED generation, taken and given back in transactions of their own.
#include "bookkeeping/BloqueioSped.h"

#include "core/Consultas.h"
#include "core/EsquemaBanco.h"

#include "platform/base/Error.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace bookkeeping {

namespace {

// Engine codes of a row that another transaction changed or holds: the loser of a race for the
// claim sees one of these (or a key violation) once the winner commits.
constexpr qint64 kDeadlock = 335544336;
constexpr qint64 kLockConflict = 335544345;
constexpr qint64 kUpdateConflict = 335544451;

base::Error ocupado(const QString &computador)
{
    const QString onde = computador.trimmed().isEmpty() ? QStringLiteral("em outro computador")
                                                        : QStringLiteral("no computador %1").arg(computador.trimmed());
    return base::Error(QStringLiteral("Já existe uma geração do SPED em andamento %1.\n"
                                      "Aguarde o término e tente novamente.")
                           .arg(onde));
}

bool corrida(const db::DatabaseError &e)
{
    return e.isKeyViolation() || e.hasCode(kDeadlock) || e.hasCode(kLockConflict) || e.hasCode(kUpdateConflict);
}

} // namespace

void BloqueioSped::garanteTabela(db::Connection &conexao)
{
    core::EsquemaBanco esquema(conexao);
    if (esquema.tabelaExiste(QStringLiteral("SPED_GERACAO")))
        return;
    esquema.executa(QStringLiteral("CREATE TABLE SPED_GERACAO (ID INTEGER NOT NULL, ANEXO BIGINT, COMPUTADOR VARCHAR(60),"
                                   " FK_USUARIO INTEGER, FK_EMPRESA INTEGER, INICIO TIMESTAMP,"
                                   " CONSTRAINT PK_SPED_GERACAO PRIMARY KEY (ID))"));
}

BloqueioSped::BloqueioSped(db::Connection &conexao, const QString &computador, int usuario, int empresa)
    : m_conexao(conexao)
{
    garanteTabela(m_conexao);
    // A fresh transaction: the claim must be committed on its own, and the monitoring tables
    // are read as of the transaction's first look at them.
    if (m_conexao.inTransaction())
        m_conexao.commit();
    try {
        db::Transaction t(m_conexao);
        db::Query q(m_conexao);
        q.setReadOnly(true);
        q.setSql(QStringLiteral("select g.anexo, g.computador, current_connection as eu,"
                                " (select count(*) from mon$attachments a where a.mon$attachment_id = g.anexo) as vivo"
                                " from sped_geracao g where g.id = 1"));
        q.open();
        if (!q.isEmpty()) {
            const qint64 anexo = q.fieldByName(QStringLiteral("ANEXO")).value().toLongLong();
            if (anexo == q.fieldByName(QStringLiteral("EU")).value().toLongLong())
                return; // this attachment already holds it: the outer holder gives it back
            if (q.fieldByName(QStringLiteral("VIVO")).asInteger() > 0)
                throw ocupado(q.fieldByName(QStringLiteral("COMPUTADOR")).asString());
            // The holder's program ended without giving the claim back.
            m_conexao.execSQL(QStringLiteral("delete from sped_geracao where id = 1 and anexo = :anexo"),
                              {{QStringLiteral("anexo"), anexo}});
        }
        m_conexao.execSQL(QStringLiteral("insert into sped_geracao (id, anexo, computador, fk_usuario, fk_empresa, inicio)"
                                         " values (1, current_connection, :computador, :usuario, :empresa, current_timestamp)"),
                          {{QStringLiteral("computador"), computador.left(60)},
                           {QStringLiteral("usuario"), usuario},
                           {QStringLiteral("empresa"), empresa}});
        t.commit();
        m_dono = true;
    } catch (const db::DatabaseError &e) {
        if (!corrida(e))
            throw;
        throw ocupado(QString());
    }
}

BloqueioSped::~BloqueioSped()
{
    if (!m_dono)
        return;
    // A destructor must not throw; a claim that could not be removed (a lost connection) is taken
    // over by the next generation once this attachment is gone.
    try {
        db::Transaction t(m_conexao);
        m_conexao.execSQL(QStringLiteral("delete from sped_geracao where id = 1 and anexo = current_connection"));
        t.commit();
    } catch (...) {
    }
}

} // namespace bookkeeping
