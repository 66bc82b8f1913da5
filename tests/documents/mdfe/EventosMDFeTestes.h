// What the MDF-e event and query tests share: access keys, a filled event of each type, signing
// with the tests' certificate, the schema checks of a message and its detail, and the signature check.
#pragma once

#include "documents/mdfe/events/EventoMDFe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace eventosmdfe {

inline const QString kCNPJ = QStringLiteral("78393592000146");
inline const QString kCPF = QStringLiteral("11144477735");
// The published MDF-e schemas of the current layout.
QString esquema(const QString &nome);

// A valid MDF-e key (model 58) of state cUF issued by `documento` (a CPF goes in with three zeros).
QString chave(int serie = 1, int numero = 1234, const QString &documento = kCNPJ, int cUF = 35);

// One event of the type, with every field its detail needs filled with values the schemas accept.
void preencheEvento(mdfe::TInfEvento &evento, dfe::TpcnTpEvento tipo);

// The text signed on infEvento with an A1 certificate of the tests' authority for kCNPJ.
QString assina(const QString &xml);
// The errors of xmlsec1 --verify on the signed text, with the tests' authority trusted; empty when
// the signature holds.
QString verificaAssinatura(const QString &assinado);

// The schema errors of the whole message (kept under ARTIFACTS_DIR) and of its detail group
// against the type's detail schema.
QStringList erros(const QString &xml, const QString &arquivoXsd);
QStringList errosDetalhe(const QString &xml, const QString &arquivoXsd);
// The detail schema of a type ("evCancMDFe_v3.00.xsd").
QString esquemaDetalhe(dfe::TpcnTpEvento tipo);

// The text of a published sample under fiscal-samples/mdfe (sub-folders allowed).
QString amostra(const QString &nome);
// The text between <tag> and </tag> (the first), or empty.
QString campo(const QString &xml, const QString &tag);

} // namespace eventosmdfe
