// TFrmBuscaPreco: the price check of the sale screens ("Busca Preço"): a barcode, description or
// reference typed or scanned shows the first product of the company that begins with it, and its
// price; a scale label is matched by its prefix and product code.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace registry {

class TFrmBuscaPreco {
public:
    explicit TFrmBuscaPreco(core::TDados &dados);

    core::TDados &dados() const { return m_dados; }

    db::Query qryBusca;
    // The two labels: "<code> - <description>" and "R$ 1.234,50"; empty when nothing matches.
    QString lblProduto, lblPreco;

    // Every change of the text.
    void edtBuscaChange(const QString &texto);
    // What the statement is given for `texto` ("201234%" for a label of scale prefix 2).
    QString padrao(const QString &texto);

private:
    core::TDados &m_dados;
};

} // namespace registry
