// An XSD read as the oracle of a field table: where an element is declared in a group, how often it
// may occur there, and whether a value passes its simple type's facets (lengths, patterns,
// enumerations), on libxml2's own reading of the schema and its regular expressions.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;
struct _xmlRegexp;

namespace esquemas {

// The facets of one simple type along its derivation: each step's patterns (one of them must
// match), and the lengths and enumeration of every step (all must hold).
struct Facetas {
    QList<QStringList> padroes;
    int minimo = -1; // minLength or length
    int maximo = -1; // maxLength or length
    QStringList enumeracao;
    bool simples = false; // the element has a simple type (not a group)
};

// One element declaration inside a group's content model.
struct ElementoXsd {
    _xmlNode *no = nullptr;
    int minOccurs = 1;
    int maxOccurs = 1; // -1: unbounded
    // Inside a choice or an optional sequence: whether it occurs is the group's code's decision.
    bool opcionalNoContexto = false;
    int ordem = 0; // position among the group's element declarations, in document order
};

class EsquemaXsd {
public:
    // The schema files that declare the document and its types (includes are not followed:
    // name every file).
    explicit EsquemaXsd(const QStringList &arquivos);
    ~EsquemaXsd();
    EsquemaXsd(const EsquemaXsd &) = delete;
    EsquemaXsd &operator=(const EsquemaXsd &) = delete;

    // The group an element path names ("NFe/infNFe/emit/enderEmit"), from a global element;
    // nullptr when a step is not declared.
    _xmlNode *grupo(const QString &caminho) const;
    // The element `nome` declared in the group's content (nested sequences and choices included).
    std::optional<ElementoXsd> elemento(_xmlNode *grupo, const QString &nome) const;
    Facetas facetas(const ElementoXsd &elemento) const;
    // The value passes every facet.
    bool aceita(const Facetas &facetas, const QString &valor) const;

private:
    _xmlNode *tipoComplexo(_xmlNode *elemento) const;
    void juntarFacetas(_xmlNode *tipoSimples, Facetas &f, int profundidade) const;
    _xmlRegexp *regex(const QString &padrao) const;

    QList<_xmlDoc *> m_docs;
    QHash<QString, _xmlNode *> m_elementos; // global elements
    QHash<QString, _xmlNode *> m_complexos;
    QHash<QString, _xmlNode *> m_simples;
    mutable QHash<QString, _xmlRegexp *> m_regex;
};

} // namespace esquemas
