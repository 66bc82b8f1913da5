// The variant picker's rows and choice.
#include "orders/GradeOS.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

namespace orders {

// Reads the variants of one product and takes over the one picked: AbreGrade must run first, then
// escolhe copies the current row's code and price.
TFrmGradeOS::TFrmGradeOS(core::TDados &dados) : qryGrade(dados.Conexao)
{
    qryGrade.setSql(QStringLiteral("select CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO from PRODUTO_GRADE where FK_PRODUTO = :P "
                                   "order by DESCRICAO"));
    qryGrade.setReadOnly(true);
}

void TFrmGradeOS::AbreGrade(int aProduto)
{
    qryGrade.close();
    qryGrade.paramByName(QStringLiteral("P")).setValue(aProduto);
    qryGrade.open();
    // A choice made for the product before must not count for this one.
    idGrade = 0;
}

void TFrmGradeOS::escolhe()
{
    if (!qryGrade.active() || qryGrade.isEmpty())
        return;
    idGrade = core::campo(qryGrade, "CODIGO").asInteger();
    aPreco = core::campo(qryGrade, "PRECO").asCurrency();
}

} // namespace orders
