// TDMEstoque: stock moves of products, kit components, variants and fiscal documents.
#include "core/DMEstoque.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/db/Value.h"


namespace core {

// Null until it is assigned. The methods below work on their own object and do not read it.
TDMEstoque *DMEstoque = nullptr;

namespace {

// Shown when a move of real stock is refused for goods that exist.
const QString kSaldoNegativo = QStringLiteral("Saldo do estoque não pode ser negativo !");

// +1 for "E", -1 for "S", 0 for anything else.
int sentido(const QString &movimento)
{
    // Any other letter, lower case included, gives 0. The move then has a zero delta and changes
    // no quantity.
    return movimento == u"E" ? 1 : movimento == u"S" ? -1 : 0;
}

} // namespace

TDMEstoque::TDMEstoque(TDados &dados) : m_dados(dados) {}

// Moves one product by the difference between the new and the previous quantity: an outgoing item
// changed from 3 to 5 moves (5 - 3) x -1 = -2. Callers recording a whole quantity pass 0 as the
// previous one. Type "R" moves qtd_atual and "F" moves qtd_fiscal. Throws when the company blocks
// negative stock and the move would cause it.
void TDMEstoque::AtualizaEstoque(int aProduto, const base::Currency &aQuantidade, const base::Currency &aQuantidade_Anterior,
                                 const QString &aMovimento, const QString &aTipo)
{
    // Exact decimals: a difference such as 0,3 - 3 x 0,1 is 0, and a thousand moves of 0,001
    // are 1.
    const base::Currency delta = (aQuantidade - aQuantidade_Anterior) * sentido(aMovimento);
    // Holds the start of the assignment, and the delta is added to it further down. A null
    // qtd_fiscal counts as 0, so the first fiscal move of a product takes effect.
    QString coluna;
    if (aTipo == u"R")
        coluna = QStringLiteral("qtd_atual = qtd_atual");
    else if (aTipo == u"F")
        coluna = QStringLiteral("qtd_fiscal = coalesce(qtd_fiscal, 0)");
    // An unknown type or a move that changes nothing ends here, before the database is touched.
    if (coluna.isEmpty() || delta.isZero())
        return;
    // One relative update does the move; the database adds, so two terminals never lose a move.
    // Only goods move: kits move through their components, services hold no stock.
    QString sql = QStringLiteral("update produto set ") + coluna +
                  QStringLiteral(" + :d where codigo = :cod and (servico is null or servico = 'N') "
                                 "and composicao is distinct from 'S'");
    QVariantMap parametros{{"d", QVariant::fromValue(delta)}, {"cod", aProduto}};
    // Only a reduction of real stock is checked. Incoming moves and the fiscal quantity are never
    // refused.
    const bool confere = aTipo == u"R" && delta.isNegative();
    if (confere) {
        // The check is part of the update itself, so no other terminal can take the stock between
        // the test and the change. With 3 in stock and a delta of -5 the result would be -2, and
        // the row is left out when the company's flag is 'S'. A null flag or a missing company
        // counts as 'N' and lets the move pass.
        sql += QStringLiteral(" and (qtd_atual + :d >= 0 or coalesce((select e.bloquear_estoque_negativo from empresa e "
                              "where e.codigo = :emp), 'N') <> 'S')");
        parametros.insert(QStringLiteral("emp"), m_dados.idEmpresa);
    }
    // When no check was asked for, zero rows is a normal outcome and ends quietly.
    if (m_dados.Conexao.execSQL(sql, parametros) > 0 || !confere)
        return;
    // No row moved: a kit, a service or a missing product move nothing; goods were refused.
    std::vector<db::Row> linhas;
    // Repeats the update's conditions on the product without the stock condition. A row found here
    // means the stock condition was what stopped the update. Keep both filters equal, or a kit or
    // a service could be reported as negative stock.
    m_dados.Conexao.run(QStringLiteral("select count(*) from produto where codigo = ? and (servico is null or servico = 'N') "
                                       "and composicao is distinct from 'S'"),
                        {db::value::paramFrom(aProduto)}, &linhas);
    if (!linhas.empty() && linhas.front().at(0).toLongLong() > 0)
        throw base::Error(kSaldoNegativo);
}

// Moves the components of a kit, each by its quantity per kit: 3 kits with 2 of a component move
// 6. The join requires the product to be marked as a kit, so calling this for ordinary goods does
// nothing. It goes one level deep: a component that is itself a kit is skipped by
// AtualizaEstoque().
void TDMEstoque::AtualizaComposicao(int aProduto, const base::Currency &aQuantidade, const base::Currency &aQuantidade_Anterior,
                                    const QString &aMovimento, const QString &aTipo)
{
    paraCada(QStringLiteral("select c.id_produto, c.quantidade from produto_composicao c join produto k on k.codigo = c.fk_produto "
                            "where c.fk_produto = :kit and k.composicao = 'S'"),
             {{"kit", aProduto}}, [&](db::Query &c) {
                 const base::Currency porKit = c.field(1).asCurrency();
                 AtualizaEstoque(c.field(0).asInteger(), porKit * aQuantidade, porKit * aQuantidade_Anterior, aMovimento, aTipo);
             });
}

// The first argument, the product, is not used: the variant's code alone picks the row. Quantity
// and price are updated separately, so a price can change without a move. Variant quantities have
// no check against going negative.
void TDMEstoque::AtualizaGrade(int, int aGrade, const base::Currency &aQuantidade, const QString &aMovimento,
                               const base::Currency &aPreco)
{
    if (aGrade == 0)
        return; // the item has no variant
    // The sign comes from the movement; there is no previous quantity here, so the whole quantity
    // is moved.
    const base::Currency delta = aQuantidade * sentido(aMovimento);
    if (!delta.isZero())
        m_dados.Conexao.execSQL(QStringLiteral("update produto_grade set qtd = coalesce(qtd, 0) + :d where codigo = :g"),
                                {{"d", QVariant::fromValue(delta)}, {"g", aGrade}});
    // Zero means "leave the price as it is", which the outgoing moves rely on when they pass 0.
    if (aPreco > base::Currency())
        m_dados.Conexao.execSQL(QStringLiteral("update produto_grade set preco = :p where codigo = :g"),
                                {{"p", QVariant::fromValue(aPreco)}, {"g", aGrade}});
}

// Does nothing unless aFiscal is exactly "S". Then each item of the document moves its full
// quantity in the fiscal stock.
void TDMEstoque::AtualizaEstoqueFiscal(const QString &aTabela, int aCodigo, const QString &aMovimento, const QString &aFiscal)
{
    if (aFiscal != u"S")
        return;
    itensDocumento(aTabela, aCodigo, {}, [&](int produto, const base::Currency &qtd) { AtualizaEstoque(produto, qtd, 0, aMovimento, QStringLiteral("F")); });
}

void TDMEstoque::AtualizaEstoqueReal(const QString &aTabela, int aCodigo, const QString &aMovimento, int Fk_venda)
{
    if (Fk_venda >= 1)
        return; // the sale moved the real stock already
    // Only items marked with gera_es = 'S' move real stock. The leading " and" is needed because
    // the text is appended to a where clause.
    itensDocumento(aTabela, aCodigo, QStringLiteral(" and gera_es = 'S'"),
                   [&](int produto, const base::Currency &qtd) { AtualizaEstoque(produto, qtd, 0, aMovimento, QStringLiteral("R")); });
}

// aDevolucao holds the service order's code. Items without a variant are left out by the query,
// and the price passed as 0 keeps the variant's own.
void TDMEstoque::EstoqueGradeOS(int aDevolucao, const QString &Operacao)
{
    paraCada(QStringLiteral("select fk_produto, fk_grade, qtd from os_detalhe where fk_os_master = :os and fk_grade > 0"),
             {{"os", aDevolucao}}, [&](db::Query &i) {
                 AtualizaGrade(i.field(0).asInteger(), i.field(1).asInteger(), i.field(2).asCurrency(), Operacao, 0);
             });
}

// Returns the order's items to real stock. Both calls are made for every item because at most one
// takes effect: AtualizaEstoque() skips kits and AtualizaComposicao() finds rows only for kits.
// Variants are not touched here; EstoqueGradeOS() moves those.
void TDMEstoque::CancelaOS(int aDevolucao)
{
    paraCada(QStringLiteral("select fk_produto, qtd from os_detalhe where fk_os_master = :os"), {{"os", aDevolucao}},
             [&](db::Query &i) {
                 const int produto = i.field(0).asInteger();
                 const base::Currency qtd = i.field(1).asCurrency();
                 AtualizaEstoque(produto, qtd, 0, QStringLiteral("E"), QStringLiteral("R"));
                 AtualizaComposicao(produto, qtd, 0, QStringLiteral("E"), QStringLiteral("R"));
             });
}

// Writes only the adjustment record, dated today; it makes no call that moves the product's stock.
// The record's key is handed to the callback by InsereNumerado().
void TDMEstoque::InsereProdutoFabricado(int aProduto, const QString &aSituacao, double aQtd_A, double aQtd_F,
                                        const QString &aTransacao, int aFabrica)
{
    m_dados.InsereNumerado(QStringLiteral("ACERTA_ESTOQUE"), QStringLiteral("CODIGO"), [&](int chave) {
        m_dados.Conexao.execSQL(QStringLiteral("insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, "
                                               "FK_FABRICA) values (:CODIGO, :FKPRODUTO, :DATA, :E_S, :QTD_F, :QTD_A, :TRANSACAO, "
                                               ":FK_FABRICA)"),
                                {{"CODIGO", chave},
                                 {"FKPRODUTO", aProduto},
                                 {"DATA", base::Clock::today()},
                                 {"E_S", aSituacao},
                                 {"QTD_F", aQtd_F},
                                 {"QTD_A", aQtd_A},
                                 {"TRANSACAO", aTransacao},
                                 {"FK_FABRICA", aFabrica}});
    });
}

// Entry of a purchase. It shares its code with RemoveEstoqueCompra() and differs only in the
// direction, so the two cover the same items.
void TDMEstoque::AddEstoqueCompra(int aCompra, const QString &aFiscal)
{
    estoqueCompra(aCompra, aFiscal, QStringLiteral("E"));
}

// Being an outgoing move, this can be refused with the negative stock error where the entry could
// not.
void TDMEstoque::RemoveEstoqueCompra(int aCompra, const QString &aFiscal)
{
    estoqueCompra(aCompra, aFiscal, QStringLiteral("S"));
}

// Also stores the purchase's price in the variant when it is above zero.
void TDMEstoque::AddEstoqueGRadeCompra(int aCompra)
{
    paraCada(QStringLiteral("select fk_produto, fk_grade, qtd, preco from compra_grade where fk_compra = :c and qtd > 0"),
             {{"c", aCompra}}, [&](db::Query &g) {
                 AtualizaGrade(g.field(0).asInteger(), g.field(1).asInteger(), g.field(2).asCurrency(), QStringLiteral("E"),
                               g.field(3).asCurrency());
             });
}

// Takes the quantities out again but passes no price, so a price set by the entry stays.
void TDMEstoque::RemoveEstoqueGRadeCompra(int aCompra)
{
    paraCada(QStringLiteral("select fk_produto, fk_grade, qtd from compra_grade where fk_compra = :c and qtd > 0"),
             {{"c", aCompra}}, [&](db::Query &g) {
                 AtualizaGrade(g.field(0).asInteger(), g.field(1).asInteger(), g.field(2).asCurrency(), QStringLiteral("S"), 0);
             });
}

// Removes the rows with a quantity of exactly 0, which the two methods above skip anyway. Rows
// with a null quantity stay.
void TDMEstoque::ApagaCompra_GRade(int aCompra)
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from compra_grade where fk_compra = :c and qtd = 0"), {{"c", aCompra}});
}

// The same for purchase returns: only rows with nothing returned are deleted.
void TDMEstoque::ApagaDevolucao_GRade(int aDevolucao)
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from devolucao_compra_grade where fk_devolucao = :d and qtd_devolvida = 0"),
                            {{"d", aDevolucao}});
}

// Goods sent back leave the variant's stock, and its price stays as it is.
void TDMEstoque::EstoqueGRadeDevCompra(int aDevolucao)
{
    paraCada(QStringLiteral("select fk_produto, fk_grade, qtd_devolvida from devolucao_compra_grade "
                            "where fk_devolucao = :d and qtd_devolvida > 0"),
             {{"d", aDevolucao}}, [&](db::Query &g) {
                 AtualizaGrade(g.field(0).asInteger(), g.field(1).asInteger(), g.field(2).asCurrency(), QStringLiteral("S"), 0);
             });
}

// The outgoing counterpart for products. As in CancelaOS(), both calls are made for every item and
// at most one of them moves anything. The stock check applies to each product or component.
void TDMEstoque::EstoqueDevCompra(int aCompra)
{
    paraCada(QStringLiteral("select id_produto, qtd_devolvida from devolucao_compra_d where fk_devolucao_compra_m = :c "
                            "and qtd_devolvida > 0"),
             {{"c", aCompra}}, [&](db::Query &i) {
                 const int produto = i.field(0).asInteger();
                 const base::Currency qtd = i.field(1).asCurrency();
                 AtualizaEstoque(produto, qtd, 0, QStringLiteral("S"), QStringLiteral("R"));
                 AtualizaComposicao(produto, qtd, 0, QStringLiteral("S"), QStringLiteral("R"));
             });
}

void TDMEstoque::estoqueCompra(int aCompra, const QString &aFiscal, const QString &movimento)
{
    // The fiscal stock moves only when the purchase is fiscal and the company shows it. The flag
    // is read once, before the items, and not at all for a purchase that is not fiscal.
    const bool fiscal = aFiscal == u"S" && empresaMarca("EXIBE_ESTOQUE_FISCAL");
    paraCada(QStringLiteral("select fk_produto, qtd from compra_itens where fk_compra = :c and qtd > 0"), {{"c", aCompra}},
             [&](db::Query &i) {
                 const int produto = i.field(0).asInteger();
                 const base::Currency qtd = i.field(1).asCurrency();
                 if (fiscal)
                     AtualizaEstoque(produto, qtd, 0, movimento, QStringLiteral("F"));
                 AtualizaEstoque(produto, qtd, 0, movimento, QStringLiteral("R"));
             });
}

// Turns a document kind into its item query. Only the exact names "NFCE" and "NFE" are accepted,
// so aTabela itself never becomes part of the SQL. `filtro` does, unchanged: it must be empty or
// start with " and".
void TDMEstoque::itensDocumento(const QString &aTabela, int aCodigo, const QString &filtro,
                                const std::function<void(int, const base::Currency &)> &cada)
{
    QString sql;
    if (aTabela == u"NFCE")
        sql = QStringLiteral("select id_produto, qtd from nfce_detalhe where fkvenda = :doc");
    else if (aTabela == u"NFE")
        sql = QStringLiteral("select id_produto, qtd from nfe_detalhe where fknfe = :doc");
    else
        throw base::Error(QStringLiteral("Tabela de documento fiscal inválida: \"%1\".").arg(aTabela));
    // `cada` receives the product code and the quantity of each item, in that column order.
    paraCada(sql + filtro, {{"doc", aCodigo}}, [&](db::Query &i) { cada(i.field(0).asInteger(), i.field(1).asCurrency()); });
}

// Runs `cada` once for each row of the query, always with the cursor on that row, and does nothing
// when there are none. Most document moves here go through it. An exception in `cada` ends the
// loop and reaches the caller.
void TDMEstoque::paraCada(const QString &sql, const QVariantMap &parametros, const std::function<void(db::Query &)> &cada)
{
    db::Query linhas(m_dados.Conexao);
    linhas.setReadOnly(true);
    linhas.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        linhas.paramByName(it.key()).setValue(it.value());
    linhas.open(); // every row is read here, before the moves below run
    if (linhas.isEmpty())
        return;
    // One row needs no savepoint: a refused move changes nothing by itself.
    if (linhas.recordCount() == 1) {
        cada(linhas);
        return;
    }
    // Groups the moves of several rows. The commit is reached only after `cada` returned for every
    // row, so an exception on the third of five rows leaves before it. Savepoints can nest, as
    // when an item of a service order is a kit with several components.
    db::Savepoint ponto(m_dados.Conexao);
    for (linhas.first(); !linhas.eof(); linhas.next())
        cada(linhas);
    ponto.commit();
}

// True only for an exact "S" in the current company's row; a missing company or a null column
// gives false. The name is put into the statement as text because a column cannot be a parameter.
bool TDMEstoque::empresaMarca(const char *coluna)
{
    // The column name is one of this file's constants, never outside input.
    std::vector<db::Row> linhas;
    m_dados.Conexao.run(QStringLiteral("select %1 from empresa where codigo = ?").arg(QLatin1String(coluna)),
                        {db::value::paramFrom(m_dados.idEmpresa)}, &linhas);
    return !linhas.empty() && linhas.front().at(0).toString() == u"S";
}

} // namespace core
