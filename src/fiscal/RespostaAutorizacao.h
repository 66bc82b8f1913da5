// What the screens make of an authorisation answer's documents, shared by the NF-e and NFC-e
// transmissions: the document as it stands after the answer, the signed document joined with a
// protocol of denial, and the key a duplicate answer names.
#pragma once

#include <QString>

namespace nfe {
class NotaFiscal;
}

namespace fiscal {

// The authorised document (nfeProc) when the component holds it, else the document's own XML.
QString DocumentoDaNota(nfe::NotaFiscal &nota);
// The signed document with the authority's protocol (`protocoloXml`, a protNFe element) as one
// nfeProc; the signed document alone when there is no protocol or they cannot be joined.
QString DocumentoComProtocolo(nfe::NotaFiscal &nota, const QString &protocoloXml);
// The key the authority holds for the number, as a 539 answer names it ("[chNFe:...]"); empty
// when the reason names none.
QString ChaveDaResposta(const QString &motivo);

} // namespace fiscal
