// Manifests built from the tests' data, one per modal, shared by the writer's and the reader's
// tests: the reader's round trips start from what the writer's tests write.
#pragma once

#include "documents/dfe/FusoHorario.h"
#include "documents/mdfe/model/MDFe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

// Where two texts first differ, with a little of what surrounds it, for a failure message.
QString diferenca(const QString &a, const QString &b);

// The technical responsible's security code the tests write with.
extern const int kIdCSRT;
extern const QString kCSRT;
// Written with that code, signed with the certificate `pfx`, the signature's values put in the
// model and written again by the writer: the signed text (empty when the writer raised alerts).
QString escreveAssinado(mdfe::TMDFe &m, const QByteArray &pfx, const QString &senha);
// The element `tag` (a modal's group) as a document of its own, in the manifest's namespace.
QByteArray fragmento(const QString &xml, const QString &tag);
// xmlsec1 --verify of the first signature of a file (the manifest's, by infMDFe's Id) against the
// tests' authority, whose certificate is written to `pasta`: its exit code, and what it said in
// `saida`.
int verificaArquivoComXmlsec(const QString &arquivo, const QString &pasta, QString &saida);
// The same for a signed manifest's text, kept in `pasta` for it.
int verificaComXmlsec(const QByteArray &xml, const QString &pasta, QString &saida);

// The tests that write manifests: a folder of their own, the tests' signing certificate, and the
// offsets of the states' own rule whatever the machine's zone.
class TesteManifesto : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    dfe::TTimeZoneConf m_fuso;
    testsupport::TempDir pasta;
    const QString senha = QStringLiteral("senha-do-emitente");
    const QByteArray pfx;

    TesteManifesto();
};

} // namespace manifestos
