// What the PIX dialogs share around the sale: the company's PIX settings with their secrets
// decrypted, the PIX row of a received payment and the error log "LogPIX.txt".
#pragma once

#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace pix {

// The current company's EMPRESA row by column name (upper case); the credentials BASICTOKEN_BB,
// APPKEY_BB and ACCESSTOKEN_MERCADOPAGO come back decrypted from the secret store.
QVariantMap empresaPix(core::TDados &dados);

// Appends one line (its line breaks made blanks) to "LogPIX.txt" in the program folder: PIX errors the operator is not shown.
void registraLogPix(const QString &linha);

// One PIX row for a payment received in sale `venda`: FK_VENDA_FPG is the sale's PIX payment row
// (TIPO 'I'). A failed insert is logged, shown to the operator and tried again while they ask for
// it, so that a confirmed payment is not left unrecorded without anyone knowing. True when written.
bool GravarPix(core::TDados &dados, int venda, const QString &idPix);

} // namespace pix
