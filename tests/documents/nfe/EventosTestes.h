// What the NF-e event tests share: access keys, one filled event of each kind, placeholder
// signature values and the schema checks of a batch.
#pragma once

#include "documents/nfe/EventoNFe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace eventostestes {

// The published CNPJ of the CSRT technical note's example, and a CPF with right check digits.
inline const QString kCNPJ = QStringLiteral("78393592000146");
inline const QString kCPF = QStringLiteral("11144477735");
// The NF-e event schemas as the programs carry them (bin/Schemas).
inline const QString kPastaEsquemas = QStringLiteral(RIDA_BIN_DIR "/Schemas/nfe-pl010/");

// A valid key of state cUF (35, SP) issued by kCNPJ; `documento` replaces the issuer (a CPF goes in
// with three zeros in front, as the key carries it).
QString chave(int modelo = 55, int serie = 1, int numero = 1234, const QString &documento = kCNPJ, int cUF = 35);

// One event of the kind, every field its detail needs filled with values the schemas accept.
void preencheEvento(nfe::TInfEvento &evento, dfe::TpcnTpEvento tipo);
// Signature values of the right forms that sign nothing: the schemas need the block, the tests
// need no certificate.
dfe::TSignature assinaturaFicticia(const QString &id);
// A one-event batch of the kind, written with placeholder signatures.
QString loteAssinado(nfe::TEventoNFe &lote);

// The schema errors of a text against a schema below the NF-e event schemas' folder.
QStringList erros(const QString &xml, const QString &esquema);
// The detEvento element of the text, with its namespace, for the detail schemas.
QByteArray detEvento(const QString &xml);
// The schema errors of the text's detEvento against the kind's detail schema.
QStringList errosDetalhe(const QString &xml, const QString &esquema);
// A file of tests/data/nfe-eventos as text.
QString dado(const QString &nome);

// The keys of the answers under tests/data/nfe-eventos.
inline const QString kChave1 = QStringLiteral("35260178393592000146550010000012341271828180");
inline const QString kChave2 = QStringLiteral("35260178393592000146550010000012351271828188");
inline const QString kChave3 = QStringLiteral("35260178393592000146550010000012361271828185");
inline const QString kChave4 = QStringLiteral("35260178393592000146550010000012371271828182");

// A date-time as its wall-clock text, whatever zone it was read in.
QString relogio(const QDateTime &d);
// Every field of two events that the message carries, with the field's name on a difference
// (the state of a delivery failure only sets the zone of its date-times).
void comparaEventos(const nfe::TInfEvento &esperado, const nfe::TInfEvento &lido);

} // namespace eventostestes
