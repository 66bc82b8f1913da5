// Slips and booklets of receivable instalments, for the sale's instalments and the receivables
// list alike: the instalments read with their payer and seller, one slip per instalment in the
// slip component's list, the booklet report over them.
#pragma once

#include <QString>

namespace core {
class TDados;
}
namespace db {
class Query;
}

namespace finance {

class TdtmCBR;

// "select ... from CRECEBER R" with the payer's (P) and the seller's columns; the caller appends
// its condition and order.
QString SelectParcelasComPagador();

// One slip per row of `parcelas` (read with SelectParcelasComPagador) added to the component's
// list, filled from the settings ConfigurarBoleta left open; bank 1's nosso número is the wallet
// followed by the slip number.
void AdicionaBoletos(TdtmCBR &m, db::Query &parcelas);

// The booklet `modelo` ("Carne.fr3", "CarneBobina.fr3") over `parcelas` and the company, in the
// preview.
void MostraCarne(core::TDados &dados, db::Query &parcelas, const QString &modelo);

} // namespace finance
