// What the tests of the exchange formats (INI text and TXT layout) share: a document that fills
// every group the formats carry, and the element-by-element view of an XML text.
#pragma once

#include "documents/model/NFe.h"

#include <QString>
#include <QStringList>

namespace testenfe {

// A 4.00 sale of three items that fills, between them, every group of the document: referenced
// documents of each kind, pick-up and delivery places, authorised parties, import, export, batch,
// vehicle, medicine, weapon and fuel details, every tax group, transport with trailers, volumes
// and seals, billing, payment with card and change, intermediary, observations, export, purchase,
// sugar cane, technical responsible and the agricultural group.
void preencherNFeCompleta(docfiscal::TNFe &nfe);

// A small 4.00 sale of one item (the writer's usual document).
void preencherNFeSimples(docfiscal::TNFe &nfe);

// Every element of the text in document order as "path=text" (attributes as "path/@name=value"),
// the signature left out; blanks between elements do not count.
QStringList elementosXml(const QString &xml);

// The first lines where two such lists differ, for a failure message.
QString diferencasXml(const QStringList &esperado, const QStringList &obtido);

} // namespace testenfe
