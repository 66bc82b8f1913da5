// The signature of a document checked by xmlsec1, the reference tool outside the programs'
// own signing layer, against the tests' certificate authority.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// xmlsec1's exit code for the first signature of `xml`, whose reference names the Id attribute of
// the element `elementoId` (infCte, infMDFe...); 0 when it verifies. `saida` gets what it printed.
// The document and the authority's certificate are written to a temporary folder of their own.
int verificaComXmlsec(const QByteArray &xml, const QString &elementoId, QString &saida);

} // namespace testsupport
