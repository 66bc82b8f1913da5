// TRetEventoMDFe: the reader of the authority's answer to an MDF-e event (retEventoMDFe), which
// also reads the stored forms of an event: the processed event (procEventoMDFe) and the bare
// request (eventoMDFe).
#pragma once

#include "documents/mdfe/events/EventoMDFe.h"

#include <QString>

namespace mdfe {

struct TRetInfEventoCollectionItem {
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TColecaoMDFe<TRetInfEventoCollectionItem>;

class TRetEventoMDFe {
public:
    qint64 idLote = 0;
    // The versao of a procEventoMDFe root.
    QString versao;
    // Of the last answer read.
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    // One item per infEvento of the answer, in document order.
    TRetInfEventoCollection retEvento;
    // The event as requested.
    TInfEvento InfEvento;
    // The signature of a bare eventoMDFe.
    dfe::TSignature signature;
    // Kept by an owner (the protocol-query answer); LerXml leaves it alone.
    QString XML;
    // Input: the text to read.
    QString XmlRetorno;

    // False for an empty text or one that cannot be read (what was read until then stays); a root
    // of any other name reads nothing and is true. Repeated elements are found by local name, so
    // a prefixed answer reads as a plain one. Never throws.
    bool LerXml();
};

} // namespace mdfe
