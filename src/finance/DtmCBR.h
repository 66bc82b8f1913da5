// TdtmCBR: the bank-slip data module: the company's collection settings loaded into the slip
// component, and the slips of its list mailed to the payer. The slip printing of the sale's
// instalments and of the receivables list goes through it.
#pragma once

#include "platform/boleto/Cobranca.h"
#include "platform/db/Query.h"
#include "platform/net/Mail.h"

#include <QString>

namespace core {
class TDados;
}

namespace finance {

class TdtmCBR {
public:
    explicit TdtmCBR(core::TDados &dados);

    boleto::Cobranca DAZuBoleto1;
    net::Mail DAZuMail1;
    // The company's CBR_CONFIG row with the company's name, CNPJ and address; left open by
    // ConfigurarBoleta for the callers that fill titles from it.
    db::Query qryCBR_CONFIG;
    // The printer the slips go to; empty: the slips are shown in the preview, which prints them.
    QString Impressora;

    // Loads the current company's settings into the slip component. Raises when the company has
    // no settings row or when the return or remittance folder does not exist.
    void ConfigurarBoleta();
    // Mails the slips of the list (their PDF attached) to `email`, or to the company's own
    // address when `email` is blank; nothing when the company has no e-mail address.
    void EnviarEmal(const QString &email, const QString &Cliente);
    // Prints the slips of the list on `Impressora`, or shows them in the preview.
    void Imprimir();

private:
    core::TDados &m_dados;
};

// The program's slip data module, created at start-up.
extern TdtmCBR *dtmCBR;

} // namespace finance
