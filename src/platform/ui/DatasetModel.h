// The grid model over a dataset: one row per visible row, one column per field. Grids and
// reports share it.
#pragma once

#include "platform/ui/Enums.h"

#include <QAbstractTableModel>

namespace db {
class Dataset;
}

namespace ui {

class DataSource;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Follows the dataset of `source`: opening, closing, posts, deletes and scrolls.
    explicit DatasetModel(DataSource &source, QObject *parent = nullptr);

    db::Dataset &dataset() const { return m_dataset; }
    DataSource &source() const { return m_source; }
    // The field whose value KeyRole gives ("CODIGO" by default).
    void setKeyField(const QString &field) { m_keyField = field; }
    // Cells can be changed through setData (each change is posted at once).
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }
    // Column of a field name, -1 when absent.
    int columnOf(const QString &field) const;

    // Reads the dataset again (rows and columns).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    // The view scrolled to the last row read: the dataset reads the rest (Dataset::fetchMore).
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The dataset's cursor moved to `row` (0-based, -1 when empty).
    void currentRowChanged(int row);

private:
    void scrolled();

    DataSource &m_source;
    db::Dataset &m_dataset;
    QString m_keyField = QStringLiteral("CODIGO");
    bool m_readOnly = true;
    bool m_writing = false; // setData() is posting a cell
    bool m_fetching = false; // fetchMore() is reading the rest: the rows shown stay as they were
    int m_shownRows = 0;
    int m_shownColumns = 0;
};

} // namespace ui
