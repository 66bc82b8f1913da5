// The top-to-bottom layout of receipts on a roll or on A4.
#include "documents/print/Fluxo.h"

namespace docprint {

// Stacks receipt content downward on a Desenho, with m_y as the shared cursor. Each drawing method
// works out its height, gets its top from reservar and draws there, so page breaks happen only in
// reservar. A roll starts as a 10000 mm page, and fechar must come last to cut it to length.
Fluxo::Fluxo(Desenho &d, double larguraMm, double alturaMm, bool continuo, double margemEsquerda,
             double margemDireita, double margemSuperior, double margemInferior)
    : m_d(d), m_larguraPagina(larguraMm), m_alturaPagina(continuo ? 10000 : alturaMm), m_continuo(continuo),
      m_esquerda(margemEsquerda), m_largura(larguraMm - margemEsquerda - margemDireita), m_topo(margemSuperior),
      m_margemInferior(margemInferior), m_y(margemSuperior)
{
    m_d.novaPagina(m_larguraPagina, m_alturaPagina);
}

double Fluxo::reservar(double altura)
{
    // With a 297 mm page and a 10 mm bottom margin, 10 mm at y 280 would end at 290, past 287, and
    // moves to a new page. The m_y > m_topo test keeps a block taller than the page from leaving a
    // blank page first.
    if (!m_continuo && m_y + altura > m_alturaPagina - m_margemInferior && m_y > m_topo) {
        m_d.novaPagina(m_larguraPagina, m_alturaPagina);
        m_y = m_topo;
    }
    const double topo = m_y;
    m_y += altura;
    return topo;
}

void Fluxo::texto(const QString &texto, const Fonte &f, int flags, const QColor &cor)
{
    if (texto.isEmpty())
        return;
    // Measured with the same width, font and flags as the drawing; the extra 0.5 mm below is slack
    // that does not move the cursor.
    const double altura = m_d.alturaTexto(texto, m_largura, f, flags);
    const double topo = reservar(altura);
    m_d.texto(QRectF(m_esquerda, topo, m_largura, altura + 0.5), texto, f, flags, cor);
}

void Fluxo::par(const QString &legenda, const QString &valor, const Fonte &f)
{
    colunas({legenda, valor}, {0.65, 0.35}, {kEsquerda, kDireita}, f);
}

void Fluxo::colunas(const QStringList &textos, const QList<double> &partes, const QList<int> &alinhamentos,
                    const Fonte &f)
{
    double altura = 0;
    // The tallest column sets the row height. partes and alinhamentos need an entry for each text.
    for (int i = 0; i < textos.size(); ++i)
        altura = std::max(altura, m_d.alturaTexto(textos[i], m_largura * partes[i], f, alinhamentos[i]));
    const double topo = reservar(altura);
    double x = m_esquerda;
    for (int i = 0; i < textos.size(); ++i) {
        m_d.texto(QRectF(x, topo, m_largura * partes[i], altura + 0.5), textos[i], f, alinhamentos[i]);
        x += m_largura * partes[i];
    }
}

void Fluxo::separador()
{
    const double topo = reservar(1.6);
    m_d.linha(QPointF(m_esquerda, topo + 0.8), QPointF(m_esquerda + m_largura, topo + 0.8), 0.6, Qt::DashLine);
}

void Fluxo::barras(std::shared_ptr<const report::BarPattern> barras, double larguraMm, double alturaMm)
{
    const double topo = reservar(alturaMm + 1);
    m_d.barras(QRectF(m_esquerda + (m_largura - larguraMm) / 2, topo + 0.5, larguraMm, alturaMm), std::move(barras));
}

void Fluxo::imagem(const QImage &imagem, double alturaMm)
{
    if (imagem.isNull())
        return;
    const double topo = reservar(alturaMm + 1);
    m_d.imagem(QRectF(m_esquerda, topo, m_largura, alturaMm), imagem);
}

void Fluxo::fechar()
{
    // Only now is the content's end known; fixed pages keep their height.
    if (m_continuo)
        m_d.alturaDaPagina(m_y + m_margemInferior);
}

} // namespace docprint
