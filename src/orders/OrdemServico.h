// What the service-order and clothing-order editors share: the order's header as it is edited
// and stored, its lines' writes with their stock moves, the four-decimal rounding of the totals
// and the status texts.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace orders {

// OS_MASTER.SITUACAO as the screens show it ('I' has no text).
QString textoSituacao(const QString &situacao);

// Exact to four decimals, the fifth and further rounded half to even, as the order totals are.
base::Currency multiplica4(const base::Currency &a, const base::Currency &b);
// a × 100 ÷ b (a percentage of b), and b × p ÷ 100, to four decimals, ties to even; 0 when b is 0.
base::Currency percentual4(const base::Currency &parte, const base::Currency &todo);
base::Currency parteDe4(const base::Currency &todo, const base::Currency &percentual);

// A value of a row read from the database as an exact decimal (NULL and non-numbers: 0).
base::Currency moeda(const QVariant &v);

// One editor's order: the header held as the user edits it, stored on the first write (Save,
// a line, a scan, a totals recalculation) and on every later store. The writes join the caller's
// unit of work; the editor's handlers open it and commit once.
class TEditorOS {
public:
    TEditorOS(core::TDados &dados, core::TDMEstoque &estoque, QStringList colunas);
    virtual ~TEditorOS();
    TEditorOS(const TEditorOS &) = delete;
    TEditorOS &operator=(const TEditorOS &) = delete;

    QVariantMap os;         // the header's columns by name
    bool gravado = false;   // the row exists in OS_MASTER
    bool modificado = false; // the header has unsaved changes
    bool fechar = false;    // the editor is done and closes

    // What the list sets before it shows the editor.
    bool btnFinalizarHabilitado = true, btnSairHabilitado = true, pnlTotaisHabilitado = true, paginasHabilitadas = true;

    // A new order in memory with the list's defaults (number `codigo`, today, now, 'A', zeros).
    void novo(int codigo);
    // The stored order `codigo`; false when there is none.
    bool abre(int codigo);
    int codigo() const;
    QVariant valor(const QString &coluna) const { return os.value(coluna); }
    base::Currency moedaDe(const QString &coluna) const { return moeda(os.value(coluna)); }
    // A change the user made to the header.
    void altera(const QString &coluna, const QVariant &v);
    core::TDados &dados() { return m_dados; }
    // The line in edit as it was stored (0 for a new line): what its next store moves stock by.
    base::Currency QtdAnterior;
    int ProdutoAnterior = 0;

    QString situacaoTexto() const { return textoSituacao(os.value(QStringLiteral("SITUACAO")).toString()); }

protected:
    // Stores the header inside the caller's unit (insert the first time, with the next free
    // number should another terminal have taken the one shown; update after).
    void gravaCabecalho();
    // The header when it has unsaved changes or was never stored.
    void gravaSeModificado();
    // Runs `work` as one unit of work that may store the header: a run again after a conflict
    // starts from the header as it was, and a failed unit leaves it as it was before (unsaved).
    void unidadeComCabecalho(const std::function<void()> &work);
    // What a store of the header sets first (the customer's name).
    virtual void antesDeGravar() {}
    // Before a new line: the header stored when unsaved, nothing remembered of an earlier line.
    void preparaNovaLinha();
    // The stored line `codigoLinha` (empty when none), remembered as the line's state before the edit.
    QVariantMap leLinha(int codigoLinha);
    // A line of the order written; returns its key (a new one when `linha` has none).
    int gravaLinha(QVariantMap linha);
    void apagaLinha(int codigoLinha);
    // The stock of a line that was `produtoAnterior` × `qtdAnterior` and is now `produto` × `qtd`:
    // a product change gives the old product its quantity back and takes the new one's whole;
    // the same product moves by the difference (a lower quantity puts stock back).
    void moveEstoqueLinha(int produtoAnterior, const base::Currency &qtdAnterior, int produto, const base::Currency &qtd);
    // A deleted line's product and kit components get its quantity back.
    void devolveEstoque(int produto, const base::Currency &qtd);
    // A product's columns (SERVICO, GRADE, PR_VENDA, DESCRICAO, CODBARRA); empty when none.
    QVariantMap produto(int codigo);

    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;

private:
    QStringList m_colunas;
};

} // namespace orders
