// XSD enumeration reader for the fiscal tests, on libxml2; schema validation is the programs' own.
#include "EsquemasFiscais.h"

#include "platform/security/SchemaValidator.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace esquemas {

namespace {

// Answers two questions about the published XSDs: which facet values they allow for selected
// elements, and whether an XML text is valid against one of them. For the first, a folder's
// schemas are parsed into memory together and searched with XPath, first inside each selected
// element and then in the named type it refers to. The public readers differ only in the facet
// they ask for and in how they drop duplicates. Validation goes to the platform's validator, and
// the text is kept afterwards because its folder depends on the outcome.
struct Documento {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc{nullptr, xmlFreeDoc};
};

// Content of each node the expression selects, relative to `contexto` when one is given. An
// expression that fails to evaluate or selects no nodes gives an empty list.
QStringList avaliar(xmlDoc *doc, xmlNode *contexto, const QString &expr)
{
    QStringList out;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc), xmlXPathFreeContext);
    // XPath 1.0 matches unprefixed names only outside a namespace, so the prefix must be bound
    // here. It is bound by URI, so a schema that itself writes another prefix still matches.
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "xs", BAD_CAST "http://www.w3.org/2001/XMLSchema");
    if (contexto)
        ctx->node = contexto;
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> res(
        xmlXPathEvalExpression(BAD_CAST expr.toUtf8().constData(), ctx.get()), xmlXPathFreeObject);
    if (!res || !res->nodesetval)
        return out;
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
        // libxml2 hands over an allocated copy, which must be freed after QString has taken its
        // own.
        xmlChar *v = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
        out << QString::fromUtf8(reinterpret_cast<const char *>(v));
        xmlFree(v);
    }
    return out;
}

// The nodes returned still belong to `doc` and are valid only while it lives.
QList<xmlNode *> nos(xmlDoc *doc, const QString &expr)
{
    QList<xmlNode *> out;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc), xmlXPathFreeContext);
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "xs", BAD_CAST "http://www.w3.org/2001/XMLSchema");
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> res(
        xmlXPathEvalExpression(BAD_CAST expr.toUtf8().constData(), ctx.get()), xmlXPathFreeObject);
    if (res && res->nodesetval)
        for (int i = 0; i < res->nodesetval->nodeNr; ++i)
            out << res->nodesetval->nodeTab[i];
    return out;
}

} // namespace

QString raizRepositorio()
{
    return qEnvironmentVariable("RIDA_SOURCE_DIR", QStringLiteral(RIDA_SOURCE_DIR_PADRAO));
}

QString pastaEsquemas()
{
    return QDir(raizRepositorio() + "/schemas").absolutePath();
}

QString pastaExemplos()
{
    return QDir(raizRepositorio() + "/tests/data/fiscal-samples").absolutePath();
}

namespace {

// The values of `faceta` (enumeration or pattern) of the selected elements, own or of their named type.
QStringList facetas(const QString &subpasta, const QString &xpathElementos, const QString &faceta)
{
    // Holds the parsed files until the search ends, since the node pointers point into them.
    // Loading comes first because an element's type may be declared in another file.
    std::vector<Documento> docs;
    QDirIterator it(pastaEsquemas() + '/' + subpasta, {QStringLiteral("*.xsd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        Documento d;
        d.doc.reset(xmlReadFile(it.next().toLocal8Bit().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING));
        if (d.doc)
            docs.push_back(std::move(d));
    }
    // Named simple types of every file, so an element's type="TAmb" finds its values.
    auto valoresDoTipo = [&](QString tipo) {
        // Drops a namespace prefix: "ns:TAmb" gives "TAmb", and with no colon indexOf gives -1, so
        // the cut starts at 0.
        tipo = tipo.mid(tipo.indexOf(':') + 1);
        QStringList valores;
        for (const Documento &d : docs)
            valores += avaliar(d.doc.get(), nullptr,
                               QStringLiteral("//xs:simpleType[@name='%1']//xs:%2/@value").arg(tipo, faceta));
        return valores;
    };
    QStringList out;
    for (const Documento &d : docs) {
        for (xmlNode *el : nos(d.doc.get(), xpathElementos)) {
            out += avaliar(d.doc.get(), el, QStringLiteral("./xs:simpleType//xs:%1/@value").arg(faceta));
            // Null when the element has no type attribute, as with an inline type.
            xmlChar *tipo = xmlGetProp(el, BAD_CAST "type");
            if (tipo) {
                out += valoresDoTipo(QString::fromUtf8(reinterpret_cast<const char *>(tipo)));
                xmlFree(tipo);
            }
        }
    }
    return out;
}

} // namespace

QSet<QString> enumeracoes(const QString &subpasta, const QString &xpathElementos)
{
    const QStringList valores = facetas(subpasta, xpathElementos, QStringLiteral("enumeration"));
    return QSet<QString>(valores.begin(), valores.end());
}

QStringList padroes(const QString &subpasta, const QString &xpathElementos)
{
    QStringList valores = facetas(subpasta, xpathElementos, QStringLiteral("pattern"));
    valores.removeDuplicates();
    return valores;
}

namespace {

// Kept under ARTIFACTS_DIR in a folder named after the schema's document ("nfe", "procNFe",
// "xmldsig-core-schema"); one that the schema refuses goes under "invalid/".
void guardar(const QByteArray &xml, const QString &arquivoXsd, bool valido)
{
    // completeBaseName cuts only the last suffix, so "nfe_v4.00.xsd" gives "nfe_v4.00" and then
    // "nfe".
    const QString tipo = QFileInfo(arquivoXsd).completeBaseName().section(u'_', 0, 0);
    const QString pasta = valido ? tipo : QStringLiteral("invalid/") + tipo;
    testsupport::guardaArtefato(pasta + u'/' + testsupport::nomeDoCaso() + QStringLiteral(".xml"), xml);
}

} // namespace

QStringList validar(const QByteArray &xml, const QString &arquivoXsd)
{
    const QStringList erros = security::schemaErrors(xml, arquivoXsd);
    guardar(xml, arquivoXsd, erros.isEmpty());
    return erros;
}

} // namespace esquemas
