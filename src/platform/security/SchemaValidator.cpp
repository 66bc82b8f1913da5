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

namespace security {

namespace {

using SchemaPtr = std::shared_ptr<xmlSchema>;

// libxml2's own words, with the line of the document (or schema) they are about.
void collectError(void *errors, xmlErrorPtr error)
{
    if (error && error->message)
        static_cast<QStringList *>(errors)->append(
            QStringLiteral("%1 (linha %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line));
}

// Schemas reach their includes and imports through files of their folder only.
void refuseNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

SchemaPtr parseSchema(const QString &path, QStringList &errors)
{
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
    std::lock_guard lock(mutex);
    if (const auto found = schemas.constFind(path); found != schemas.constEnd())
        return found.value();
    SchemaPtr schema = parseSchema(path, errors);
    if (schema)
        schemas.insert(path, schema);
    return schema;
}

} // namespace

QString schemaPath(const QString &schema)
{
    return QDir::isAbsolutePath(schema) ? QDir::cleanPath(schema)
                                        : QDir::cleanPath(base::schemasFolder() + u'/' + schema);
}

QStringList schemaErrors(const QByteArray &xml, const QString &schema)
{
    refuseNetwork();
    const QString path = schemaPath(schema);
    if (!QFileInfo::exists(path))
        return {QStringLiteral("Arquivo de esquema não encontrado: ") + QDir::toNativeSeparators(path)};
    QStringList errors;
    const SchemaPtr parsed = cachedSchema(path, errors);
    if (!parsed)
        return QStringList{QStringLiteral("Esquema inválido: ") + QDir::toNativeSeparators(path)} + errors;

    QString parseError;
    const XmlDocPtr doc = parseXml(xml, &parseError);
    if (!doc)
        return {parseError};
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> ctxt(xmlSchemaNewValidCtxt(parsed.get()),
                                                                               xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(ctxt.get(), collectError, &errors);
    if (xmlSchemaValidateDoc(ctxt.get(), doc.get()) != 0 && errors.isEmpty())
        errors << QStringLiteral("Documento não confere com o esquema ") + QFileInfo(path).fileName();
    return errors;
}

void validateXml(const QByteArray &xml, const QString &schema)
{
    const QStringList errors = schemaErrors(xml, schema);
    if (!errors.isEmpty())
        throw base::Error(errors.join(u'\n'));
}

} // namespace security
