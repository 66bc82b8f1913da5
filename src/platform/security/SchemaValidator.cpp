// XSD validation on libxml2 with the parsed schemas kept for the life of the process.
#include "platform/security/SchemaValidator.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/XmlParse.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>
#include <vector>

namespace security {

namespace {

using SchemaPtr = std::shared_ptr<xmlSchema>;

// libxml2's own words, with the line of the document (or schema) they are about.
void collectError(void *errors, xmlErrorPtr error)
{
    // The `errors` pointer is the QStringList registered together with this callback. A report
    // without a message adds nothing, so an empty list alone does not prove success.
    if (error && error->message)
        static_cast<QStringList *>(errors)->append(
            QStringLiteral("%1 (linha %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line));
}

// Schemas reach their includes and imports through files of their folder only.
void refuseNetwork()
{
    static std::once_flag once;
    // The entity loader is a setting of the whole process, so it is installed once, however many
    // threads arrive together, and the others wait until it is in place.
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

SchemaPtr parseSchema(const QString &path, QStringList &errors)
{
    // The parser context is needed only during the parse and is freed on every return. The schema
    // outlives it and is freed by xmlSchemaFree when its last SchemaPtr goes.
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> ctxt(
        xmlSchemaNewParserCtxt(QFile::encodeName(path).constData()), xmlSchemaFreeParserCtxt);
    if (!ctxt)
        return {};
    xmlSchemaSetParserStructuredErrors(ctxt.get(), collectError, &errors);
    xmlSchema *schema = xmlSchemaParse(ctxt.get());
    return schema ? SchemaPtr(schema, xmlSchemaFree) : SchemaPtr();
}

// The parsed schema of a file, parsed on first use; a schema is immutable once parsed, so threads
// share it and each validates with a context of its own.
SchemaPtr cachedSchema(const QString &path, QStringList &errors)
{
    static std::mutex mutex;
    static QHash<QString, SchemaPtr> schemas;
    // The lock is held through the parse as well, so two threads asking for the same new schema
    // parse it once; the second waits and finds it in the table.
    std::lock_guard lock(mutex);
    if (const auto found = schemas.constFind(path); found != schemas.constEnd())
        return found.value();
    SchemaPtr schema = parseSchema(path, errors);
    // A failed parse is not kept, so the next call tries again and reports its own errors instead
    // of finding a null schema.
    if (schema)
        schemas.insert(path, schema);
    return schema;
}

// The errors of a parsed document against the schema file at `path`.
QStringList documentErrors(xmlDoc *doc, const QString &path)
{
    // Checked here too because event details arrive straight from detailErrors, without the check
    // in schemaErrors.
    if (!QFileInfo::exists(path))
        return {QStringLiteral("Arquivo de esquema não encontrado: ") + QDir::toNativeSeparators(path)};
    QStringList errors;
    const SchemaPtr parsed = cachedSchema(path, errors);
    if (!parsed)
        return QStringList{QStringLiteral("Esquema inválido: ") + QDir::toNativeSeparators(path)} + errors;
    // Declared after `parsed`, so the context is destroyed before this function lets go of the
    // schema it points to.
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> ctxt(xmlSchemaNewValidCtxt(parsed.get()),
                                                                               xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(ctxt.get(), collectError, &errors);
    // The result is 0 only for a valid document. A failure that left no message still gets one
    // here, since callers read an empty list as valid.
    if (xmlSchemaValidateDoc(ctxt.get(), doc) != 0 && errors.isEmpty())
        errors << QStringLiteral("Documento não confere com o esquema ") + QFileInfo(path).fileName();
    return errors;
}

// libxml2 keeps the prefix apart from the name, so the comparisons here ignore both prefix and
// namespace.
QString localName(const xmlNode *n) { return QString::fromUtf8(reinterpret_cast<const char *>(n->name)); }

// Looks at direct children only and accepts a null parent, which simply has none.
const xmlNode *childElement(const xmlNode *parent, const char *name)
{
    for (const xmlNode *c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && localName(c) == QLatin1String(name))
            return c;
    return nullptr;
}

QString text(const xmlNode *n)
{
    if (!n)
        return {};
    // Joins the text of all descendants into a buffer the caller owns, hence the xmlFree below.
    xmlChar *content = xmlNodeGetContent(n);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
    xmlFree(content);
    return out;
}

QString attribute(const xmlNode *n, const char *name)
{
    xmlChar *value = xmlGetProp(n, reinterpret_cast<const xmlChar *>(name));
    // A missing attribute and an empty one both end up as an empty string, which is what the
    // version fallback in detailErrors tests.
    const QString out = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return out;
}

void collectDetails(const xmlNode *n, std::vector<const xmlNode *> &details)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            // A detEvento is taken whole and not searched further. The pointers stay in document
            // order and belong to the document, which must outlive the list.
            if (localName(n) == u"detEvento")
                details.push_back(n);
            else
                collectDetails(n->children, details);
        }
}

// The errors of one event's detail (`detEvento`): its element copied into a document of its own,
// with the namespaces it used declared on it, against the schema of the event's type.
QStringList detailErrors(const xmlNode *detEvento, const EventDetailSchema &schemaOf)
{
    std::vector<const xmlNode *> elements;
    for (const xmlNode *c = detEvento->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            elements.push_back(c);
    // One child such as evIncDFeMDFe is a wrapper and becomes the detail. With several children,
    // or descEvento alone, the fields sit directly in detEvento, which is then the detail itself.
    const bool wraps = elements.size() == 1 && localName(elements.front()) != u"descEvento";
    const xmlNode *detail = wraps ? elements.front() : detEvento;
    // tpEvento is a sibling of detEvento, so it is looked up from the parent.
    const QString type = text(childElement(detEvento->parent, "tpEvento"));
    QString version = attribute(detEvento, "versaoEvento");
    if (version.isEmpty())
        version = attribute(detEvento, "versao");
    // Calling an empty std::function would throw; here it counts as a type without a schema and
    // gives the error below.
    const QString schema = schemaOf ? schemaOf(type, version, localName(detail)) : QString();
    if (schema.isEmpty())
        return {QStringLiteral("Esquema do detalhe do evento %1 (%2) não foi definido").arg(type, localName(detail))};

    XmlDocPtr doc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), xmlFreeDoc);
    xmlNode *copy = xmlDocCopyNode(const_cast<xmlNode *>(detail), doc.get(), 1);
    if (!copy)
        return {QStringLiteral("Não foi possível ler o detalhe do evento %1").arg(type)};
    // From here the new document owns the copy and frees it with itself.
    xmlDocSetRootElement(doc.get(), copy);
    // A namespace declared on an ancestor, such as the envelope's root, did not come along as a
    // declaration. Without it on the copy, the elements would not match the schema's target
    // namespace.
    xmlReconciliateNs(doc.get(), copy);
    QStringList errors = documentErrors(doc.get(), schemaPath(schema));
    // A batch can hold several events, so each message names the type it came from.
    for (QString &e : errors)
        e = QStringLiteral("Detalhe do evento %1: ").arg(type) + e;
    return errors;
}

} // namespace

QString schemaPath(const QString &schema)
{
    // Both branches are cleaned because the result is the cache key: "a/../b.xsd" and "b.xsd" must
    // find the same parsed schema.
    return QDir::isAbsolutePath(schema) ? QDir::cleanPath(schema)
                                        : QDir::cleanPath(base::schemasFolder() + u'/' + schema);
}

QStringList schemaErrors(const QByteArray &xml, const QString &schema)
{
    // Must come before any schema is parsed. Event details rely on it too, as eventSchemaErrors
    // always passes through here first.
    refuseNetwork();
    const QString path = schemaPath(schema);
    if (!QFileInfo::exists(path))
        return {QStringLiteral("Arquivo de esquema não encontrado: ") + QDir::toNativeSeparators(path)};
    QString parseError;
    const XmlDocPtr doc = parseXml(xml, &parseError);
    if (!doc)
        return {parseError};
    return documentErrors(doc.get(), path);
}

void validateXml(const QByteArray &xml, const QString &schema)
{
    const QStringList errors = schemaErrors(xml, schema);
    if (!errors.isEmpty())
        throw base::Error(errors.join(u'\n'));
}

EventDetailSchema detailSchemaBeside(const QString &envelopeSchema, const QHash<QString, QString> &namedOtherwise)
{
    const QString folder = QFileInfo(envelopeSchema).path();
    // Captured by value, as the function outlives this call. With type 110115 mapped to
    // evInclusaoDFeMDFe and version 3.00, the result is the folder plus
    // "/evInclusaoDFeMDFe_v3.00.xsd"; an unmapped type uses the element's name. A relative folder
    // stays relative until schemaPath resolves it.
    return [folder, namedOtherwise](const QString &type, const QString &version, const QString &element) {
        if (version.isEmpty())
            return QString();
        return folder + u'/' + namedOtherwise.value(type, element) + QStringLiteral("_v") + version + QStringLiteral(".xsd");
    };
}

QStringList eventSchemaErrors(const QByteArray &xml, const QString &envelopeSchema, const EventDetailSchema &detail)
{
    // Details are looked at only inside a valid envelope, so its errors are returned alone.
    QStringList errors = schemaErrors(xml, envelopeSchema);
    if (!errors.isEmpty())
        return errors;
    QString parseError;
    // Parsed a second time because schemaErrors keeps its document to itself; this one must live
    // until the loop below ends.
    const XmlDocPtr doc = parseXml(xml, &parseError);
    if (!doc)
        return {parseError};
    std::vector<const xmlNode *> details;
    collectDetails(xmlDocGetRootElement(doc.get()), details);
    for (const xmlNode *d : details)
        errors += detailErrors(d, detail);
    return errors;
}

} // namespace security
