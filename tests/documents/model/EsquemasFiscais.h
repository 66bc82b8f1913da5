// Reads the official fiscal XSD schemas (the repository's copy under schemas/) so that tests
// compare against what the tax authorities publish.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace esquemas {

// The repository: RIDA_SOURCE_DIR, else the source folder this test was built from.
QString raizRepositorio();
// The folder of the published schemas (RIDA_SOURCE_DIR/schemas).
QString pastaEsquemas();
// The folder of the published example documents.
QString pastaExemplos();
// Every enumeration value allowed for the elements the XPath selects (an expression over xs:element
// nodes, e.g. "//xs:element[@name='tpAmb']") in the .xsd files of `subpasta` and its sub-folders,
// following a named simple type when the element refers to one.
QSet<QString> enumeracoes(const QString &subpasta, const QString &xpathElementos);
// The xs:pattern values of the same elements (for codes the schema constrains only by form).
QStringList padroes(const QString &subpasta, const QString &xpathElementos);
// Validates an XML text against one schema file; the errors, empty when valid. The text is kept
// under ARTIFACTS_DIR as "<schema's document>/<test>.xml", under "invalid/" when it has errors.
QStringList validar(const QByteArray &xml, const QString &arquivoXsd);

} // namespace esquemas
