// TRetEventoCTe: the reader of what concerns a CT-e event after it was sent: the authority's
// answer (retEventoCTe), the processed event (procEventoCTe) or a signed event alone (eventoCTe).
#pragma once

#include "documents/cte/events/EventoCTe.h"

namespace cte {

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TDAZuObjectList<TRetInfEventoCollectionItem>;

class TRetEventoCTe {
public:
    qint64 idLote = 0;
    // The versao attribute of a procEventoCTe.
    QString versao;
    // The last answer item's values.
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    // One item per answer infEvento, in document order.
    TRetInfEventoCollection retEvento;
    // The event's own infEvento and its signature.
    TInfEvento InfEvento;
    dfe::TSignature signature;
    // Kept by an owner (the protocol-query answer); LerXml leaves it alone.
    QString XML;
    // Input: the text to read.
    QString XmlRetorno;

    // Reads XmlRetorno anew (the lists and the event are emptied first). False for an empty text,
    // one that is not XML or a procEventoCTe without its event (what was read until then stays);
    // a root of any other name reads nothing and gives true. Never throws.
    bool LerXml();
};

// The code of the node's tpAmb child; an unknown code gives production, the converter's first value.
dfe::TpcnTipoAmbiente LerTipoAmbiente(const dfe::TDAZuXmlNode *pai);

} // namespace cte
