// XSD enumeration reader for the fiscal tests, on libxml2; schema validation is the programs' own.
#include "support/esquemas/EsquemasFiscais.h"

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

// Parses .xsd files with libxml2 and answers from their trees which values, patterns and optional
// elements they declare, and passes XML texts to the programs' validator. Value lookups load a
// whole folder on each call, run XPath over the trees and follow type names across files.
// Declaracoes instead keeps its trees for its lifetime and walks them by hand, one path step at a
// time, remembering each answer. Throughout, the document owns its nodes, so a node pointer is
// good only while its Documento lives.
struct Documento {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc{nullptr, xmlFreeDoc};
};

// Gives the text of each node that `expr` selects. With `contexto`, a relative expression such as
// "./xs:simpleType" starts at that node; with null it is meant for expressions from the document's
// root, starting with "//".
QStringList avaliar(xmlDoc *doc, xmlNode *contexto, const QString &expr)
{
    QStringList out;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc), xmlXPathFreeContext);
    // XPath knows no prefixes from the document by itself; without this registration an expression
    // using "xs:" fails to evaluate.
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "xs", BAD_CAST "http://www.w3.org/2001/XMLSchema");
    if (contexto)
        ctx->node = contexto;
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> res(
        xmlXPathEvalExpression(BAD_CAST expr.toUtf8().constData(), ctx.get()), xmlXPathFreeObject);
    // A failed expression and one that selects nothing both end as an empty list, so a mistyped
    // XPath looks like a schema without values.
    if (!res || !res->nodesetval)
        return out;
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
        // libxml2 returns an allocated copy here; fromUtf8 copies it again, so it can be freed at
        // once.
        xmlChar *v = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
        out << QString::fromUtf8(reinterpret_cast<const char *>(v));
        xmlFree(v);
    }
    return out;
}

// The pointers returned still belong to `doc`. Freeing the XPath result releases its list of
// nodes, not the nodes themselves.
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
    // All files are loaded before any lookup, because an element in one file may name a type
    // declared in another, and the nodes found below point into these trees.
    std::vector<Documento> docs;
    QDirIterator it(pastaEsquemas() + '/' + subpasta, {QStringLiteral("*.xsd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        Documento d;
        // XML_PARSE_NONET keeps libxml2 from fetching anything over the network. A file that
        // cannot be parsed gives null and is left out.
        d.doc.reset(xmlReadFile(it.next().toLocal8Bit().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING));
        if (d.doc)
            docs.push_back(std::move(d));
    }
    // Named simple types of every file, so an element's type="TAmb" finds its values.
    auto valoresDoTipo = [&](QString tipo) {
        // Drops the namespace prefix: "nfe:TAmb" becomes "TAmb". Without a colon indexOf gives -1,
        // so mid(0) keeps the whole name.
        tipo = tipo.mid(tipo.indexOf(':') + 1);
        QStringList valores;
        // A name declared in several files collects the values of each, so repeats are possible;
        // the callers remove them. A built-in such as xs:string matches no declaration and adds
        // nothing.
        for (const Documento &d : docs)
            valores += avaliar(d.doc.get(), nullptr,
                               QStringLiteral("//xs:simpleType[@name='%1']//xs:%2/@value").arg(tipo, faceta));
        return valores;
    };
    QStringList out;
    for (const Documento &d : docs) {
        for (xmlNode *el : nos(d.doc.get(), xpathElementos)) {
            out += avaliar(d.doc.get(), el, QStringLiteral("./xs:simpleType//xs:%1/@value").arg(faceta));
            xmlChar *tipo = xmlGetProp(el, BAD_CAST "type");
            if (tipo) {
                out += valoresDoTipo(QString::fromUtf8(reinterpret_cast<const char *>(tipo)));
                xmlFree(tipo);
            }
            // An inline type that only narrows a named one (<xs:restriction base="TDocAssoc"/>).
            for (const QString &base : avaliar(d.doc.get(), el, QStringLiteral("./xs:simpleType/xs:restriction/@base")))
                out += valoresDoTipo(base);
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
    // Unlike the set of enumeracoes, the list keeps the order in which the patterns were first
    // found.
    valores.removeDuplicates();
    return valores;
}

namespace {

// Kept under ARTIFACTS_DIR in a folder named after the schema's document ("nfe", "procNFe",
// "xmldsig-core-schema"); one that the schema refuses goes under "invalid/".
void guardar(const QByteArray &xml, const QString &arquivoXsd, bool valido)
{
    // "nfe_v4.00.xsd" loses its suffix to become "nfe_v4.00", and the part before the first
    // underscore is "nfe".
    const QString tipo = QFileInfo(arquivoXsd).completeBaseName().section(u'_', 0, 0);
    const QString pasta = valido ? tipo : QStringLiteral("invalid/") + tipo;
    testsupport::guardaArtefato(pasta + u'/' + testsupport::nomeDoCaso() + QStringLiteral(".xml"), xml);
}

} // namespace

QStringList validar(const QByteArray &xml, const QString &arquivoXsd)
{
    const QStringList erros = security::schemaErrors(xml, arquivoXsd);
    // Kept after validation because the result chooses the folder, and before returning so that a
    // refused text is there to look at when the test fails.
    guardar(xml, arquivoXsd, erros.isEmpty());
    return erros;
}

QStringList Validador::erros(const QByteArray &xml) const
{
    return security::schemaErrors(xml, m_arquivo);
}

namespace {

// The node type is checked first because blanks and comments between declarations are nodes too.
// Only the local name is compared, not the namespace.
bool ehXs(const xmlNode *no, const char *nome)
{
    return no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, BAD_CAST nome) == 0;
}

// A missing attribute and an empty one both compare equal to "".
QString atributo(const xmlNode *no, const char *nome)
{
    xmlChar *v = xmlGetProp(no, BAD_CAST nome);
    const QString texto = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    xmlFree(v);
    return texto;
}

// The declaration of the child element `nome` in a content model: through sequences, choices and
// type derivations, never into another element's own declaration.
const xmlNode *filhoDeclarado(const xmlNode *conteudo, const QString &nome)
{
    for (const xmlNode *no = conteudo->children; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE || ehXs(no, "annotation") || ehXs(no, "attribute"))
            continue;
        // An element with another name is passed over without descending, so a grandchild of the
        // same name is not mistaken for a child.
        if (ehXs(no, "element")) {
            if (atributo(no, "name") == nome)
                return no;
            continue;
        }
        // Anything else is a container, such as a sequence, choice or extension, and is searched
        // in depth; the first match in document order wins.
        if (const xmlNode *achado = filhoDeclarado(no, nome))
            return achado;
    }
    return nullptr;
}

} // namespace

struct Declaracoes::Dados {
    // Owns the nodes that the three maps below point to.
    std::vector<Documento> docs;
    QHash<QString, const xmlNode *> tipos;  // named complex types
    QHash<QString, const xmlNode *> raizes; // global elements
    // Answers by path joined with "/", null included for paths not found. Lookups write here even
    // through const methods, so threads sharing one object need a lock.
    mutable QHash<QString, const xmlNode *> lembradas;
};

Declaracoes::Declaracoes(const QStringList &arquivosXsd) : m_dados(std::make_unique<Dados>())
{
    for (const QString &arquivo : arquivosXsd) {
        Documento d;
        d.doc.reset(xmlReadFile(arquivo.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING));
        if (!d.doc)
            continue;
        // Only direct children of the root are global declarations; inline types are reached later
        // through their element. Includes are not followed, so the caller must list the files that
        // declare the types. A name repeated in a later file replaces the earlier one.
        for (const xmlNode *no = xmlDocGetRootElement(d.doc.get())->children; no; no = no->next) {
            if (ehXs(no, "complexType"))
                m_dados->tipos.insert(atributo(no, "name"), no);
            else if (ehXs(no, "element"))
                m_dados->raizes.insert(atributo(no, "name"), no);
        }
        // Moving the unique_ptr leaves the tree where it is, so the pointers just stored stay
        // valid.
        m_dados->docs.push_back(std::move(d));
    }
}

// Defined here because destroying the unique_ptr needs the complete Dados, which the header only
// declares.
Declaracoes::~Declaracoes() = default;

// Resolves the parent first, by recursion: A/B/C asks for A/B, which asks for the global element
// A. Each prefix is remembered, so siblings share the work.
const xmlNode *Declaracoes::declaracao(const QStringList &caminho) const
{
    if (caminho.isEmpty())
        return nullptr;
    const QString chave = caminho.join(u'/');
    const auto lembrada = m_dados->lembradas.constFind(chave);
    if (lembrada != m_dados->lembradas.constEnd())
        return *lembrada;
    const xmlNode *decl = nullptr;
    if (caminho.size() == 1) {
        decl = m_dados->raizes.value(caminho.first());
    } else if (const xmlNode *pai = declaracao(caminho.mid(0, caminho.size() - 1))) {
        // The parent's content: its named type, else its own inline type.
        const QString tipo = atributo(pai, "type").section(u':', -1);
        // An element without a type attribute looks up "" and finds nothing, which lets the loop
        // below take its inline complexType.
        const xmlNode *conteudo = m_dados->tipos.value(tipo);
        for (const xmlNode *no = pai->children; !conteudo && no; no = no->next)
            if (ehXs(no, "complexType"))
                conteudo = no;
        if (conteudo)
            decl = filhoDeclarado(conteudo, caminho.last());
    }
    m_dados->lembradas.insert(chave, decl);
    return decl;
}

bool Declaracoes::opcional(const QStringList &caminho) const
{
    const xmlNode *decl = declaracao(caminho);
    // Looks at the element's own minOccurs alone: an optional sequence or choice around it does
    // not count. A missing attribute means 1 in XSD, so the element is required.
    return decl && atributo(decl, "minOccurs") == u"0";
}

} // namespace esquemas
