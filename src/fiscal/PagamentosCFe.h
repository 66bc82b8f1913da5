// The CF-e's payment group from a sale's payment rows: the one table from a payment kind letter
// (FORMA_PAGAMENTO.TIPO) to the layout's means of payment, and the rule that puts the cash
// handed over on a single cash line. The SAT screen and the sale closing both fill with it.
#pragma once

#include "documents/dfe/Tipos.h"
#include "platform/base/Currency.h"

#include <QList>
#include <QString>

namespace docfiscal {
class TCFe;
}

namespace fiscal {

// Every kind has a means, so that the lines always cover what the device checks them against:
// D cash, Q cheque, C and A (card charged through TEF) credit card, E debit card, F and N store
// credit, R meal voucher, P gift voucher, O fuel voucher, B bank slip, X bank deposit,
// I instant payment; T, V and any other letter "others". Compared in upper case.
dfe::TpcnCodigoMP MeioPagamentoCFe(const QString &tipo);

// One payment row of the sale, in code order.
struct PagamentoVenda {
    QString tipo;
    base::Currency valor;
    bool fezTef = false;
    QString codigoAutorizacao;
};

// Appends the payment lines: one per row whose value is above 0, by the kind table, except that
// all cash rows make one cash line whose amount is the cash handed over (`dinheiro`) when it is
// more than their sum (the device computes the change), else their sum. Cards carry the
// accrediting company code 999 and, when charged through TEF, its authorisation.
void PreenchePagamentosCFe(docfiscal::TCFe &cfe, const QList<PagamentoVenda> &pagamentos, const base::Currency &dinheiro);

} // namespace fiscal
