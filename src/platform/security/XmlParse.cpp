// Safe XML reading shared by the signer and the schema validator.
#include "platform/security/XmlParse.h"

#include <libxml/parser.h>

namespace security {

XmlDocPtr parseXml(const QByteArray &xml, QString *error)
{
    // Deliberately without XML_PARSE_DTDLOAD, XML_PARSE_NOENT and XML_PARSE_XINCLUDE.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // Kept in a variable because the error read below belongs to this context and would be gone
    // with it.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    XmlDocPtr doc(ctxt ? xmlCtxtReadMemory(ctxt.get(), xml.constData(), int(xml.size()), "documento.xml", nullptr,
                                           options)
                       : nullptr,
                  xmlFreeDoc);
    if (!doc && error) {
        // The options only silence printing; the context still records its last error. It may be
        // absent, for instance when no context could be created, and then the message has no
        // detail.
        const xmlError *last = ctxt ? xmlCtxtGetLastError(ctxt.get()) : nullptr;
        *error = last && last->message
                     ? QStringLiteral("XML mal formado: %1 (linha %2)")
                           .arg(QString::fromUtf8(last->message).trimmed())
                           .arg(last->line)
                     : QStringLiteral("XML mal formado");
    }
    return doc;
}

xmlNode *findElementWithId(xmlNode *node, const QString &localName)
{
    // Searches the given node, its following siblings and everything below them; a null node finds
    // nothing.
    const QByteArray name = localName.toUtf8();
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // Only the presence of "Id" counts, so an empty value matches too. The element is tested
        // before its children, so an outer match wins over a nested one.
        if (xmlStrEqual(node->name, reinterpret_cast<const xmlChar *>(name.constData())) &&
            xmlHasProp(node, reinterpret_cast<const xmlChar *>("Id")))
            return node;
        if (xmlNode *inside = findElementWithId(node->children, localName))
            return inside;
    }
    return nullptr;
}

} // namespace security
