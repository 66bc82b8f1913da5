// TfrmPesquisa: the advanced product search of the sale screen ("Pesquisa Detalhada"): six filter
// boxes over the active products of every company, and the chosen product handed back by its
// description and, since descriptions may repeat, by its code.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace registry {

class TfrmPesquisa {
public:
    explicit TfrmPesquisa(core::TDados &dados);

    core::TDados &dados() const { return m_dados; }

    db::Query qryPesquisa;

    // The filter boxes: "F2 | Código" to "F7 | Código de Barras".
    QString edtCodigo, edtDescricao, edtReferencia, edtLocalizacao, edtMarca, edtCodBarras;

    // The choice: the description (empty when none) and the code (0 when none). Callers use the
    // code, which names one product.
    QString vDescricao;
    int vCodigo = 0;

    // On show, on every change of a filter box and on the filter button.
    void localiza();
    // A double click or Enter on the grid: the current row is the choice.
    void escolhe();
    // Esc: no choice.
    void cancela();

private:
    core::TDados &m_dados;
};

} // namespace registry
