// TDMEstoque: the stock service, the one place where product, variant and kit stock change.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <type_traits>

namespace db {
class Query;
}

namespace core {

class TDados;

// Moves join the caller's transaction: nothing here commits, the caller commits once with the
// document the moves belong to, and a document that is not saved leaves no move behind.
// Operations that move several rows (kit components, document items) run under a savepoint:
// when one row is refused, every row of that call is put back and the error reaches the caller,
// whose other pending work stays as it was.
//
// Codes are compared exactly: movement "E" (in) or "S" (out), kind "R" (real stock, QTD_ATUAL)
// or "F" (fiscal stock, QTD_FISCAL), document table "NFCE" or "NFE", flags "S"/"N". Another
// movement or kind moves nothing. Quantities are exact decimals (Currency, four places), which
// the six-decimal stock columns hold as they are.
class TDMEstoque {
public:
    explicit TDMEstoque(TDados &dados);

    // Moves stock figure `aTipo` of product `aProduto` by aQuantidade - aQuantidade_Anterior in
    // direction `aMovimento` (a negative difference moves the other way: an edited row whose
    // quantity went down). Kits, services and missing products do not move. When the current
    // company blocks negative stock (EMPRESA.BLOQUEAR_ESTOQUE_NEGATIVO = "S"), a move that would
    // leave the real stock below zero is refused with "Saldo do estoque não pode ser negativo !"
    // and changes nothing; otherwise the balance may go negative.
    void AtualizaEstoque(int aProduto, const base::Currency &aQuantidade, const base::Currency &aQuantidade_Anterior,
                         const QString &aMovimento, const QString &aTipo);
    // The same move for every component of kit `aProduto` (component quantity times the kit's);
    // nothing for a product that is not a kit.
    void AtualizaComposicao(int aProduto, const base::Currency &aQuantidade, const base::Currency &aQuantidade_Anterior,
                            const QString &aMovimento, const QString &aTipo);
    // Moves variant row `aGrade` by `aQuantidade`; a price above zero becomes the variant's price.
    // `aProduto` is not used; key 0 (an item without variant) moves nothing.
    void AtualizaGrade(int aProduto, int aGrade, const base::Currency &aQuantidade, const QString &aMovimento,
                       const base::Currency &aPreco);
    // A binary fraction would reach Currency through its whole units (2.5 as 2): refused when
    // compiling, so every quantity comes as the exact decimal it was read as.
    template <class A, class B>
        requires(std::is_floating_point_v<A> || std::is_floating_point_v<B>)
    void AtualizaEstoque(int, A, B, const QString &, const QString &) = delete;
    template <class A, class B>
        requires(std::is_floating_point_v<A> || std::is_floating_point_v<B>)
    void AtualizaComposicao(int, A, B, const QString &, const QString &) = delete;
    template <class A>
        requires std::is_floating_point_v<A>
    void AtualizaGrade(int, int, A, const QString &, const base::Currency &) = delete;
    // With `aFiscal` "S": the fiscal stock of every item of NF-e or NFC-e `aCodigo`.
    void AtualizaEstoqueFiscal(const QString &aTabela, int aCodigo, const QString &aMovimento, const QString &aFiscal);
    // The variant stock of the variant items of service order `aDevolucao`.
    void EstoqueGradeOS(int aDevolucao, const QString &Operacao);
    // Puts back the real stock (products and kit components) of every item of service order `aDevolucao`.
    void CancelaOS(int aDevolucao);
    // Records one production entry in ACERTA_ESTOQUE (it moves no stock; the caller does).
    void InsereProdutoFabricado(int aProduto, const QString &aSituacao, double aQtd_A, double aQtd_F,
                                const QString &aTransacao, int aFabrica);

    // Purchases and returns to suppliers.
    void AddEstoqueCompra(int aCompra, const QString &aFiscal);
    void RemoveEstoqueCompra(int aCompra, const QString &aFiscal);
    void AddEstoqueGRadeCompra(int aCompra);
    void RemoveEstoqueGRadeCompra(int aCompra);
    void ApagaCompra_GRade(int aCompra);
    void ApagaDevolucao_GRade(int aDevolucao);
    void EstoqueGRadeDevCompra(int aDevolucao);
    void EstoqueDevCompra(int aCompra);
    // With `Fk_venda` below 1: the real stock of the items of fiscal document `aCodigo` whose
    // GERA_ES is "S"; a document that came from a sale (Fk_venda 1 or more) moves nothing here.
    void AtualizaEstoqueReal(const QString &aTabela, int aCodigo, const QString &aMovimento, int Fk_venda);

private:
    // Runs `sql` and calls `cada` for every row, all under one savepoint.
    void paraCada(const QString &sql, const QVariantMap &parametros, const std::function<void(db::Query &)> &cada);
    void estoqueCompra(int aCompra, const QString &aFiscal, const QString &movimento);
    void itensDocumento(const QString &aTabela, int aCodigo, const QString &filtro,
                        const std::function<void(int produto, const base::Currency &qtd)> &cada);
    bool empresaMarca(const char *coluna);

    TDados &m_dados;
};

// The program's one stock service, created by the program block after the data module.
extern TDMEstoque *DMEstoque;

} // namespace core
