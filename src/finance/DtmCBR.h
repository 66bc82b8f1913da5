// TdtmCBR: the bank-slip data module: the company's collection settings loaded into the slip
// component, the slips of its list mailed to the payer, and the remittance datasets the
// remittance screens edit. The slip printing of the sale's instalments and of the receivables
// list goes through it.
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

    // One remittance of the current company (parameters ID_EMPRESA, ID_CBR_REMESSA); a new row
    // takes the settings' defaults (NovaRemessa) and its key when posted (PostaRemessa).
    db::Query tabCBR_REMESSA;
    // The remittance's receivables, detail of tabCBR_REMESSA by ID_CBR_REMESSA_UUID: the bank
    // slips (TIPO 'B') with the customer and REMESSA_REENVIO "Sim"/"Não"; and every receivable
    // tied to it, all columns, for writing its title rows.
    db::Query qryREMESSA_TITULOS;
    db::Query qryCBR_TITULOS_SEL;
    db::Query tabCBR_REMESSA_TITULOS;
    db::Query tabCBR_TITULOS;
    // The current company's people.
    db::Query qryPESSOAS;

    // Opens tabCBR_REMESSA on remittance `id` of the current company, with its details.
    void AbreRemessa(qint64 id);
    // tabCBR_REMESSA in insert state with the defaults of a new remittance read from the
    // settings; base::Error when the company has none.
    void NovaRemessa();
    // Stores the remittance being edited: a new one takes the next ID_CBR_REMESSA, taken again
    // when another workstation stored that number first. The caller's unit commits.
    void PostaRemessa();

    // Loads the current company's settings into the slip component. Raises when the company has
    // no settings row or when the return or remittance folder does not exist.
    void ConfigurarBoleta();
    // Mails the slips of the list (their PDF attached) to `email`, or to the company's own
    // address when `email` is blank; nothing when the company has no e-mail address.
    void EnviarEmal(const QString &email, const QString &Cliente);
    // Prints the slips of the list on `Impressora`, or shows them in the preview.
    void Imprimir();

private:
    void abreConfig();
    core::TDados &m_dados;
};

// The program's slip data module, created at start-up.
extern TdtmCBR *dtmCBR;

} // namespace finance
