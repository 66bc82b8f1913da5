// TElementosLidos: which elements a fiscal XML document read from outside had, so that writing it
// back puts out exactly those and nothing the writer would add to a document of its own.
#pragma once

#include <QSet>
#include <QString>

struct _xmlNode;

namespace docfiscal {

class TElementosLidos {
public:
    // Every element of `xml` by its path of local names from the root, a sibling's position in
    // brackets from the second of its name on ("nfeProc/NFe/infNFe/det[2]/prod/cEAN"). An empty
    // element counts as there. A text that is not well-formed XML gives an empty record.
    static TElementosLidos DoTexto(const QString &xml);
    // The same record from an element already parsed (the document's root); `elementos`: how
    // many it has, when known, so the record is sized once.
    static TElementosLidos DaArvore(const _xmlNode *raiz, qsizetype elementos = 0);

    // Empty: the document was built here, and the writer's own rules apply.
    bool Vazio() const { return m_caminhos.isEmpty(); }
    bool Contem(const QString &caminho) const { return m_caminhos.contains(QStringView(caminho)); }
    void Limpar()
    {
        m_caminhos.clear();
        m_texto.clear();
    }

    // The path of a child: "pai/nome", or "pai/nome[n]" from the second sibling of that name on.
    static QString Caminho(const QString &pai, const QString &nome, int posicao);

private:
    friend class TColetaCaminhos;
    // Every path one after the other in one text, and the set of views of it: a document of
    // thousands of elements is recorded without an allocation per element. Copies share the text,
    // so the views stay valid in them.
    QString m_texto;
    QSet<QStringView> m_caminhos;
};

} // namespace docfiscal
