// TElementosLidos: which elements a fiscal XML document read from outside had, so that writing it
// back puts out exactly those and nothing the writer would add to a document of its own.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace dfe {

class TElementosLidos {
public:
    // Every element of `xml` by its path of local names from the root, a sibling's position in
    // brackets from the second of its name on ("nfeProc/NFe/infNFe/det[2]/prod/cEAN"). An empty
    // element counts as there. A text that is not well-formed XML gives an empty record.
    static TElementosLidos DoTexto(const QString &xml);

    // An element of a document already parsed: how deep it lies (the root at 0) and its name's
    // place in the document's list of names.
    struct Elemento {
        int profundidade = 0;
        int nome = 0;
    };
    // The same record from a parse's elements in document order. The paths are made when the
    // record is first asked about: a document read is written back far less often than it is
    // read, and reading it need not pay for them.
    static TElementosLidos DosElementos(std::vector<Elemento> elementos, QStringList nomes);

    // Empty: the document was built here, and the writer's own rules apply.
    bool Vazio() const { return m_caminhos.isEmpty() && !m_daArvore; }
    bool Contem(const QString &caminho) const;
    void Limpar()
    {
        m_daArvore.reset();
        m_caminhos.clear();
        m_texto.clear();
    }

    // The path of a child: "pai/nome", or "pai/nome[n]" from the second sibling of that name on.
    static QString Caminho(const QString &pai, const QString &nome, int posicao);

private:
    // A parse's elements and, from the first question on, their paths; shared by the copies of
    // the record, so the paths are made once, by whichever copy is asked first.
    struct DaArvore {
        std::vector<Elemento> elementos;
        QStringList nomes;
        std::once_flag feito;
        QString texto;
        QSet<QStringView> caminhos;
    };
    std::shared_ptr<DaArvore> m_daArvore;
    // Every path one after the other in one text, and the set of views of it: a document of
    // thousands of elements is recorded without an allocation per element. Copies share the text,
    // so the views stay valid in them.
    QString m_texto;
    QSet<QStringView> m_caminhos;
};

} // namespace dfe
