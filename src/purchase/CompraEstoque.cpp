// Stock moves of purchase items.
#include "purchase/CompraEstoque.h"

#include "purchase/Consulta.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/db/Query.h"

namespace purchase {

namespace {

// Moves the stock of one purchase item or of a whole purchase. moveItensCompra reads the
// purchase's items in a fixed order and hands each to moveItemCompra, which changes the product's
// stock and then, if it applies, the variant's.
bool temGrade(core::TDados &dados, int produto)
{
    return valorUnico(dados.Conexao, QStringLiteral("select GRADE from PRODUTO where CODIGO = :P"), {{"P", produto}}).toString() ==
           QLatin1String("S");
}

} // namespace

void moveItemCompra(core::TDados &dados, core::TDMEstoque &estoque, int produto, int grade, const base::Currency &qtd,
                    const QString &movimento)
{
    if (qtd.isZero())
        return;
    estoque.AtualizaEstoque(produto, qtd, 0, movimento, QStringLiteral("R"));
    // An item without a variant arrives here with grade 0, since the query below turns null into
    // 0; testing it first also spares the GRADE lookup.
    if (grade > 0 && temGrade(dados, produto))
        estoque.AtualizaGrade(produto, grade, qtd, movimento, 0);
}

void moveItensCompra(core::TDados &dados, core::TDMEstoque &estoque, int compra, const QString &movimento)
{
    db::Query q(dados.Conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select FK_PRODUTO, coalesce(FK_GRADE_PRODUTO, 0), QTD from COMPRA_ITENS where FK_COMPRA = :C order by ITEM, ID"));
    q.paramByName(QStringLiteral("C")).setValue(compra);
    q.open();
    for (q.first(); !q.eof(); q.next())
        moveItemCompra(dados, estoque, q.field(0).asInteger(), q.field(1).asInteger(), q.field(2).asCurrency(), movimento);
}

} // namespace purchase
