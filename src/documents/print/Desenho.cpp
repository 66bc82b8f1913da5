// Prepared-page items in millimetres: texts, boxes, lines, pictures and bar codes.
#include "documents/print/Desenho.h"

#include "platform/base/Error.h"
#include "platform/report/Fonts.h"

#include <algorithm>

namespace docprint {
namespace {

// Turns drawing calls in millimetres into items of the report engine's prepared pages. Each
// drawing method converts its geometry to engine units (25.4 mm become 96) and appends to the last
// page, so novaPagina must be called before anything is drawn. Fonts are kept once in the report's
// table and items refer to them by index. juntarPaginas joins two finished reports and has to
// renumber those indexes.
QRectF emUnidades(const QRectF &mm)
{
    return QRectF(unidades(mm.x()), unidades(mm.y()), unidades(mm.width()), unidades(mm.height()));
}

// Serves both the font table and the text measuring, so a text is measured with the same font it
// is drawn in.
report::FontDef definicao(const Fonte &f)
{
    report::FontDef def;
    def.family = f.familia;
    def.pointSize = f.pontos;
    def.bold = f.negrito;
    def.italic = f.italico;
    return def;
}

} // namespace

Desenho::Desenho(const QString &titulo) : m_relatorio(std::make_shared<report::PreparedReport>())
{
    m_relatorio->title = titulo;
}

// The page size stays in millimetres, unlike the items on it, which are converted to units.
void Desenho::novaPagina(double larguraMm, double alturaMm)
{
    report::PreparedPage p;
    p.widthMm = larguraMm;
    p.heightMm = alturaMm;
    m_relatorio->pages.push_back(std::move(p));
}

// Drawing reaches only the newest page; once another is added, the earlier ones can no longer be
// changed from here.
report::PreparedPage &Desenho::pagina()
{
    if (m_relatorio->pages.empty())
        throw base::Error(QStringLiteral("Documento sem página para desenhar."));
    return m_relatorio->pages.back();
}

void Desenho::alturaDaPagina(double alturaMm)
{
    pagina().heightMm = alturaMm;
}

// Looks the font up by its four properties and adds it on first use, so the third distinct font
// gets index 2. Entries must not be moved or removed, because items already drawn hold their
// index.
int Desenho::indiceFonte(const Fonte &f)
{
    const auto chave = std::make_tuple(f.familia, f.pontos, f.negrito, f.italico);
    const auto it = m_fontes.find(chave);
    if (it != m_fontes.end())
        return it->second;
    m_relatorio->fonts.push_back(definicao(f));
    const int indice = int(m_relatorio->fonts.size()) - 1;
    m_fontes.emplace(chave, indice);
    return indice;
}

void Desenho::texto(const QRectF &mm, const QString &texto, const Fonte &f, int flags, const QColor &cor)
{
    // An empty text leaves at once: it adds no item, registers no font and needs no page.
    if (texto.isEmpty())
        return;
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Text;
    item.rect = emUnidades(mm);
    item.text = texto;
    item.font = indiceFonte(f);
    item.flags = flags;
    item.color = cor;
    pagina().items.push_back(std::move(item));
}

double Desenho::alturaTexto(const QString &texto, double larguraMm, const Fonte &f, int flags) const
{
    // The width goes in as units and the height comes back as millimetres. Pass the width, font
    // and flags used for drawing, or the wrapping will differ from what was measured.
    return milimetros(report::measureTextHeight(definicao(f), texto, unidades(larguraMm), flags));
}

double Desenho::larguraTexto(const QString &texto, const Fonte &f) const
{
    return milimetros(report::measureTextWidth(definicao(f), texto));
}

void Desenho::caixa(const QRectF &mm, double espessura)
{
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Shape;
    item.shape = report::ObjectDef::Shape::Rectangle;
    item.rect = emUnidades(mm);
    item.color = Qt::black;
    // The thickness is handed over as given, not converted from millimetres like the rectangle.
    item.frame.width = espessura;
    pagina().items.push_back(std::move(item));
}

void Desenho::linha(const QPointF &de, const QPointF &ate, double espessura, Qt::PenStyle estilo)
{
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Line;
    item.line = QLineF(unidades(de.x()), unidades(de.y()), unidades(ate.x()), unidades(ate.y()));
    item.color = Qt::black;
    item.frame.width = espessura;
    item.frame.style = estilo;
    pagina().items.push_back(std::move(item));
}

void Desenho::preenchimento(const QRectF &mm, const QColor &cor)
{
    report::PreparedItem item;
    // A filled area is a text item with a background and no text.
    item.kind = report::PreparedItem::Kind::Text;
    item.rect = emUnidades(mm);
    item.fill = cor;
    pagina().items.push_back(std::move(item));
}

void Desenho::imagem(const QRectF &mm, const QImage &imagem)
{
    if (imagem.isNull())
        return;
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Image;
    item.rect = emUnidades(mm);
    item.image = std::make_shared<const QImage>(imagem);
    // The picture is to keep its proportions, centred in the rectangle: a square logo in a 30 by
    // 18 box takes 18 by 18 in the middle.
    item.keepAspectRatio = true;
    item.center = true;
    pagina().items.push_back(std::move(item));
}

void Desenho::barras(const QRectF &mm, std::shared_ptr<const report::BarPattern> barras)
{
    // A null pattern draws nothing, so the result of an encoder can be passed without a test.
    if (!barras)
        return;
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Bars;
    item.rect = emUnidades(mm);
    item.bars = std::move(barras);
    pagina().items.push_back(std::move(item));
}

void Desenho::campo(const QRectF &mm, const QString &legenda, const QString &valor, int flags, const Fonte &fonteValor)
{
    caixa(mm, 0.8);
    texto(QRectF(mm.x() + 0.6, mm.y() + 0.3, mm.width() - 1.2, 2.5), legenda, fonte(5), kEsquerda);
    // The value starts 2.6 mm down, under the caption, and stops 0.1 mm above the bottom edge: a
    // box of 8 mm leaves it 5.3 mm. The box must be taller than 2.7 mm to hold a value at all.
    texto(QRectF(mm.x() + 0.6, mm.y() + 2.6, mm.width() - 1.2, mm.height() - 2.7), valor, fonteValor, flags);
}

void juntarPaginas(report::PreparedReport &destino, const report::PreparedReport &origem)
{
    // Position i holds the place in destino of font i of origem. If font 0 matches destino's entry
    // 2 and font 1 is new to a table of three, this becomes {2, 3}.
    std::vector<int> indices;
    for (const report::FontDef &f : origem.fonts) {
        const auto igual = [&f](const report::FontDef &g) {
            return g.family == f.family && g.pointSize == f.pointSize && g.bold == f.bold && g.italic == f.italic &&
                   g.underline == f.underline && g.strikeOut == f.strikeOut && g.color == f.color;
        };
        const auto it = std::find_if(destino.fonts.begin(), destino.fonts.end(), igual);
        if (it != destino.fonts.end()) {
            indices.push_back(int(it - destino.fonts.begin()));
        } else {
            destino.fonts.push_back(f);
            indices.push_back(int(destino.fonts.size()) - 1);
        }
    }
    // Each page is copied, since origem is const, then renumbered and moved into destino. An item
    // whose index lies outside origem's table keeps it unchanged.
    for (report::PreparedPage pagina : origem.pages) {
        for (report::PreparedItem &item : pagina.items)
            if (item.font >= 0 && size_t(item.font) < indices.size())
                item.font = indices[size_t(item.font)];
        destino.pages.push_back(std::move(pagina));
    }
}

} // namespace docprint
