// TFrmCardex: the stock card of one product ("Histórico de Movimentação"): its purchase items
// under "ENTRADAS"; its finished sales, NF-e items and NFC-e items under "SAIDAS"; each list's
// sum and the total of sales. It reads only.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QString>

namespace core {
class TDados;
}

namespace registry {

class TFrmCardex {
public:
    explicit TFrmCardex(core::TDados &dados);

    // The product whose movements are shown; set by the caller.
    int iCodProd = 0;

    db::Query qryCompras, qryVendas, qryNFe, qryNFCe;

    // The sums of the lists and the total of sales, as computed by the last AbrirQuerys.
    base::Currency totalCompras, totalVendas, totalNFe, totalNFCe, totalGeralVendas;

    // Reads the four lists again and sums them (on show and F5).
    void AbrirQuerys();
    // An amount as the totals box shows it ("R$ 30,00").
    static QString valor(const base::Currency &v);
    // The heading: the product code of the sales list's current row, empty without sales.
    QString titulo();

private:
    // A document's items count in the total of sales unless the document was cancelled or
    // voided, or it was issued for a sale the sales list already counts.
    base::Currency somaDocumentos(db::Query &itens, const QString &campoVenda, const QStringList &foraDoTotal,
                                  const QSet<int> &vendas);

    core::TDados &m_dados;
};

} // namespace registry
