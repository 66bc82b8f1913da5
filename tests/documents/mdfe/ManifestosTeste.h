// Manifests built from the tests' data, one per modal, shared by the writer's and the reader's
// tests: the reader's round trips start from what the writer's tests write.
#pragma once

#include "documents/mdfe/model/MDFe.h"

#include <QByteArray>
#include <QString>

namespace manifestos {

extern const QString kCNPJEmitente;

// A manifest's common part: issuer, route, one unloading municipality, totals.
void manifestoBase(mdfe::TMDFe &m, mdfe::TModalMDFe modal, double versao = 3);
void insuranceAndProduct(mdfe::TMDFe &m);
void vehicle(mdfe::TMDFe &m, int reboques, int condutores);
// The road manifest: the freight agency group with CIOT, toll vouchers, contracting parties and
// payments, two trailers and two drivers.
void road(mdfe::TMDFe &m);
void air(mdfe::TMDFe &m);
void waterway(mdfe::TMDFe &m);
void rail(mdfe::TMDFe &m);

// The technical responsible's security code the tests write with.
extern const int kIdCSRT;
extern const QString kCSRT;
// Written with that code, signed with the certificate `pfx`, the signature's values put in the
// model and written again by the writer: the signed text (empty when the writer raised alerts).
QString escreveAssinado(mdfe::TMDFe &m, const QByteArray &pfx, const QString &senha);
// The element `tag` (a modal's group) as a document of its own, in the manifest's namespace.
QByteArray fragmento(const QString &xml, const QString &tag);
// xmlsec1 --verify of a signed manifest (by infMDFe's Id) against the tests' authority, the file
// kept in `pasta`: its exit code, and what it said in `saida`.
int verificaComXmlsec(const QByteArray &xml, const QString &pasta, QString &saida);

} // namespace manifestos
