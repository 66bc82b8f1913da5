// What the back office checks before it opens the sale screen: whose open cash register this
// is, and the offline receipts of earlier days that a cashier terminal must transmit.
#pragma once

#include <QString>

namespace core {
class TDados;
}

namespace sale {

// True when the signed-in user has an open cash account.
bool CaixaDoUsuario(core::TDados &dados);
// The notice of offline NFC-e issued before today, for a cashier terminal; empty when there is
// none to give. Reopens TDados::qryNFCe_OFF.
QString avisoNFCeOffline(core::TDados &dados);

} // namespace sale
