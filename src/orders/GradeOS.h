// TFrmGradeOS, "Grade de Produto": the size/colour picker of a service-order line: the variants
// of one product, the one chosen with its price.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

namespace core {
class TDados;
}

namespace orders {

class TFrmGradeOS {
public:
    explicit TFrmGradeOS(core::TDados &dados);

    static QString caption() { return QStringLiteral("Grade de Produto"); }

    int idGrade = 0;       // the chosen PRODUTO_GRADE.CODIGO; 0: nothing chosen
    base::Currency aPreco; // its PRECO
    db::Query qryGrade;    // CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO of the product's variants

    void AbreGrade(int aProduto);
    // Double-click or Enter on the current variant.
    void escolhe();
};

} // namespace orders
