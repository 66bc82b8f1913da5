// TElementosLidos: the element paths of a fiscal XML text, gathered in one pass.
#include "documents/model/ElementosLidos.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>

namespace docfiscal {

QString TElementosLidos::Caminho(const QString &pai, const QString &nome, int posicao)
{
    QString caminho = pai.isEmpty() ? nome : pai + u'/' + nome;
    if (posicao > 1)
        caminho += u'[' + QString::number(posicao) + u']';
    return caminho;
}

TElementosLidos TElementosLidos::DoTexto(const QString &xml)
{
    struct Nivel {
        QString caminho;
        QHash<QString, int> filhos; // how many children of each name so far
    };
    TElementosLidos lidos;
    QList<Nivel> pilha{Nivel{}};
    QXmlStreamReader leitor(xml);
    while (!leitor.atEnd()) {
        const QXmlStreamReader::TokenType token = leitor.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString nome = leitor.name().toString();
            Nivel &pai = pilha.last();
            const QString caminho = Caminho(pai.caminho, nome, ++pai.filhos[nome]);
            lidos.m_caminhos.insert(caminho);
            pilha.append(Nivel{caminho, {}});
        } else if (token == QXmlStreamReader::EndElement) {
            pilha.removeLast();
        }
    }
    // A record of half a document would leave out what the text had after the fault.
    if (leitor.hasError())
        lidos.Limpar();
    return lidos;
}

} // namespace docfiscal
