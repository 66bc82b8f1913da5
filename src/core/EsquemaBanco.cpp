// Catalogue reads, the resumable column type change and the one-time change record of the upgrade.
#include "core/EsquemaBanco.h"

#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

#include <algorithm>

namespace core {

namespace {

const QString kTabelaVersao = QStringLiteral("SCHEMA_VERSAO");

} // namespace

QVariant EsquemaBanco::valor(const QString &sql, const QVariantMap &parametros)
{
    db::Query q(m_conexao);
    q.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

bool EsquemaBanco::tabelaExiste(const QString &tabela)
{
    return valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :T"),
                 {{QStringLiteral("T"), tabela}}).toInt() > 0;
}

bool EsquemaBanco::colunaExiste(const QString &tabela, const QString &coluna)
{
    return tipo(tabela, coluna).existe;
}

TipoColuna EsquemaBanco::tipo(const QString &tabela, const QString &coluna)
{
    db::Query q(m_conexao);
    q.setSql(QStringLiteral(
        "select f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_PRECISION, 0), -coalesce(f.RDB$FIELD_SCALE, 0),"
        " coalesce(f.RDB$CHARACTER_LENGTH, 0), coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0)"
        " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " where rf.RDB$RELATION_NAME = :T and rf.RDB$FIELD_NAME = :C"));
    q.paramByName(QStringLiteral("T")).setAsString(tabela);
    q.paramByName(QStringLiteral("C")).setAsString(coluna);
    q.open();
    TipoColuna t;
    if (q.isEmpty())
        return t;
    t.existe = true;
    t.tipo = int(q.field(0).asInteger());
    t.precisao = int(q.field(1).asInteger());
    t.escala = int(q.field(2).asInteger());
    t.tamanho = int(q.field(3).asInteger());
    t.obrigatoria = q.field(4).asInteger() != 0;
    return t;
}

bool EsquemaBanco::geradorExiste(const QString &nome)
{
    return valor(QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :N"),
                 {{QStringLiteral("N"), nome}}).toInt() > 0;
}

bool EsquemaBanco::indiceExiste(const QString &nome)
{
    return valor(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N"),
                 {{QStringLiteral("N"), nome}}).toInt() > 0;
}

QString EsquemaBanco::chavePrimaria(const QString &tabela)
{
    return valor(QStringLiteral("select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS"
                                " where RDB$RELATION_NAME = :T and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                 {{QStringLiteral("T"), tabela}})
        .toString()
        .trimmed();
}

bool EsquemaBanco::temChavePrimaria(const QString &tabela) { return !chavePrimaria(tabela).isEmpty(); }

bool EsquemaBanco::tabelaVazia(const QString &tabela)
{
    // Table names come from the program's own list, never from input.
    return !valor(QStringLiteral("select first 1 1 from ") + tabela).isValid();
}

void EsquemaBanco::executa(const QString &sql, const QVariantMap &parametros)
{
    db::unitOfWork(m_conexao, [&] { m_conexao.execSQL(sql, parametros); });
}

void EsquemaBanco::trocaTipo(const QString &tabela, const QString &coluna, const QString &novoTipo)
{
    const QString temp = coluna + QStringLiteral("_TMP");
    const bool temColuna = colunaExiste(tabela, coluna);
    const bool temTemp = colunaExiste(tabela, temp);
    if (!temColuna) {
        // Never made, or stopped between the drop and the rename.
        executa(temTemp ? QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(tabela, temp, coluna)
                        : QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabela, coluna, novoTipo));
        return;
    }
    const QVariant posicao = valor(QStringLiteral("select RDB$FIELD_POSITION from RDB$RELATION_FIELDS"
                                                  " where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
                                   {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}});
    if (!temTemp)
        executa(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabela, temp, novoTipo));
    copiaValores(tabela, coluna, temp);
    executa(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabela, coluna));
    executa(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(tabela, temp, coluna));
    if (posicao.isValid() && !posicao.isNull())
        executa(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(tabela, coluna).arg(posicao.toInt() + 1));
}

QString EsquemaBanco::chaveInteira(const QString &tabela)
{
    db::Query q(m_conexao);
    q.setSql(QStringLiteral(
        "select s.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE"
        " from RDB$RELATION_CONSTRAINTS c"
        " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
        " join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = c.RDB$RELATION_NAME and rf.RDB$FIELD_NAME = s.RDB$FIELD_NAME"
        " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " where c.RDB$RELATION_NAME = :T and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    q.paramByName(QStringLiteral("T")).setAsString(tabela);
    q.open();
    if (q.isEmpty())
        return {};
    const QString nome = q.field(0).asString().trimmed();
    const int tipo = int(q.field(1).asInteger());
    const bool inteiro = (tipo == 7 || tipo == 8 || tipo == 16) && q.field(2).asInteger() == 0;
    q.next();
    return inteiro && q.eof() ? nome : QString();
}

// The copy of a retype. One statement over the whole table was the slow part of an upgrade
// killed in the middle: the killed transaction's row versions stayed behind, the next start had
// to back every one of them out before copying the whole table again, and nothing showed that it
// was working. In committed batches along the key a kill loses one batch, rows already copied are
// skipped, and each batch reports its progress.
void EsquemaBanco::copiaValores(const QString &tabela, const QString &de, const QString &para)
{
    const QString etapa = QStringLiteral("%1.%2").arg(tabela, de);
    const QString chave = chaveInteira(tabela);
    const qint64 total = valor(QStringLiteral("select count(*) from ") + tabela).toLongLong();
    if (m_progresso)
        m_progresso(etapa, 0, total);
    if (chave.isEmpty()) {
        executa(QStringLiteral("UPDATE %1 SET %2 = %3").arg(tabela, para, de));
    } else {
        // Table and column names come from the program's own lists, never from input.
        // The first batch starts at the smallest key itself, the next ones after the last done.
        const auto lote = [&](const char *desde) {
            return QStringLiteral("select max(%2) from (select first %3 %2 from %1 where %2 %4 :ULTIMO order by %2)")
                .arg(tabela, chave)
                .arg(m_linhasPorLote)
                .arg(QLatin1String(desde));
        };
        const auto copia = [&](const char *desde) {
            return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 %5 :ULTIMO AND %4 <= :LIMITE"
                                  " AND %2 IS NULL AND %3 IS NOT NULL")
                .arg(tabela, para, de, chave, QLatin1String(desde));
        };
        QVariant ultimo = valor(QStringLiteral("select min(%2) from %1").arg(tabela, chave));
        const char *desde = ">=";
        for (qint64 feitas = 0; ultimo.isValid() && !ultimo.isNull(); desde = ">") {
            const QVariant limite = valor(lote(desde), {{QStringLiteral("ULTIMO"), ultimo}});
            if (!limite.isValid() || limite.isNull())
                break;
            executa(copia(desde), {{QStringLiteral("ULTIMO"), ultimo}, {QStringLiteral("LIMITE"), limite}});
            feitas = std::min(total, feitas + m_linhasPorLote);
            ultimo = limite;
            if (m_progresso)
                m_progresso(etapa, feitas, total);
        }
    }
    if (m_progresso)
        m_progresso(etapa, total, total);
}

void EsquemaBanco::garanteTabelaVersao()
{
    if (!tabelaExiste(kTabelaVersao)) {
        try {
            executa(QStringLiteral("CREATE TABLE SCHEMA_VERSAO (VERSAO INTEGER NOT NULL, DESCRICAO VARCHAR(100),"
                                   " DATA TIMESTAMP, CONSTRAINT PK_SCHEMA_VERSAO PRIMARY KEY (VERSAO))"));
        } catch (const db::DatabaseError &) {
            if (!tabelaExiste(kTabelaVersao)) // another computer created it at the same moment
                throw;
        }
    }
    if (versaoAplicada(0))
        return;
    try {
        executa(QStringLiteral("INSERT INTO SCHEMA_VERSAO (VERSAO, DESCRICAO) VALUES (0, 'TRAVA DA ATUALIZACAO')"));
    } catch (const db::DatabaseError &e) {
        if (!e.isKeyViolation())
            throw;
    }
}

bool EsquemaBanco::versaoAplicada(int versao)
{
    return valor(QStringLiteral("select count(*) from SCHEMA_VERSAO where VERSAO = :V"),
                 {{QStringLiteral("V"), versao}}).toInt() > 0;
}

void EsquemaBanco::registraVersao(int versao, const QString &descricao)
{
    executa(QStringLiteral("INSERT INTO SCHEMA_VERSAO (VERSAO, DESCRICAO, DATA) VALUES (:V, :D, :H)"),
            {{QStringLiteral("V"), versao}, {QStringLiteral("D"), descricao},
             {QStringLiteral("H"), base::Clock::now()}});
}

TravaAtualizacao::TravaAtualizacao(const db::Connection &conexao)
{
    m_conexao.setParams(conexao.params());
    m_conexao.setAutoReconnect(false); // a lost lock must not be taken again silently
    m_conexao.connect();
    const qint64 linhas = m_conexao.execSQL(
        QStringLiteral("UPDATE SCHEMA_VERSAO SET DATA = CURRENT_TIMESTAMP WHERE VERSAO = 0"));
    if (linhas == 0) {
        m_conexao.disconnect();
        throw db::DatabaseError(QStringLiteral("Não foi possível travar o banco de dados para a atualização."));
    }
}

TravaAtualizacao::~TravaAtualizacao()
{
    try {
        libera();
    } catch (...) {
        // closing the connection ends its transaction, which releases the lock anyway
    }
}

void TravaAtualizacao::libera()
{
    if (!m_conexao.connected())
        return;
    m_conexao.rollback(); // the lock row keeps its value: the update only held the lock
    m_conexao.disconnect();
}

} // namespace core
