// TRetEventoNFe: the reader of the tax authority's answer to an event batch (retEnvEvento), which
// also reads an event back from an event file (evento), a batch message (envEvento) or an
// authorised-event file (procEventoNFe).
#pragma once

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/model/RetEvento.h"
#include "documents/dfe/Signature.h"
#include "documents/nfe/EventoNFe.h"

#include <QString>

namespace nfe {

class TRetEventoNFe {
public:
    // Input: the XML text to read.
    QString XmlRetorno;
    QString versao;
    qint64 idLote = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cOrgao = 0;
    // 128: the batch was processed.
    int cStat = 0;
    QString xMotivo;
    // The answers, in document order; a second read appends to them.
    docfiscal::TRetInfEventoCollection retEvento;
    // The event, when the text holds one.
    TInfEvento InfEvento;
    // The signature at the root of the text, when there is one.
    dfe::TSignature signature;
    // The event's text as kept by an owner (the protocol-query answer); LerXml leaves it alone.
    QString XML;

    // False for an empty text or one that cannot be read (what was read until then stays);
    // never throws.
    bool LerXml();
};

// The code of the node's tpAmb child; an unknown code gives production, the converter's first value.
dfe::TpcnTipoAmbiente LerTipoAmbiente(const dfe::TDAZuXmlNode *pai);

} // namespace nfe
