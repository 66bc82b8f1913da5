// TDadosSped: the SPED staging data module. It copies one company's fiscal documents of a period
// into the staging tables whose rows have the shape of the SPED registers (participants, units,
// items, documents, their items and summaries, inventory, card-payment totals); the two SPED
// generation dialogs read them back and fill their writers.
#pragma once

#include "core/Numeracao.h"
#include "core/Sessao.h"

#include "platform/base/Currency.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace db {
class Query;
}

namespace bookkeeping::sql {
class LinhasPorDocumento;
}

namespace bookkeeping {

// What an item (register 0200) is staged from: one PRODUTO row.
struct ProdutoSped {
    int codigo = 0;
    QString descricao, barra, unidade, tipo, ncm;
};

// The columns of one staged row with their values, in the order given (the insert names them in
// that order); a column given again takes the new value, and an initial list names each once. A
// flat list: a QVariantMap per row cost a tree of nodes and their name comparisons for each of a
// run's tens of thousands of rows.
class LinhaSped {
public:
    using Coluna = std::pair<QString, QVariant>;
    LinhaSped() = default;
    LinhaSped(std::initializer_list<Coluna> colunas) : m_colunas(colunas) {}
    void insert(const QString &coluna, const QVariant &valor)
    {
        for (Coluna &c : m_colunas)
            if (c.first == coluna) {
                c.second = valor;
                return;
            }
        m_colunas.emplace_back(coluna, valor);
    }
    void insert(const LinhaSped &outra)
    {
        for (const Coluna &c : outra.m_colunas)
            insert(c.first, c.second);
    }
    const std::vector<Coluna> &colunas() const { return m_colunas; }

private:
    std::vector<Coluna> m_colunas;
};

class TDadosSped {
public:
    TDadosSped(db::Connection &conexao, core::Sessao &sessao);
    TDadosSped(const TDadosSped &) = delete;
    TDadosSped &operator=(const TDadosSped &) = delete;

    // SPED.CODIGO of the current run, set by the generation dialog before any import; every
    // staged row carries it in FK_SPED. Kept between runs.
    int CodSped = 0;

    // Runs the staging steps of one generation as a unit: under the database-wide generation
    // lock (another computer's generation meets a message and changes nothing), in one
    // transaction committed at the end and rolled back on any error, so a stopped run leaves the
    // staging as it was. Must be called outside any db::Transaction guard.
    void Executa(const std::function<void()> &etapas);

    // Empties every staging table (the rows of every company and run: the tables hold the last
    // generation only); SPED_1601 only when Apaga1601 says so, and never another company's
    // hand-typed rows.
    void ApagaRegistro();
    // Whether ApagaRegistro empties SPED_1601: the run's company has card operations and builds
    // its 1601 totals automatically (a manual "M" set survives every run).
    bool Apaga1601();

    // Block 0: participants, units and items (each stages what the period's documents name; the
    // document imports stage on demand whatever these did not, so block 0 never lacks a row).
    void ImportaParticipante(const QDate &dtini, const QDate &dtfim, int Empresa);
    void ImportaUNidade(const QDate &dtini, const QDate &dtfim, int Empresa);
    // Tela "P" (SPED Contribuições) also takes the items of issued NF-e and NFC-e.
    void ImportaProduto(const QDate &dtini, const QDate &dtfim, int Empresa, const QString &Tela);

    // Documents (C100), their items (C170) and per-situation summaries (C190).
    void ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa);
    void ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    void ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    void ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa);
    void REGC190(const QDate &dtini, const QDate &dtfim, int Empresa);

    // Inventory of the company on a date (block H) and card-payment totals (register 1601).
    void ImportaInventario(const QDate &dtInventario, int Empresa);
    // Tipo: "A" from TEF, "C" from the default institutions, "M" manual rows tied to the run.
    void Importa1601(const QDate &dtini, const QDate &dtfim, const QString &Tipo);
    // The run's company is under the Simples Nacional.
    bool EhSimplesNacional();

    // PIS/COFINS situation staged for an item of a purchase, entry NF-e or NFC-e.
    static QString TraduzCstPis(const QString &cstPis);

private:
    // The run's company (SPED.FK_EMPRESA of CodSped); raises when the run row is missing.
    int empresaDaExecucao();
    bool apaga1601(int empresa);
    QVariant configuracao(int empresa, const QString &coluna);

    // What this run has staged, read back from the tables when the run or company changes.
    void carregaEstagio(int empresa);
    void esqueceEstagio();
    // Stage on demand; each returns at once when the row is already staged.
    void garanteParticipante(int tipo, int pessoa, int empresa);
    QVariant garanteUnidade(const QString &codigo, int empresa, const QString *descricao = nullptr);
    void garanteProduto(const ProdutoSped &p, int empresa, const base::Currency &aliqIcms = {});
    // The product of an item row, read with it (the item statements join the product).
    void garanteProduto(int codigo, db::Query &item, int empresa);

    // The next key of a staging table, `quantas` of them taken; the insert of one row, and of the
    // rows a select of the database gives (their number returned).
    int chave(const QString &tabela, int quantas = 1);
    int insere(const QString &tabela, const LinhaSped &campos);
    int insereSelecao(const QString &tabela, const QString &sql, QVariantMap parametros);
    void insereItem(LinhaSped campos, db::Query &item, int c100, int produto, const QVariant &unidade, int empresa);
    int cidadeDaEmpresa(int empresa);

    void importaCompra(db::Query &compra, int empresa, sql::LinhasPorDocumento &itens);
    void importaNFe(db::Query &nota, int empresa, bool entrada, sql::LinhasPorDocumento &itens);

    db::Connection &m_conexao;
    core::Sessao &m_sessao;
    core::Numeracao m_numeracao{m_conexao};

    bool m_emExecucao = false;
    QHash<QString, int> m_chaves; // next key per table, valid while the run holds the lock
    struct Insercao {
        QStringList colunas; // after CODIGO, in the order of the statement's parameters
        QString sql;
    };
    QHash<QString, Insercao> m_insercoes; // per table, the statement of its last set of columns

    int m_estagioSped = -1, m_estagioEmpresa = -1;
    QSet<qint64> m_participantes;
    QHash<QString, int> m_unidades; // unit code (exact) -> SPED_UNIDADE.CODIGO
    QSet<int> m_produtos;
    QHash<int, int> m_cidades; // company -> its municipality
};

// The back office's one staging module, created right after the data module.
extern TDadosSped *DadosSped;

} // namespace bookkeeping
