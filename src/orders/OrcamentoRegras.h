// What the quote editor, the quote list and the web-quote pull share: the product price rule of
// a quote line, the split of the scan field, the spread of the header discount over the lines
// and the status texts.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace db {
class Connection;
}

namespace orders {

// ORCAMENTO.SITUACAO as the screens show it ('I' has no text).
QString textoSituacaoOrcamento(const QString &situacao);

// The price of a line of `qtd` of a product row (PR_VENDA, INICIO_PROMOCAO, FIM_PROMOCAO,
// PRECO_PROMO_VAREJO, PRECO_PROMO_ATACADO, PRECO_ATACADO, QTD_ATACADO) on day `hoje`: the
// promotion runs from its start (none: long begun) to its end (none: long over, so a promotion
// without an end never applies) and gives the retail promotion price, even 0, or the wholesale
// promotion price from QTD_ATACADO on; without it the wholesale price from QTD_ATACADO on; else
// PR_VENDA. A QTD_ATACADO of 0 never gives a wholesale price.
base::Currency precoPelaRegra(const QVariantMap &produto, const base::Currency &qtd, const QDate &hoje);
// The rule on the database: a variant's own price wins whatever it is; a product or variant
// that does not exist prices at 0.
base::Currency buscaPreco(db::Connection &conexao, int produto, int grade, const base::Currency &qtd);

// The scan field "3*789": the barcode after the first asterisk, trimmed, and the quantity before
// it (1 when it is empty or no number); without asterisk the whole text and 1.
struct LeituraCodigo {
    QString vPesquisa;
    base::Currency vQtd = base::Currency::fromUnits(1);
    int vPosicao = 0; // the position after the asterisk, 0 without one
};
LeituraCodigo separaCodigo(const QString &texto);

// The header discount's shares of lines with `totais`: each share is the discount × the line's
// part of the subtotal to two decimals (half away from zero); what rounding left over goes to
// the first line of the largest total, so the shares add up to the discount. A subtotal of 0 or
// less gives every line 0: there is no part to take.
std::vector<base::Currency> rateiaDesconto(const base::Currency &desconto, const base::Currency &subtotal,
                                           const std::vector<base::Currency> &totais);

} // namespace orders
