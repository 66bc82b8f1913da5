// TProcCTe: the authorisation protocol of one CT-e and the builder of its authorised-document
// wrapper (cteProc, cteOSProc, GTVeProc or cteSimpProc: the signed document followed by protCTe).
#pragma once

#include "documents/dfe/Gerador.h"
#include "documents/dfe/Tipos.h"

#include <QDateTime>
#include <QString>

namespace cte {

class TProcCTe {
public:
    // Holds the built wrapper (ArquivoFormatoXML) and the alerts.
    dfe::TGerador Gerador;
    QString PathCTe;
    QString PathRetConsReciCTe;
    QString PathRetConsSitCTe;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    QString chCTe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Id; // of infProt
    QString Versao; // "4.00"
    int cMsg = 0;
    QString xMsg;
    QString XML_CTe;
    QString XML_prot;

    // Builds the wrapper into Gerador.ArquivoFormatoXML. With both texts empty it first gathers
    // them from PathCTe and a receipt or situation answer, or writes the protocol from the fields.
    // True only when a wrapper was written; otherwise false with the reason among the alerts.
    bool GerarXML();
};

} // namespace cte
