// The statements of the SPED staging and the small readers its imports share (internal header).
#pragma once

#include "bookkeeping/DadosSped.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace bookkeeping::sql {

// The column `coluna` (a name written in the code) of `q`. Tens of fields are read by name from
// each of tens of thousands of rows, by the staging and by the generations: the position where a
// name was last found in the same dataset is tried first, and the columns are searched only when
// that position holds another name (the dataset was opened with another statement). The dataset
// is part of the key: documents, their items and their summaries share many names at different
// positions, and read in turn they would otherwise send every lookup to the search.
inline db::Field &campo(db::Query &q, const char *coluna)
{
    // A small table indexed by the pair's hash: a slot holds the last pair that fell on it.
    struct Posicao {
        const db::Query *consulta = nullptr;
        const char *coluna = nullptr;
        int pos = -1;
    };
    thread_local std::array<Posicao, 1024> posicoes{};
    const auto h = (quintptr(&q) * quintptr(0x9E3779B97F4A7C15ull)) ^ (quintptr(coluna) * quintptr(0xC2B2AE3D27D4EB4Full));
    Posicao &p = posicoes[size_t(h >> (8 * sizeof(quintptr) - 10))];
    // The engine gives the names in capitals, as they are written here: an exact match, character
    // by character, is the usual case, and the case-blind search of fieldByName finds the others.
    const auto mesmoNome = [coluna](const QString &nome) {
        for (qsizetype i = 0; i < nome.size(); ++i)
            if (coluna[i] == 0 || nome.at(i).unicode() != uchar(coluna[i]))
                return false;
        return coluna[nome.size()] == 0;
    };
    if (p.consulta == &q && p.coluna == coluna && p.pos < q.fieldCount() && mesmoNome(q.field(p.pos).fieldName()))
        return q.field(p.pos);
    db::Field &f = q.fieldByName(QLatin1String(coluna));
    p = {&q, coluna, f.index()};
    return f;
}

// A document number without mask: spaces, parentheses, commas, hyphens, full stops and slashes
// removed; letters and digits stay (a CNPJ may carry letters).
QString semMascara(const QString &texto);
// Closes `q`, gives it `sql`, binds `parametros` by name and opens it.
void abre(db::Query &q, const QString &sql, const QVariantMap &parametros);
// CODIGO, DESCRICAO, CODBARRA, UNIDADE, TIPO and NCM of the current row, each name followed by
// `sufixo`.
ProdutoSped produtoDe(db::Query &q, const QString &sufixo = {});
// The purchase of the current row (ID, NR_NOTA) has no registered supplier.
base::Error compraSemFornecedor(db::Query &q);
// NR_NOTA of the current purchase row as a whole number; raises naming the purchase otherwise.
int numeroNota(db::Query &q);

// The rows of many documents (a staging table's items or summaries, a document table's items),
// read with a few statements per block of documents instead of one per document, and found by
// document afterwards. `sql` holds "%1" right after the document key of its condition, where the
// keys go; `coluna` names that key among its columns. A document's rows come in the order of
// `ordem`, whole-number columns of the statement (a NULL first, as the engine orders it), and
// then in the statement's order: with `ordem` the statement needs no ORDER BY, and the engine
// sorts nothing (its sort of every block's rows cost more than the program's).
// Documents are staged and numbered one source at a time, so that a block's keys mostly form a
// few runs of consecutive numbers: each such run is read by its range, which the key's index
// gives at once; the keys outside the runs go in lists.
class LinhasPorDocumento {
public:
    LinhasPorDocumento(db::Connection &conexao, const QString &sql, const QString &coluna,
                       const QStringList &ordem = {});
    ~LinhasPorDocumento();
    LinhasPorDocumento(const LinhasPorDocumento &) = delete;
    LinhasPorDocumento &operator=(const LinhasPorDocumento &) = delete;

    // Reads the rows of these documents (the previous block's are dropped).
    void le(const QList<QVariant> &documentos);
    // Visits the rows of one document in order, each as the query's current row.
    template <class F>
    void percorre(const QVariant &documento, F &&linha)
    {
        const auto it = m_faixas.constFind(documento.toLongLong());
        if (it == m_faixas.constEnd())
            return;
        db::Query &q = *it->leitura->consulta;
        for (int n = 0; n < it->quantas; ++n) {
            q.setRecNo(it->leitura->linhas[size_t(it->primeira + n)]);
            linha(q);
        }
    }
    // Whether the document has rows.
    bool tem(const QVariant &documento) const { return m_faixas.contains(documento.toLongLong()); }

private:
    // One statement's rows and their row numbers in the documents' order.
    struct Leitura {
        std::unique_ptr<db::Query> consulta;
        std::vector<int> linhas;
    };
    struct Faixa {
        const Leitura *leitura = nullptr;
        int primeira = 0, quantas = 0;
    };
    // Runs the next statement of `leituras` (a new one with `sql` when all are in use) with
    // these parameters, and records where each document's rows are.
    void executa(std::deque<Leitura> &leituras, size_t &usadas, const QString &sql, const QList<QVariant> &parametros);

    db::Connection &m_conexao;
    QString m_sqlLista, m_sqlIntervalo, m_coluna;
    QStringList m_ordem;
    // Deques: a Faixa keeps its statement's address while more are added.
    std::deque<Leitura> m_listas, m_intervalos;
    QHash<qlonglong, Faixa> m_faixas;
};

// The values of `coluna` on rows primeira .. primeira + quantas - 1 of `q` (counted from 1, past
// its end ignored) where `aceita` holds (every row without it); the cursor goes back to `primeira`.
QList<QVariant> chavesDasLinhas(db::Query &q, db::Field &coluna, int primeira, int quantas,
                                const std::function<bool()> &aceita = {});

// Documents read per block by the staging's imports (one statement for their items).
inline constexpr int kDocumentosPorBloco = 500;

extern const QString kApaga1601;
extern const QString kFornecedores;
extern const QString kClientesNFe;
extern const QString kUnidadesCompras;
extern const QString kProdutosFiscal;
extern const QString kProdutosContribuicoes;
extern const QString kCompras;
// The order of a document's items in the three item statements below (by item number, then as
// stored), for LinhasPorDocumento.
extern const QStringList kOrdemDosItens;
extern const QString kItensCompra; // "%1": the purchases' IDs
extern const QString kNFeEntrada;
extern const QString kNFeSaida;
extern const QString kItensNFe; // "%1": the NF-e codes
extern const QString kNFCe;
extern const QString kItensNFCe; // "%1": the NFC-e codes
extern const QString kResumoC190;
extern const QString kInventario;
extern const QString k1601Tef;
extern const QString k1601Padrao;
extern const QString k1601Manual;

} // namespace bookkeeping::sql
