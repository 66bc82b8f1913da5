// TDAZuXmlDocument: the small document tree under the newer XML writers and the service-answer
// readers, on libxml2. It builds elements, serialises without XML declaration and without
// empty-element tags, and finds children by local name whatever namespace or prefix they carry.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <vector>

namespace dfe {

using TDAZuXmlNode = xmlNode;

class TDAZuXmlDocument {
public:
    TDAZuXmlDocument();
    ~TDAZuXmlDocument();
    TDAZuXmlDocument(const TDAZuXmlDocument &) = delete;
    TDAZuXmlDocument &operator=(const TDAZuXmlDocument &) = delete;

    // Parses a text with the platform's safe parser (no network, no entity expansion); throws
    // base::Error with the parser's message when the text is not well-formed.
    void CarregarDeTexto(const QByteArray &xml);
    // An empty document, without root.
    void Clear();

    // A new element of this document, not attached to any parent. A non-empty namespace is
    // declared on it with the given prefix (empty: the default namespace). The document frees it
    // with itself if it is never placed in the tree (a writer may make a field its caller drops):
    // callers never free it.
    TDAZuXmlNode *CriarElemento(const QString &nome, const QString &ns = {}, const QString &prefixo = {});
    TDAZuXmlNode *Root() const;
    void SetRoot(TDAZuXmlNode *elemento);

    // UTF-8 text of the whole document, with no declaration, no indentation and an element
    // without content as a start tag followed by an end tag.
    QByteArray Xml() const;

    xmlDoc *doc() const { return m_doc; }

private:
    void liberar();

    xmlDoc *m_doc = nullptr;
    std::vector<xmlNode *> m_criados; // every element CriarElemento made in m_doc
};

// The element's local name (without prefix).
QString NomeLocal(const TDAZuXmlNode *no);
// The first child element with this local name, any namespace; nullptr when there is none.
TDAZuXmlNode *FilhoPorNome(const TDAZuXmlNode *pai, const QString &nomeLocal);
// Every child element with this local name, in document order.
QList<TDAZuXmlNode *> FilhosPorNome(const TDAZuXmlNode *pai, const QString &nomeLocal);
// The first element with this local name below `no` (itself included), in document order.
TDAZuXmlNode *DescendentePorNome(const TDAZuXmlNode *no, const QString &nomeLocal);
// Appends `filho` (nothing happens for nullptr) and returns it.
TDAZuXmlNode *AdicionarFilho(TDAZuXmlNode *pai, TDAZuXmlNode *filho);
// The text content of the node (its descendants' text, CDATA included), untrimmed; empty for nullptr.
QString ConteudoNo(const TDAZuXmlNode *no);
// The attribute's value by its local name, untrimmed; empty when absent or for nullptr.
QString AtributoNo(const TDAZuXmlNode *no, const QString &nome);
void SetAtributo(TDAZuXmlNode *no, const QString &nome, const QString &valor);
// The element as UTF-8 text (start tag to end tag), with the namespace declarations it needs.
QByteArray XmlDoNo(const TDAZuXmlNode *no);

} // namespace dfe
