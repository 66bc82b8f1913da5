// XSD validation of fiscal documents against the tax authorities' schemas shipped with the
// programs (base::schemasFolder()), on libxml2.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace security {

// The schema file: an absolute path as it is, a relative one ("nfe-pl010/nfe_v4.00.xsd")
// below base::schemasFolder().
QString schemaPath(const QString &schema);

// The errors of the document against the schema, as libxml2 words them, each followed by its line
// ("Element '{http://www.portalfiscal.inf.br/nfe}CNPJ': [facet 'pattern'] ... (linha 12)");
// empty when the document is valid. A schema is parsed once per process (its includes and imports
// resolved in its own folder, nothing fetched from the network) and shared by every thread.
// A schema that is missing or unreadable, or a malformed document, gives one error saying so.
QStringList schemaErrors(const QByteArray &xml, const QString &schema);

// The same, throwing base::Error with every error, one per line, when the document is not valid.
void validateXml(const QByteArray &xml, const QString &schema);

// The schema of one event's detail, from the event's type code (tpEvento), the version its
// detEvento carries and the name of the element that holds the detail; an empty name when the
// type has no schema, which fails the event.
using EventDetailSchema = std::function<QString(const QString &type, const QString &version, const QString &element)>;

// The detail schema beside the envelope's, named after the detail element and its version
// ("evPagtoOperMDFe_v3.00.xsd" beside "mdfe/schemas/v3_0/eventoMDFe_v3.00.xsd"), as the MDF-e and
// CT-e events publish theirs; `namedOtherwise` gives, by type code, the name a schema has where
// it is not its element's ("evInclusaoDFeMDFe" for the element evIncDFeMDFe of 110115).
EventDetailSchema detailSchemaBeside(const QString &envelopeSchema, const QHash<QString, QString> &namedOtherwise = {});

// The errors of an event document (a request, a batch, a processed event) as the authority
// checks it: the envelope against its schema, where detEvento is open to any content, and then
// each event's detail against the schema of its type. The detail is the one element detEvento
// wraps (the MDF-e's and CT-e's), or detEvento itself where it holds the fields (the NF-e's),
// validated as a document of its own in its namespace. Empty when all of it is valid.
QStringList eventSchemaErrors(const QByteArray &xml, const QString &envelopeSchema, const EventDetailSchema &detail);

} // namespace security
