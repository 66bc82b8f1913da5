// TFrmGrade: the size/colour variant picker of the sale screens and the pre-sale program
// ("Grade de Produto"): the product's variants by description, the chosen one handed back.
#pragma once

#include "platform/db/Query.h"

namespace core {
class TDados;
}

namespace registry {

class TFrmGrade {
public:
    explicit TFrmGrade(core::TDados &dados);

    core::TDados &dados() const { return m_dados; }

    // The caller sets the parameter "produto" and opens it before showing the picker; abre does both.
    db::Query qryGrade;
    // The CODIGO of the chosen variant row; 0 when none was chosen.
    int idGrade = 0;

    void abre(int produto);
    // A double click or Enter: the current row is the choice.
    void escolhe();

private:
    core::TDados &m_dados;
};

} // namespace registry
