// Reads the official fiscal XSD schemas (the repository's copy under schemas/) so that tests
// compare against what the tax authorities publish.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

struct _xmlNode;

namespace esquemas {

// The repository: RIDA_SOURCE_DIR, else the source folder this test was built from.
QString raizRepositorio();
// The folder of the published schemas (RIDA_SOURCE_DIR/schemas).
QString pastaEsquemas();
// The folder of the published example documents.
QString pastaExemplos();
// Every enumeration value allowed for the elements the XPath selects (an expression over xs:element
// nodes, e.g. "//xs:element[@name='tpAmb']") in the .xsd files of `subpasta` and its sub-folders,
// following a named simple type when the element refers to one.
QSet<QString> enumeracoes(const QString &subpasta, const QString &xpathElementos);
// The xs:pattern values of the same elements (for codes the schema constrains only by form).
QStringList padroes(const QString &subpasta, const QString &xpathElementos);
// Validates an XML text against one schema file; the errors, empty when valid. The text is kept
// under ARTIFACTS_DIR as "<schema's document>/<test>.xml", under "invalid/" when it has errors.
QStringList validar(const QByteArray &xml, const QString &arquivoXsd);

// One schema file for tests that validate many documents against it (the programs' validator
// parses it once per process). Nothing is kept under ARTIFACTS_DIR: the caller keeps what it wants.
class Validador {
public:
    explicit Validador(const QString &arquivoXsd) : m_arquivo(arquivoXsd) {}
    // The validator's errors, empty when the text is valid.
    QStringList erros(const QByteArray &xml) const;

private:
    QString m_arquivo;
};

// The element declarations of a set of .xsd files, followed from a root element through named and
// inline complex types, to tell which elements of a document the schema lets out.
class Declaracoes {
public:
    explicit Declaracoes(const QStringList &arquivosXsd);
    ~Declaracoes();
    // Whether the element at this path of local names from the document's root is declared with
    // minOccurs="0". An element whose declaration is not found (one of another schema, such as the
    // signature, or what lies under it) is not.
    bool opcional(const QStringList &caminho) const;

private:
    const _xmlNode *declaracao(const QStringList &caminho) const;
    struct Dados;
    std::unique_ptr<Dados> m_dados;
};

} // namespace esquemas
