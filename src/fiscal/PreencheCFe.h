// Filling the SAT driver's CF-e from a stored receipt (NFCE_MASTER, its NFCE_DETALHE items and the
// sale's VENDAS_FPG payments), every code checked on the way. It sends nothing.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace core {
class TDados;
}
namespace db {
class Query;
}
namespace db {
class Connection;
}
namespace docfiscal {
class TCFe;
}
namespace docfiscal::cfe {
class TDetCollectionItem;
}

namespace fiscal {

class TDMSat;

// The list row the filling starts from.
struct ReciboSat {
    int fkVenda = 0;
    int idCliente = 0;
    QString cpfNota;
    base::Currency total;
    base::Currency dinheiro; // the cash handed over
};

// One item from an NFCE_DETALHE row with the product's DESCRICAO: product fields, origin, ICMS by
// the regime (CST for the normal regime, CSOSN for Simples Nacional), PIS and COFINS (CST 49 for
// Simples Nacional or CSOSN 500), the tax estimate. A bad barcode or code raises the message that
// names the item; the sale closing fills its items with it too.
void PreencheItemCFe(docfiscal::cfe::TDetCollectionItem &det, db::Query &item, bool regimeNormal);

// The driver's CF-e made ready for sending: started anew, cash register, recipient, empty delivery,
// the items, the totals and the payment lines. False, after the message, when the receipt has no
// items; a bad code raises its message (the model is then half filled: send nothing).
bool PreencheCFe(core::TDados &dados, TDMSat &sat, const ReciboSat &recibo);

// The receipt row `codigo` as the device accepted `cfe`: its XML byte for byte, key, CF-e and
// device numbers, emission date and time, status "T". Runs inside the caller's unit of work.
void GravaCFeAceito(db::Connection &conexao, int codigo, const docfiscal::TCFe &cfe);

} // namespace fiscal
