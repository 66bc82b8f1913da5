// The libxml2 document tree of the newer XML layer.
#include "documents/dfe/DAZuXmlDocument.h"

#include "platform/base/Error.h"
#include "platform/security/XmlParse.h"

#include <libxml/xmlsave.h>

namespace dfe {

namespace {

const xmlChar *x(const QByteArray &b)
{
    return reinterpret_cast<const xmlChar *>(b.constData());
}

QString texto(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// The element as UTF-8 text: no declaration, no indentation, no empty-element tags.
QByteArray salvar(xmlNode *no)
{
    if (!no)
        return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
    xmlSaveTree(ctx, no);
    xmlSaveClose(ctx);
    const QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

} // namespace

TDAZuXmlDocument::TDAZuXmlDocument()
{
    Clear();
}

TDAZuXmlDocument::~TDAZuXmlDocument()
{
    liberar();
}

// Frees the document with the elements made for it that never reached its tree. They are all
// found before any is freed: an element placed under another unplaced one goes with its parent.
void TDAZuXmlDocument::liberar()
{
    if (!m_doc)
        return;
    std::vector<xmlNode *> soltos;
    for (xmlNode *no : m_criados)
        if (!no->parent)
            soltos.push_back(no);
    for (xmlNode *no : soltos)
        xmlFreeNode(no);
    m_criados.clear();
    xmlFreeDoc(m_doc);
    m_doc = nullptr;
}

void TDAZuXmlDocument::Clear()
{
    liberar();
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
}

void TDAZuXmlDocument::CarregarDeTexto(const QByteArray &xml)
{
    QString erro;
    security::XmlDocPtr novo = security::parseXml(xml, &erro);
    if (!novo)
        throw base::Error(erro);
    liberar();
    m_doc = novo.release();
}

TDAZuXmlNode *TDAZuXmlDocument::CriarElemento(const QString &nome, const QString &ns, const QString &prefixo)
{
    const QByteArray n = nome.toUtf8();
    xmlNode *no = xmlNewDocNode(m_doc, nullptr, x(n), nullptr);
    if (!ns.isEmpty()) {
        const QByteArray uri = ns.toUtf8();
        const QByteArray pre = prefixo.toUtf8();
        xmlNs *declarado = xmlNewNs(no, x(uri), prefixo.isEmpty() ? nullptr : x(pre));
        xmlSetNs(no, declarado);
    }
    m_criados.push_back(no);
    return no;
}

TDAZuXmlNode *TDAZuXmlDocument::Root() const
{
    return xmlDocGetRootElement(m_doc);
}

void TDAZuXmlDocument::SetRoot(TDAZuXmlNode *elemento)
{
    xmlNode *antigo = xmlDocSetRootElement(m_doc, elemento);
    if (antigo && antigo != elemento) {
        // Freed here with its subtree: none of it may be freed again by liberar().
        std::erase_if(m_criados, [antigo](xmlNode *no) {
            for (xmlNode *p = no; p; p = p->parent)
                if (p == antigo)
                    return true;
            return false;
        });
        xmlFreeNode(antigo);
    }
}

QByteArray TDAZuXmlDocument::Xml() const
{
    return salvar(Root());
}

QString NomeLocal(const TDAZuXmlNode *no)
{
    return no ? texto(no->name) : QString();
}

TDAZuXmlNode *FilhoPorNome(const TDAZuXmlNode *pai, const QString &nomeLocal)
{
    if (!pai)
        return nullptr;
    const QByteArray n = nomeLocal.toUtf8();
    for (xmlNode *c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, x(n)))
            return c;
    return nullptr;
}

QList<TDAZuXmlNode *> FilhosPorNome(const TDAZuXmlNode *pai, const QString &nomeLocal)
{
    QList<TDAZuXmlNode *> out;
    if (!pai)
        return out;
    const QByteArray n = nomeLocal.toUtf8();
    for (xmlNode *c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, x(n)))
            out.append(c);
    return out;
}

TDAZuXmlNode *DescendentePorNome(const TDAZuXmlNode *no, const QString &nomeLocal)
{
    if (!no)
        return nullptr;
    const QByteArray n = nomeLocal.toUtf8();
    if (no->type == XML_ELEMENT_NODE && xmlStrEqual(no->name, x(n)))
        return const_cast<TDAZuXmlNode *>(no);
    for (xmlNode *c = no->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            if (TDAZuXmlNode *achado = DescendentePorNome(c, nomeLocal))
                return achado;
    return nullptr;
}

TDAZuXmlNode *AdicionarFilho(TDAZuXmlNode *pai, TDAZuXmlNode *filho)
{
    if (pai && filho)
        xmlAddChild(pai, filho);
    return filho;
}

QString ConteudoNo(const TDAZuXmlNode *no)
{
    if (!no)
        return {};
    xmlChar *c = xmlNodeGetContent(no);
    const QString s = texto(c);
    xmlFree(c);
    return s;
}

QString AtributoNo(const TDAZuXmlNode *no, const QString &nome)
{
    if (!no || no->type != XML_ELEMENT_NODE)
        return {};
    const QByteArray n = nome.toUtf8();
    for (xmlAttr *a = no->properties; a; a = a->next)
        if (xmlStrEqual(a->name, x(n))) {
            xmlChar *v = xmlNodeListGetString(no->doc, a->children, 1);
            const QString s = texto(v);
            xmlFree(v);
            return s;
        }
    return {};
}

void SetAtributo(TDAZuXmlNode *no, const QString &nome, const QString &valor)
{
    if (no)
        xmlSetProp(no, x(nome.toUtf8()), x(valor.toUtf8()));
}

QByteArray XmlDoNo(const TDAZuXmlNode *no)
{
    if (!no)
        return {};
    // Copied into a document of its own: the copy declares on its root the namespaces it uses
    // that were declared above it. No reconciliation afterwards: it would give an element that
    // declares its own default namespace (a signature inside a document) a made-up prefix, and
    // the signed text would no longer be the one signed.
    xmlDoc *copia = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    xmlDocSetRootElement(copia, xmlDocCopyNode(const_cast<xmlNode *>(no), copia, 1));
    const QByteArray out = salvar(xmlDocGetRootElement(copia));
    xmlFreeDoc(copia);
    return out;
}

} // namespace dfe
