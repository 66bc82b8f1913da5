// What the start-up upgrade asks of the database's catalogue, and the column changes it makes
// safely: tables, columns with their types, keys, sequences and the record of one-time changes.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace core {

// A column's type as the catalogue holds it.
struct TipoColuna {
    bool existe = false;
    int tipo = 0;       // RDB$FIELD_TYPE: 8 integer, 16 bigint/numeric, 37 varchar, 14 char...
    int precisao = 0;   // numeric and decimal
    int escala = 0;     // decimals, positive
    int tamanho = 0;    // characters of a text column
    bool obrigatoria = false; // NOT NULL

    bool ehTexto() const { return tipo == 37 || tipo == 14; }
    bool ehNumerico(int precisaoDesejada, int escalaDesejada) const
    {
        return precisao == precisaoDesejada && escala == escalaDesejada;
    }
};

class EsquemaBanco {
public:
    // What a long step has done: its description, the rows done so far and the rows in all.
    using Progresso = std::function<void(const QString &etapa, qint64 feitas, qint64 total)>;

    explicit EsquemaBanco(db::Connection &conexao) : m_conexao(conexao) {}

    void setProgresso(Progresso progresso) { m_progresso = std::move(progresso); }
    // Rows copied per committed batch of trocaTipo.
    void setLinhasPorLote(qint64 linhas) { m_linhasPorLote = linhas; }

    bool tabelaExiste(const QString &tabela);
    bool colunaExiste(const QString &tabela, const QString &coluna);
    TipoColuna tipo(const QString &tabela, const QString &coluna);
    bool geradorExiste(const QString &nome);
    bool indiceExiste(const QString &nome);
    bool temChavePrimaria(const QString &tabela);
    QString chavePrimaria(const QString &tabela); // the primary key constraint's name, or empty
    bool tabelaVazia(const QString &tabela);
    // The first column of the first row (invalid when there is none).
    QVariant valor(const QString &sql, const QVariantMap &parametros = {});

    // Runs one statement and commits it; on failure rolls back and rethrows.
    void executa(const QString &sql, const QVariantMap &parametros = {});

    // Gives `coluna` the type `novoTipo` keeping every value: a new column `coluna`_TMP of the
    // new type receives the values, the old column is dropped and the new one takes its name.
    // Each step is committed, and a run interrupted anywhere is finished by the next call:
    // the old column is dropped only once the copy has been committed. On a table keyed by one
    // integer column the copy runs in committed batches along the key, with progress after
    // each: a killed run loses one batch, and the next one copies only the rows not yet copied.
    void trocaTipo(const QString &tabela, const QString &coluna, const QString &novoTipo);

    // The record of one-time changes (SCHEMA_VERSAO): created when missing, with its lock row.
    void garanteTabelaVersao();
    bool versaoAplicada(int versao);
    void registraVersao(int versao, const QString &descricao);

private:
    // The key column when the table's primary key is one integer column; empty otherwise.
    QString chaveInteira(const QString &tabela);
    void copiaValores(const QString &tabela, const QString &de, const QString &para);

    db::Connection &m_conexao;
    Progresso m_progresso;
    qint64 m_linhasPorLote = 20000;
};

// The lock that keeps a second computer from upgrading the same database at the same time:
// row 0 of SCHEMA_VERSAO, updated in a transaction of a connection of its own that stays open
// until the upgrade is over. Another computer's lock waits for it; a program that dies
// releases it with its connection.
class TravaAtualizacao {
public:
    // Opens the second connection with the parameters of `conexao` and takes the lock,
    // waiting while another computer holds it.
    explicit TravaAtualizacao(const db::Connection &conexao);
    ~TravaAtualizacao();
    TravaAtualizacao(const TravaAtualizacao &) = delete;
    TravaAtualizacao &operator=(const TravaAtualizacao &) = delete;
    void libera();

private:
    db::Connection m_conexao;
};

} // namespace core
