// Dataset grid model: cells from Dataset::value(), changes posted through the dataset.
#include "platform/ui/DatasetModel.h"

#include "platform/base/Error.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FieldEditor.h"
#include "platform/dialogs/Dialogs.h"

#include <QScopedValueRollback>

namespace ui {

DatasetModel::DatasetModel(DataSource &source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_dataset(source.dataset())
{
    connect(&source, &DataSource::rowsChanged, this, &DatasetModel::reload);
    connect(&source, &DataSource::scrolled, this, &DatasetModel::scrolled);
    m_shownRows = rowCount();
    m_shownColumns = columnCount();
}

void DatasetModel::scrolled()
{
    if (m_fetching)
        return;
    // A refresh or a filter replaces the rows and announces only a scroll: the count tells a
    // different set; with the same count every cell may still hold another value.
    if (rowCount() != m_shownRows || columnCount() != m_shownColumns) {
        reload();
        return;
    }
    if (m_shownRows > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
    emit currentRowChanged(m_dataset.active() ? m_dataset.recNo() - 1 : -1);
}

void DatasetModel::reload()
{
    if (m_fetching)
        return;
    // A cell written through setData() is posted while the view's editor is still open: a
    // reset would destroy that editor under the view, so the same rows only change values.
    if (m_writing && rowCount() == m_shownRows && columnCount() == m_shownColumns) {
        if (m_shownRows > 0)
            emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
        return;
    }
    beginResetModel();
    // Counted before the reset is announced: a view may ask for more rows while it handles it.
    m_shownRows = rowCount();
    m_shownColumns = columnCount();
    endResetModel();
    emit currentRowChanged(m_dataset.active() ? m_dataset.recNo() - 1 : -1);
}

int DatasetModel::columnOf(const QString &field) const { return m_dataset.fieldIndex(field); }

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset.active())
        return 0;
    return m_fetching ? m_shownRows : m_dataset.recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset.active() ? 0 : m_dataset.fieldCount();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return ui::displayText(m_dataset.value(index.row(), index.column()));
    case Qt::EditRole:
    case ColumnRole: return m_dataset.value(index.row(), index.column());
    case Qt::TextAlignmentRole: // numbers line up on the right, as the lists always showed them
        return db::isNumberType(m_dataset.field(index.column()).dataType()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                            : int(Qt::AlignLeft | Qt::AlignVCenter);
    case KeyRole: {
        const int key = m_dataset.fieldIndex(m_keyField);
        return key < 0 ? QVariant() : m_dataset.value(index.row(), key);
    }
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == FieldNameRole)
        return m_dataset.field(section).fieldName();
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && !m_dataset.field(index.column()).calculated())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QScopedValueRollback<bool> writing(m_writing, true);
    try {
        m_dataset.setRecNo(index.row() + 1);
        if (m_dataset.state() == db::DatasetState::Browse)
            m_dataset.edit();
        m_dataset.field(index.column()).setValue(value);
        m_dataset.post();
        return true;
    } catch (const base::Error &e) {
        if (m_dataset.state() == db::DatasetState::Edit || m_dataset.state() == db::DatasetState::Insert)
            m_dataset.cancel();
        dialogs().error(e.message());
        return false;
    }
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset.active() && m_dataset.canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The rows shown are the first of the whole result: the rest is announced as rows added
    // after them, so the view stays where the user scrolled (a reset would take it back to the
    // current row).
    m_fetching = true;
    try {
        m_dataset.fetchMore();
    } catch (const base::Error &e) {
        m_fetching = false;
        reload();
        dialogs().error(e.message());
        return;
    }
    const int total = m_dataset.active() ? m_dataset.recordCount() : 0;
    if (total < m_shownRows || columnCount() != m_shownColumns) {
        m_fetching = false;
        reload();
        return;
    }
    if (total > m_shownRows) {
        beginInsertRows({}, m_shownRows, total - 1);
        m_shownRows = total;
        m_fetching = false;
        endInsertRows();
    }
    m_fetching = false;
}

bool DatasetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || m_readOnly || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    try {
        for (int i = 0; i < count; ++i) {
            m_dataset.setRecNo(row + 1);
            m_dataset.deleteRecord();
        }
        return true;
    } catch (const base::Error &e) {
        dialogs().error(e.message());
        reload();
        return false;
    }
}

} // namespace ui
