// Drawing a printed fiscal document in millimetres onto the report engine's prepared pages, so
// that its PDF, preview and printers are the engine's own. Shared by the printed documents of
// every kind: texts, boxes, lines, pictures and the engine's bar and QR codes, no document's
// boxes (the NF-e's are in DANFeQuadros.cpp).
#pragma once

#include "platform/report/Prepared.h"

#include <QImage>
#include <QRectF>

#include <map>
#include <memory>
#include <tuple>

namespace docprint {

struct Fonte {
    double pontos = 7;
    bool negrito = false;
    bool italico = false;
    QString familia = QStringLiteral("Arial");
};

inline Fonte fonte(double pontos, bool negrito = false)
{
    return Fonte{pontos, negrito, false, QStringLiteral("Arial")};
}

constexpr int kEsquerda = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kCentro = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kDireita = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;

class Desenho {
public:
    explicit Desenho(const QString &titulo);

    // A new page of that size in millimetres; what follows is drawn on it.
    void novaPagina(double larguraMm, double alturaMm);
    int paginas() const { return m_relatorio->pageCount(); }
    // The current page's height, for the rolls whose length is known only at the end.
    void alturaDaPagina(double alturaMm);

    void texto(const QRectF &mm, const QString &texto, const Fonte &f, int flags = kEsquerda,
               const QColor &cor = Qt::black);
    // Height in millimetres of `texto` wrapped in `larguraMm`.
    double alturaTexto(const QString &texto, double larguraMm, const Fonte &f, int flags = kEsquerda) const;
    double larguraTexto(const QString &texto, const Fonte &f) const;
    void caixa(const QRectF &mm, double espessura = 1);
    void linha(const QPointF &de, const QPointF &ate, double espessura = 1, Qt::PenStyle estilo = Qt::SolidLine);
    void preenchimento(const QRectF &mm, const QColor &cor);
    void imagem(const QRectF &mm, const QImage &imagem);
    void barras(const QRectF &mm, std::shared_ptr<const report::BarPattern> barras);

    // A labelled field as the DANFE draws its boxes: the caption small at the top, the value below.
    void campo(const QRectF &mm, const QString &legenda, const QString &valor, int flags = kEsquerda,
               const Fonte &fonteValor = fonte(8));

    std::shared_ptr<const report::PreparedReport> pronto() const { return m_relatorio; }

private:
    int indiceFonte(const Fonte &f);
    report::PreparedPage &pagina();

    std::shared_ptr<report::PreparedReport> m_relatorio;
    std::map<std::tuple<QString, double, bool, bool>, int> m_fontes;
};

// Appends the pages of `origem` to `destino`, its texts moved onto `destino`'s font table, so
// that documents drawn apart leave as one file.
void juntarPaginas(report::PreparedReport &destino, const report::PreparedReport &origem);

// Millimetres to the engine's template units (1/96 inch) and back.
inline double unidades(double mm) { return mm * 96.0 / 25.4; }
inline double milimetros(double u) { return u * 25.4 / 96.0; }

} // namespace docprint
