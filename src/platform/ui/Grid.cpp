// Data grid and its proxy.
#include "platform/ui/Grid.h"

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Enums.h"
#include "platform/ui/FieldEditor.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

namespace {

// Null and anything but an upper-case S count as unchecked; blanks around it are ignored, so "S "
// is checked.
bool isChecked(const QVariant &v) { return !v.isNull() && v.toString().trimmed() == QStringLiteral("S"); }

// Nulls first, then the values' own order (money, numbers, dates, text).
int compareRaw(const QVariant &a, const QVariant &b)
{
    // A null against a value gives 0 - 1 = -1, a value against a null gives 1, and two nulls give
    // 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (a.metaType() == QMetaType::fromType<base::Currency>() && b.metaType() == a.metaType()) {
        const auto x = a.value<base::Currency>(), y = b.value<base::Currency>();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    // One text operand is enough to compare both as text, so "10" sorts before "9" in a text
    // column.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    // Values that have no order between them count as equal.
    return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
}

} // namespace

// ---- GridProxy ----

void GridProxy::setColumns(const QVector<GridColumn> &columns)
{
    // The reset makes the grid lay its columns out again, but that happens before
    // invalidateFilter() has applied the new column set; Grid::setColumns therefore repeats the
    // layout afterwards.
    beginResetModel();
    m_columns = columns;
    m_sortMark = -1;
    endResetModel();
    invalidateFilter();
}

// Finds the bound column behind a proxy section by field name, ignoring case; the first match
// wins. Null means no binding, and callers then fall back to what the source model gives. The name
// is read through the base class because this class's headerData() calls columnAt() itself and
// would recurse. The pointer goes into m_columns, so it must not be kept across setColumns().
const GridColumn *GridProxy::columnAt(int proxyColumn) const
{
    if (m_columns.isEmpty() || !sourceModel() || proxyColumn < 0 || proxyColumn >= columnCount())
        return nullptr;
    // The base maps the section to the source column, also when there are no rows.
    const QString field = QSortFilterProxyModel::headerData(proxyColumn, Qt::Horizontal, FieldNameRole).toString();
    for (const GridColumn &c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool GridProxy::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    // With no columns bound, every field of the source shows. Otherwise this only picks the
    // fields; their order on screen comes from Grid::applyColumnLayout.
    if (m_columns.isEmpty())
        return true;
    const QString field = sourceModel()->headerData(sourceColumn, Qt::Horizontal, FieldNameRole).toString();
    for (const GridColumn &c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Compares the source's ColumnRole values, not the formatted text, so a numeric 9 comes before
    // 10 whatever the display format.
    return compareRaw(left.data(ColumnRole), right.data(ColumnRole)) < 0;
}

QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole) // record numbers count from 1: the first row is odd
        return index.row() % 2 == 0 ? Grid::oddRowColor() : Grid::evenRowColor();
    const GridColumn *column = columnAt(index.column());
    const QVariant raw = QSortFilterProxyModel::data(index, ColumnRole);
    // The cell shows its box alone: the S or N behind it is withheld as text, while the other
    // roles still reach the source.
    if (column && column->checkBox) {
        if (role == Qt::CheckStateRole)
            return isChecked(raw) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    // Nulls skip the format and show as the source shows them. Text is kept out below although it
    // can convert to double: a code such as "0012" would otherwise be formatted as the number 12.
    if (role == Qt::DisplayRole && column && !column->displayFormat.isEmpty() && !raw.isNull()) {
        if (raw.metaType() == QMetaType::fromType<base::Currency>())
            return base::formatFloat(column->displayFormat, raw.value<base::Currency>());
        if (raw.canConvert<double>() && raw.typeId() != QMetaType::QString)
            return base::formatFloat(column->displayFormat, raw.toDouble());
    }
    if (role == Qt::EditRole) // the editor edits the text as shown, read back the pt-BR way
        return displayText(raw);
    return QSortFilterProxyModel::data(index, role);
}

bool GridProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *column = columnAt(index.column());
    if (column && column->checkBox && role == Qt::CheckStateRole) {
        // Only the full Checked state stores "S"; any other state stores "N". The write goes out
        // under EditRole, as an edited value would.
        const bool checked = value.toInt() == Qt::Checked;
        return QSortFilterProxyModel::setData(index, checked ? QStringLiteral("S") : QStringLiteral("N"), Qt::EditRole);
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Roles not handled here, FieldNameRole among them, fall through to the base; sortByTitle
        // relies on that to learn the field's name.
        const GridColumn *column = columnAt(section);
        if (role == Qt::DisplayRole) {
            const QString title = column ? column->title : QSortFilterProxyModel::headerData(section, orientation, role).toString();
            // A title "Nome" becomes ">>Nome" while its column carries the sort mark; a mark of -1
            // matches no section.
            return section == m_sortMark ? QStringLiteral(">>") + title : title;
        }
        if (role == Qt::FontRole && section == m_sortMark) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const GridColumn *column = columnAt(index.column());
    // Comes before the check box case, so a read-only box is never made checkable here.
    if (m_readOnly || (column && column->readOnly))
        return f & ~Qt::ItemIsEditable;
    // Trades editing for checking, so that a click toggles the box instead of opening a text
    // editor, and only where the source lets the cell be edited.
    if (column && column->checkBox && (f & Qt::ItemIsEditable))
        return (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

// ---- Grid ----

const QColor &Grid::oddRowColor()
{
    static const QColor c(0xE7, 0xEC, 0xF1);
    return c;
}

const QColor &Grid::evenRowColor()
{
    static const QColor c(0xF5, 0xF8, 0xFA);
    return c;
}

Grid::Grid(QWidget *parent) : QTableView(parent), m_proxy(new GridProxy(this))
{
    setModel(m_proxy);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setSortingEnabled(false); // title clicks sort through sortByTitle
    setStyleSheet(QStringLiteral("QTableView { selection-background-color: grey; selection-color: white; }"));
    // Sends the logical section number, which stays the same when applyColumnLayout moves sections
    // and is also the proxy's column number.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::sortByTitle);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &Grid::applyColumnLayout);
    setReadOnly(true);
}

void Grid::setDatasetModel(DatasetModel *model)
{
    // Without this, row changes in the previous dataset would still move this grid's current cell.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_proxy->setSourceModel(model);
    if (model)
        connect(model, &DatasetModel::currentRowChanged, this, &Grid::followDataset);
    applyColumnLayout();
    // recNo() counts from 1 and model rows from 0: record 1 is row 0.
    if (model && model->rowCount() > 0)
        followDataset(model->dataset().recNo() - 1);
}

void Grid::setColumns(const QVector<GridColumn> &columns)
{
    m_proxy->setColumns(columns);
    // Forgetting the sort column as well makes the next title click start in ascending order.
    m_proxy->sort(-1); // back to the dataset's own order, like the titles
    m_sortColumn = -1;
    applyColumnLayout();
}

void Grid::setReadOnly(bool on)
{
    m_readOnly = on;
    // The proxy needs the switch too: it takes the editable flag off the cells, while the settings
    // below decide how the grid selects and what starts an editor.
    m_proxy->setReadOnly(on);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

// Column order and widths as bound; the header forgets moved sections on a model reset.
void Grid::applyColumnLayout()
{
    const QVector<GridColumn> &columns = m_proxy->columns();
    QHeaderView *header = horizontalHeader();
    // Places columns from left to right, so a later move does not disturb those already placed.
    // With fields A, B bound as B, A, the first pass moves B from position 1 to 0 and the second
    // finds A already at 1.
    for (int wanted = 0; wanted < columns.size(); ++wanted) {
        for (int logical = 0; logical < m_proxy->columnCount(); ++logical) {
            const GridColumn *c = m_proxy->columnAt(logical);
            // Compares addresses, since columnAt() points into this same list. A second entry for
            // the same field is therefore never matched.
            if (c != &columns[wanted])
                continue;
            // The cap matters when a bound field is not in the dataset: with three columns bound
            // and two present, position 2 becomes 1.
            header->moveSection(header->visualIndex(logical), qMin(wanted, m_proxy->columnCount() - 1));
            header->resizeSection(logical, c->width);
        }
    }
}

void Grid::setSortHandler(std::function<void(int, const QString &, Qt::SortOrder)> handler)
{
    // An empty handler brings back the grid's own sorting through the proxy.
    m_sortHandler = std::move(handler);
}

void Grid::sortByTitle(int column)
{
    if (column < 0 || column >= m_proxy->columnCount())
        return;
    // A repeated click on one title alternates ascending and descending; a click on another title
    // starts at ascending.
    m_sortOrder = (column == m_sortColumn && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_proxy->setSortMark(column);
    const QString field = m_proxy->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    // With a handler set the proxy is not sorted here: the row order is left to the handler, and
    // the grid only marks the title.
    if (m_sortHandler) {
        m_sortHandler(column, field, m_sortOrder);
    } else {
        m_proxy->sort(column, m_sortOrder);
        if (m_model && m_model->rowCount() > 0)
            followDataset(m_model->dataset().recNo() - 1);
    }
    emit titleClicked(column, field, m_sortOrder);
}

int Grid::currentSourceRow() const
{
    const QModelIndex current = currentIndex();
    // Sorting makes the row on screen differ from the dataset's, so it is mapped back; -1 stands
    // for no current cell.
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

void Grid::followDataset(int sourceRow)
{
    if (!m_model || sourceRow < 0 || sourceRow >= m_model->rowCount())
        return;
    // Keeps the user's column while the row changes; with no current cell yet it takes the
    // leftmost section.
    const int column = qMax(0, currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0));
    const QModelIndex target = m_proxy->mapFromSource(m_model->index(sourceRow, 0)).siblingAtColumn(column);
    if (!target.isValid() || target == currentIndex())
        return;
    // Tells currentChanged() that this move came from the dataset, so it does not send the record
    // number back.
    m_following = true;
    setCurrentIndex(target);
    m_following = false;
}

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the row leaves the dataset alone. An invalid previous index has row -1, so the
    // first cell to become current counts as a row change.
    if (m_following || !m_model || !current.isValid() || current.row() == previous.row())
        return;
    const int sourceRow = m_proxy->mapToSource(current).row();
    if (sourceRow + 1 == m_model->dataset().recNo())
        return;
    // While the dataset moves, a change of the current cell that it causes must not start another
    // setRecNo().
    m_following = true;
    try {
        m_model->dataset().setRecNo(sourceRow + 1);
    } catch (const base::Error &e) {
        // A refused move is reported here, so the error does not travel on through Qt's event
        // handling and the flag below is still cleared.
        dialogs().error(e.message());
    }
    m_following = false;
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    // Dropping the keypad flag lets the Enter of the numeric keypad count as a plain Enter. The
    // form's key preview leaves Enter to item views unless setEnterAsTab() says otherwise.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // From a cell editor the press passes here on its way up; closing the editor moves on.
        if (state() != QAbstractItemView::EditingState)
            moveToNextColumn();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        deleteCurrent();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor stores the value and goes on to the next column, as Enter does
    // outside the editor.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // Passing NoHint on keeps the base from also calling submit() on the model at each Enter;
    // other hints, such as those of Tab and Esc, go through unchanged.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        moveToNextColumn();
}

void Grid::moveToNextColumn()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    QHeaderView *header = horizontalHeader();
    // Works in visual positions, because the layout may have moved sections away from their
    // logical order.
    int visual = header->visualIndex(current.column()) + 1;
    while (visual < header->count() && header->isSectionHidden(header->logicalIndex(visual)))
        ++visual;
    if (visual < header->count()) {
        setCurrentIndex(current.siblingAtColumn(header->logicalIndex(visual)));
        return;
    }
    // Past the last column the cell goes to the first position of the row below, which also moves
    // the dataset through currentChanged(). On the last row it stays where it is.
    if (current.row() + 1 < m_proxy->rowCount())
        setCurrentIndex(m_proxy->index(current.row() + 1, header->logicalIndex(0)));
}

void Grid::deleteCurrent()
{
    // removeRow() below acts on the source model, so the row must be the source's and not the one
    // on screen.
    const int sourceRow = currentSourceRow();
    if (m_readOnly || !m_model || sourceRow < 0)
        return;
    if (dialogs().question(QStringLiteral("Excluir registro?")))
        m_model->removeRow(sourceRow);
}

} // namespace ui
