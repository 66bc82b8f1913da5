// A receipt laid out from top to bottom: lines of text, pairs of caption and value, bar codes and
// pictures. On a roll the page grows to its content; on A4 a full page starts a new one. Shared:
// it knows no document; the NFC-e DANFE and the CF-e extract lay out their receipts on it.
#pragma once

#include "documents/print/Desenho.h"

namespace docprint {

class Fluxo {
public:
    // `continuo`: one page as long as the content (a roll); otherwise pages of `alturaMm`.
    Fluxo(Desenho &d, double larguraMm, double alturaMm, bool continuo, double margemEsquerda, double margemDireita,
          double margemSuperior, double margemInferior);

    double largura() const { return m_largura; }
    double esquerda() const { return m_esquerda; }
    double y() const { return m_y; }
    // Room for `altura` mm on the current page (a new page when it does not fit); returns the top.
    double reservar(double altura);
    void espaco(double mm) { m_y += mm; }

    void texto(const QString &texto, const Fonte &f, int flags = kEsquerda, const QColor &cor = Qt::black);
    // A caption on the left and its value on the right, on one line.
    void par(const QString &legenda, const QString &valor, const Fonte &f);
    // Columns of one line: each text with its share of the width and alignment.
    void colunas(const QStringList &textos, const QList<double> &partes, const QList<int> &alinhamentos, const Fonte &f);
    void separador();
    void barras(std::shared_ptr<const report::BarPattern> barras, double larguraMm, double alturaMm);
    void imagem(const QImage &imagem, double alturaMm);
    // Closes the document: the roll's page takes its final length.
    void fechar();

    Desenho &desenho() { return m_d; }

private:
    Desenho &m_d;
    double m_larguraPagina, m_alturaPagina;
    bool m_continuo;
    double m_esquerda, m_largura, m_topo, m_margemInferior;
    double m_y;
};

} // namespace docprint
