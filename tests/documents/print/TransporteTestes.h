// What the transport print tests share: the published CT-e and MDF-e read through their
// components, and a road CT-e, a CT-e OS and a road manifest built here with as many carried
// documents as a test asks for.
#pragma once

#include "documents/cte/component/DAZuCTe.h"
#include "documents/mdfe/component/DAZuMDFe.h"

#include <QString>
#include <QStringList>

namespace transportetestes {

QString amostra(const QString &relativo); // under fiscal-samples
// The published CT-e and manifests (relative names under fiscal-samples).
QStringList amostrasCTe();
QStringList amostrasMDFe();

// An NF-e key of a sender in SP, number `n`.
QString chaveNFe(int n);
// An authorised road CT-e (model 57), homologation off, with `notas` NF-e keys, three value
// components, two quantities, insurance, a vehicle and a driver, and its QR code.
void cteRodoviario(cte::TCTe &c, int notas, int numero = 1001);
// An authorised CT-e OS (model 67): taker, service, vehicle with its TAF, two referenced documents.
void cteOS(cte::TCTe &c);
// An authorised road manifest with `documentos` documents (CT-e and NF-e keys) over two unloading
// municipalities, a trailer, two drivers, insurance and its QR code.
void mdfeRodoviario(mdfe::TMDFe &m, int documentos);

QString chaveCTe(const cte::TCTe &c);
QString chaveMDFe(const mdfe::TMDFe &m);

} // namespace transportetestes
