// XSD validation of fiscal documents against the tax authorities' schemas shipped with the
// programs (base::schemasFolder()), on libxml2.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

} // namespace security
