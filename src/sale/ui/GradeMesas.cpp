// The tables panel: a tiled view over the tables' dataset model whose tiles are painted here
// (the number and a table seen from above: green and bare when free, red and laid when taken).
#include "sale/ui/GradeMesas.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DatasetModel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace saleui {

namespace {

// The tile width the panel is sized for and the least tile height, in pixels; kMargem is the gap
// kept between a tile's edge and its contents.
constexpr int kLarguraCelula = 96;
constexpr int kAlturaMinima = 56;
constexpr int kMargem = 3;

// The strip under the picture where the number is written.
int alturaDoTexto(const QRect &celula) { return qMax(14, celula.height() / 4); }

// The picture gets what is left after the margins and the text strip. A tile of 96 by 56 shrinks
// to 90 by 50, and the 14-pixel strip leaves 90 by 36.
QRect figuraDaCelula(const QRect &celula)
{
    const QRect dentro = celula.adjusted(kMargem, kMargem, -kMargem, -kMargem);
    return dentro.adjusted(0, 0, 0, -alturaDoTexto(celula));
}

// Draws inside the largest centred square of the area, so the table stays square in a wide tile:
// an area of 90 by 36 gives a side of 36. Under 8 pixels nothing is drawn. All the measures below
// are fractions of that side and scale with it.
void pintaFigura(QPainter &p, const QRect &area, GradeMesas::Figura figura)
{
    const int lado = qMin(area.width(), area.height());
    if (lado < 8)
        return;
    const QRectF quadro(area.center().x() - lado / 2.0, area.center().y() - lado / 2.0, lado, lado);
    const QPointF centro = quadro.center();
    const bool livre = figura == GradeMesas::Figura::Livre;
    const QColor tampo = GradeMesas::corDaFigura(figura);
    // Four chairs around the table.
    p.setPen(Qt::NoPen);
    p.setBrush(livre ? QColor(0x9e, 0x9e, 0x9e) : QColor(0x5d, 0x40, 0x37));
    // The proportions depend on each other. A chair reaches from 0.04 to 0.194 of the side (0.04 +
    // 0.22 * 0.7), and the table top starts at 0.22 ((1 - 0.56) / 2), so a slightly larger chair
    // or top would make them overlap.
    const double cadeira = lado * 0.22, recuo = lado * 0.04;
    const QSizeF deitada(cadeira * 1.4, cadeira * 0.7), empe(cadeira * 0.7, cadeira * 1.4);
    p.drawRoundedRect(QRectF(QPointF(centro.x() - deitada.width() / 2, quadro.top() + recuo), deitada), 3, 3);
    p.drawRoundedRect(QRectF(QPointF(centro.x() - deitada.width() / 2, quadro.bottom() - recuo - deitada.height()), deitada), 3, 3);
    p.drawRoundedRect(QRectF(QPointF(quadro.left() + recuo, centro.y() - empe.height() / 2), empe), 3, 3);
    p.drawRoundedRect(QRectF(QPointF(quadro.right() - recuo - empe.width(), centro.y() - empe.height() / 2), empe), 3, 3);
    // The table top.
    const double mesa = lado * 0.56;
    p.setBrush(tampo);
    p.setPen(QPen(tampo.darker(140), 1.5));
    p.drawRoundedRect(QRectF(centro.x() - mesa / 2, centro.y() - mesa / 2, mesa, mesa), lado * 0.08, lado * 0.08);
    if (livre)
        return;
    // A taken table is laid: two plates, clear of the middle of the top.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xbd, 0xbd, 0xbd), 1));
    // Each plate's centre lies about 0.157 of the side from the middle (0.56 * 0.28). With a
    // radius of 0.09 it ends near 0.247, inside the top's edge at 0.28.
    const double prato = lado * 0.09;
    p.drawEllipse(QPointF(centro.x() - mesa * 0.28, centro.y()), prato, prato);
    p.drawEllipse(QPointF(centro.x() + mesa * 0.28, centro.y()), prato, prato);
}

class DelegateMesa : public QStyledItemDelegate {
public:
    explicit DelegateMesa(GradeMesas &grade) : QStyledItemDelegate(&grade), m_grade(grade) {}

    // The view paints its tiles with one shared painter, so save() and restore() keep this tile's
    // pen, brush, font and antialiasing from leaking into the next. The index's row is used
    // directly as the dataset model's row, since no proxy sits between them.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &indice) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect celula = option.rect;
        const QRect dentro = celula.adjusted(1, 1, -1, -1);
        const bool atual = option.state & QStyle::State_Selected;
        p->setPen(atual ? QPen(option.palette.highlight().color(), 3) : QPen(option.palette.mid().color(), 1));
        p->setBrush(atual ? option.palette.highlight().color().lighter(175) : option.palette.base().color());
        p->drawRoundedRect(dentro, 4, 4);
        pintaFigura(*p, figuraDaCelula(celula), m_grade.figura(indice.row()));
        QFont fonte = option.font;
        fonte.setBold(true);
        // The letters are 4 pixels shorter than their strip, but never under 11: a tile 80 high
        // has a strip of 20 and a font of 16, while one 56 high has a strip of 14 and a font of
        // 11.
        fonte.setPixelSize(qMax(11, alturaDoTexto(celula) - 4));
        p->setFont(fonte);
        p->setPen(option.palette.text().color());
        const QRect texto(celula.left(), celula.bottom() - kMargem - alturaDoTexto(celula), celula.width(), alturaDoTexto(celula));
        p->drawText(texto, Qt::AlignCenter, m_grade.codigo(indice.row()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_grade.gridSize(); }

private:
    GradeMesas &m_grade;
};

} // namespace

// Sets up a fixed grid of tiles whose current tile and the dataset's current record follow each
// other: acompanhaDataset() carries moves from the dataset to the view, and currentChanged() the
// other way. The signal reports later moves only, so the record already current is adopted at the
// end; recNo() counts from 1 and rows from 0.
GradeMesas::GradeMesas(ui::DataSource &fonte, QWidget *parent) : QListView(parent)
{
    m_modelo = new ui::DatasetModel(fonte, this);
    setModel(m_modelo);
    setItemDelegate(new DelegateMesa(*this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the tiles keep their width when the list grows past eight rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Two bar widths are added: one for the visible bar itself and one that ajustaCelulas() takes
    // off the viewport again. With both, the division there gives back kLarguraCelula.
    setFixedWidth(kColunas * kLarguraCelula + 2 * larguraDaBarra() + 2 * frameWidth());
    setMinimumHeight(kLinhasVisiveis * kAlturaMinima + 2 * frameWidth());
    connect(m_modelo, &ui::DatasetModel::currentRowChanged, this, &GradeMesas::acompanhaDataset);
    ajustaCelulas();
    if (m_modelo->rowCount() > 0)
        acompanhaDataset(m_modelo->dataset().recNo() - 1);
}

// Only "L" counts as free; a null, any other value or a missing SITUACAO column shows the table as
// taken. qMax keeps the index valid when the column is missing, and the test on `coluna` then
// discards what was read.
GradeMesas::Figura GradeMesas::figura(int linha) const
{
    const int coluna = m_modelo->columnOf(QStringLiteral("SITUACAO"));
    const QVariant situacao = m_modelo->index(linha, qMax(0, coluna)).data(ui::ColumnRole);
    return coluna >= 0 && situacao.toString() == QLatin1String("L") ? Figura::Livre : Figura::Ocupada;
}

QString GradeMesas::codigo(int linha) const
{
    const int coluna = m_modelo->columnOf(QStringLiteral("CODIGO"));
    if (coluna < 0)
        return {};
    return base::formatFloat(QStringLiteral("000"), m_modelo->index(linha, coluna).data(ui::ColumnRole).toDouble());
}

QRect GradeMesas::areaDaFigura(const QModelIndex &indice) const { return figuraDaCelula(visualRect(indice)); }

QColor GradeMesas::corDaFigura(Figura f) { return f == Figura::Livre ? QColor(0x2e, 0x9d, 0x46) : QColor(0xc6, 0x28, 0x28); }

void GradeMesas::ajustaCelulas()
{
    // Eight rows fill the panel's height; a short panel scrolls rather than crushing the tiles.
    // The list lays its items out short of a scroll bar's width even beside its own bar.
    const QSize celula((viewport()->width() - larguraDaBarra()) / kColunas,
                       qMax(kAlturaMinima, viewport()->height() / kLinhasVisiveis));
    // The width is rounded down, so a full row of tiles cannot exceed the space and wrap early.
    // Setting the grid size makes the list lay itself out again, so an unchanged size is skipped,
    // as is a viewport still too narrow to give any width.
    if (celula.width() > 0 && celula != gridSize())
        setGridSize(celula);
}

int GradeMesas::larguraDaBarra() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()); }

void GradeMesas::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    ajustaCelulas();
}

// Rows outside the model are ignored, among them the -1 that stands for no record. The flag tells
// currentChanged() that this move came from the dataset and must not be sent back to it.
void GradeMesas::acompanhaDataset(int linha)
{
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    const QModelIndex alvo = m_modelo->index(linha, modelColumn());
    if (alvo == currentIndex())
        return;
    m_acompanhando = true;
    setCurrentIndex(alvo);
    m_acompanhando = false;
}

// Moves the dataset to the tile the user chose; row 0 is record 1. Nothing is done when the move
// came from the dataset or it already stands there, which stops the two from calling each other in
// a loop.
void GradeMesas::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    if (m_acompanhando || !current.isValid() || current.row() == previous.row())
        return;
    db::Dataset &mesas = m_modelo->dataset();
    if (current.row() + 1 == mesas.recNo())
        return;
    m_acompanhando = true;
    // A base::Error from the move is shown here, because Qt's event code, which calls this method,
    // is not meant to have exceptions pass through it. Catching it also lets the flag below be
    // cleared; left set, it would cut later clicks off from the dataset.
    try {
        mesas.setRecNo(current.row() + 1);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    m_acompanhando = false;
}

} // namespace saleui
