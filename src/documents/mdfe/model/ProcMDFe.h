// TProcMDFe: the authorisation protocol of one MDF-e and the builder of its authorised-document
// file (mdfeProc: the signed MDFe followed by its protMDFe), on the wrapper every kind shares.
#pragma once

#include "documents/dfe/ProcDFe.h"

#include <QString>

namespace mdfe {

// The shared wrapper's fields stand for the manifest's: PathDFe is the manifest file, chDFe its
// key, XML_DFe and XML_prot the two parts. The authority's message goes in infFisco after infProt,
// only when it has a code above 0 or a text; every value written is escaped. GerarXML is true only
// when a wrapper was written; a found protocol takes back only the other protocols' alerts.
class TProcMDFe : public dfe::TProcDFe {
public:
    // The layout version written on protMDFe and mdfeProc.
    explicit TProcMDFe(const QString &Versao = QStringLiteral("3.00"));
};

} // namespace mdfe
