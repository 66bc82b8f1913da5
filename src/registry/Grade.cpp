// The variant picker: the product's PRODUTO_GRADE rows in description order.
#include "registry/Grade.h"

#include "core/Dados.h"

namespace registry {

// Lists one product's variants and keeps the CODIGO of the row picked: abre fills the list for a
// product, then escolhe reads its current row.
TFrmGrade::TFrmGrade(core::TDados &dados) : qryGrade(dados.Conexao), m_dados(dados)
{
    qryGrade.setSql(QStringLiteral("select CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO from PRODUTO_GRADE "
                                   "where FK_PRODUTO = :produto order by DESCRICAO"));
    qryGrade.setReadOnly(true);
}

void TFrmGrade::abre(int produto)
{
    qryGrade.close();
    qryGrade.paramByName(QStringLiteral("produto")).setAsInteger(produto);
    qryGrade.open();
}

void TFrmGrade::escolhe()
{
    // With a closed or empty list idGrade keeps its earlier value.
    if (qryGrade.active() && !qryGrade.isEmpty())
        idGrade = int(qryGrade.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

} // namespace registry
