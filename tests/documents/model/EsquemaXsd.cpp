// The XSD oracle of the field tables, on libxml2's tree and XSD regular expressions.
#include "EsquemaXsd.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlregexp.h>

#include <stdexcept>

namespace esquemas {

namespace {

const char *const kXs = "http://www.w3.org/2001/XMLSchema";

// Compares the namespace and not the prefix, so xs: and xsd: schemas are treated alike. Null is
// accepted and gives false.
bool ehXs(const xmlNode *n, const char *nome)
{
    return n && n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST kXs) &&
           xmlStrEqual(n->name, BAD_CAST nome);
}

QString atributo(const xmlNode *n, const char *nome)
{
    // xmlGetProp returns a copy that the caller must free. A missing attribute and an empty one
    // both end as an empty text.
    xmlChar *v = xmlGetProp(n, BAD_CAST nome);
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

// A type name without its namespace prefix ("nfe:TString" is TString).
QString semPrefixo(const QString &nome)
{
    const qsizetype p = nome.indexOf(u':');
    return p < 0 ? nome : nome.mid(p + 1);
}

bool tipoEmbutido(const QString &nome)
{
    // Decided by the literal prefix, without resolving the namespace: a schema binding another
    // prefix to XML Schema would not be recognised here.
    return nome.startsWith(QStringLiteral("xs:")) || nome.startsWith(QStringLiteral("xsd:"));
}

int ocorrencia(const xmlNode *n, const char *nome)
{
    const QString v = atributo(n, nome);
    // A missing minOccurs or maxOccurs means 1 in XSD. "unbounded" becomes -1, which can't collide
    // with a real count.
    if (v.isEmpty())
        return 1;
    return v == QStringLiteral("unbounded") ? -1 : v.toInt();
}

template <class F>
void filhos(xmlNode *n, F &&f)
{
    // A null node simply has no children, so callers can pass the result of a failed lookup. The
    // walk can't be stopped from inside f.
    for (xmlNode *c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            f(c);
}

// Looks for `nome` among the element declarations of a content model, counting declarations in
// document order; a choice or an optional particle on the way makes the element optional there.
bool procurar(xmlNode *modelo, const QString &nome, bool opcional, ElementoXsd &achado, int &ordem)
{
    bool ok = false;
    // Since the walk can't be broken off, ok makes the remaining siblings pass untouched;
    // otherwise ordem would go on counting and a later match could replace the first.
    filhos(modelo, [&](xmlNode *c) {
        if (ok)
            return;
        if (ehXs(c, "element")) {
            // Counted before the comparison, so the first declaration has order 1. The search
            // doesn't enter an element's own type, so a nested element of the same name is neither
            // found nor counted.
            ++ordem;
            if (atributo(c, "name") == nome) {
                achado = {c, ocorrencia(c, "minOccurs"), ocorrencia(c, "maxOccurs"), opcional, ordem};
                ok = true;
            }
        } else if (ehXs(c, "sequence") || ehXs(c, "all")) {
            // Optionality is inherited downwards: once an enclosing particle has minOccurs 0,
            // everything inside stays optional.
            ok = procurar(c, nome, opcional || ocorrencia(c, "minOccurs") == 0, achado, ordem);
        } else if (ehXs(c, "choice")) {
            // Any branch of a choice may be the one not taken, so its elements are optional
            // whatever their own minOccurs says.
            ok = procurar(c, nome, true, achado, ordem);
        } else if (ehXs(c, "complexContent") || ehXs(c, "extension") || ehXs(c, "restriction")) {
            ok = procurar(c, nome, opcional, achado, ordem);
        }
    });
    return ok;
}

} // namespace

EsquemaXsd::EsquemaXsd(const QStringList &arquivos)
{
    for (const QString &arquivo : arquivos) {
        xmlDoc *doc = xmlReadFile(arquivo.toUtf8().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (!doc)
            throw std::runtime_error("esquema ilegível: " + arquivo.toStdString());
        // The documents are kept until the destructor because the maps below store plain pointers
        // into their trees.
        m_docs << doc;
        // Only declarations directly under the root are registered, and include or import isn't
        // followed, so the caller must list every file whose types are needed.
        filhos(xmlDocGetRootElement(doc), [&](xmlNode *c) {
            const QString nome = atributo(c, "name");
            if (ehXs(c, "element"))
                m_elementos.insert(nome, c);
            else if (ehXs(c, "complexType"))
                m_complexos.insert(nome, c);
            else if (ehXs(c, "simpleType"))
                m_simples.insert(nome, c);
        });
    }
}

EsquemaXsd::~EsquemaXsd()
{
    // The cache may hold null for a pattern that didn't compile.
    for (xmlRegexp *r : std::as_const(m_regex))
        if (r)
            xmlRegFreeRegexp(r);
    for (xmlDoc *d : std::as_const(m_docs))
        xmlFreeDoc(d);
}

xmlNode *EsquemaXsd::tipoComplexo(xmlNode *elemento) const
{
    const QString tipo = atributo(elemento, "type");
    // A built-in type has no content model, so it gives null, as does a name not found among the
    // complex types.
    if (!tipo.isEmpty())
        return tipoEmbutido(tipo) ? nullptr : m_complexos.value(semPrefixo(tipo));
    // Without a type attribute the type may be declared inside the element itself.
    xmlNode *achado = nullptr;
    filhos(elemento, [&](xmlNode *c) {
        if (ehXs(c, "complexType"))
            achado = c;
    });
    return achado;
}

// Resolves a path such as "a/b": "a" must be a global element, and each further step is looked up
// in the content of the one before. An unknown step or one without a complex type ends the loop
// with null.
xmlNode *EsquemaXsd::grupo(const QString &caminho) const
{
    const QStringList passos = caminho.split(u'/');
    xmlNode *el = m_elementos.value(passos.first());
    xmlNode *g = el ? tipoComplexo(el) : nullptr;
    for (qsizetype i = 1; g && i < passos.size(); ++i) {
        const std::optional<ElementoXsd> e = elemento(g, passos[i]);
        g = e ? tipoComplexo(e->no) : nullptr;
    }
    return g;
}

std::optional<ElementoXsd> EsquemaXsd::elemento(xmlNode *grupo, const QString &nome) const
{
    ElementoXsd achado;
    int ordem = 0;
    if (grupo && procurar(grupo, nome, false, achado, ordem))
        return achado;
    return std::nullopt;
}

void EsquemaXsd::juntarFacetas(xmlNode *tipoSimples, Facetas &f, int profundidade) const
{
    // The limit of 16 levels stops types that refer to each other in a circle.
    if (!tipoSimples || profundidade > 16)
        return;
    filhos(tipoSimples, [&](xmlNode *r) {
        if (!ehXs(r, "restriction"))
            return;
        // The base type is gathered first, so that the lengths of the derived type overwrite the
        // inherited ones.
        const QString base = atributo(r, "base");
        if (!base.isEmpty() && !tipoEmbutido(base))
            juntarFacetas(m_simples.value(semPrefixo(base)), f, profundidade + 1);
        QStringList padroes;
        filhos(r, [&](xmlNode *faceta) {
            const QString v = atributo(faceta, "value");
            if (ehXs(faceta, "pattern"))
                padroes << v;
            else if (ehXs(faceta, "enumeration"))
                f.enumeracao << v;
            else if (ehXs(faceta, "length"))
                f.minimo = f.maximo = v.toInt();
            else if (ehXs(faceta, "minLength"))
                f.minimo = v.toInt();
            else if (ehXs(faceta, "maxLength"))
                f.maximo = v.toInt();
            else if (ehXs(faceta, "simpleType"))
                juntarFacetas(faceta, f, profundidade + 1);
        });
        // Patterns of one restriction are alternatives, so they are stored as one group; aceita
        // requires a match in each group, which is how a derived type narrows its base.
        if (!padroes.isEmpty())
            f.padroes << padroes;
    });
}

Facetas EsquemaXsd::facetas(const ElementoXsd &elemento) const
{
    Facetas f;
    const QString tipo = atributo(elemento.no, "type");
    if (!tipo.isEmpty()) {
        // A named type counts as simple if it is built in or registered as such; built-in types
        // contribute no facets.
        f.simples = tipoEmbutido(tipo) || m_simples.contains(semPrefixo(tipo));
        if (!tipoEmbutido(tipo))
            juntarFacetas(m_simples.value(semPrefixo(tipo)), f, 0);
        return f;
    }
    filhos(elemento.no, [&](xmlNode *c) {
        if (ehXs(c, "simpleType")) {
            f.simples = true;
            juntarFacetas(c, f, 0);
        }
    });
    return f;
}

xmlRegexp *EsquemaXsd::regex(const QString &padrao) const
{
    auto it = m_regex.find(padrao);
    // Each pattern is compiled once. A failed compilation is cached as null too, and the caller
    // has to check for it.
    if (it == m_regex.end())
        it = m_regex.insert(padrao, xmlRegexpCompile(BAD_CAST padrao.toUtf8().constData()));
    return it.value();
}

bool EsquemaXsd::aceita(const Facetas &facetas, const QString &valor) const
{
    const qsizetype n = valor.size();
    // A negative bound means that the facet wasn't given.
    if ((facetas.minimo >= 0 && n < facetas.minimo) || (facetas.maximo >= 0 && n > facetas.maximo))
        return false;
    if (!facetas.enumeracao.isEmpty() && !facetas.enumeracao.contains(valor))
        return false;
    const QByteArray utf8 = valor.toUtf8();
    for (const QStringList &passo : facetas.padroes) {
        bool algum = false;
        for (const QString &p : passo) {
            xmlRegexp *r = regex(p);
            // Thrown instead of counted as a mismatch, since otherwise an unsupported pattern
            // would look like a refused value.
            if (!r)
                throw std::runtime_error("padrão que a biblioteca não compila: " + p.toStdString());
            // xmlRegexpExec gives 1 for a match, 0 for none and a negative value on error, so
            // comparing with 1 keeps errors from passing as matches.
            if (xmlRegexpExec(r, BAD_CAST utf8.constData()) == 1) {
                algum = true;
                break;
            }
        }
        if (!algum)
            return false;
    }
    return true;
}

} // namespace esquemas
