// How this library reads an XML text: libxml2 with no network, no DTD and no entity expansion,
// so that a document can never make the program fetch or expand anything.
#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace security {

using XmlDocPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The parsed document; on a malformed text, a null pointer and the parser's message with its line.
XmlDocPtr parseXml(const QByteArray &xml, QString *error);

// The first element (document order) with this local name that carries an attribute "Id".
xmlNode *findElementWithId(xmlNode *root, const QString &localName);

} // namespace security
