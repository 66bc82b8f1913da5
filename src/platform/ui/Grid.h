// The data grid: bound columns with titles and widths, sort by title click, alternating row
// colours, 'S'/'N' check-box columns, Enter to the next column, Ctrl+Del delete.
#pragma once

#include <QSortFilterProxyModel>
#include <QTableView>

#include <functional>

namespace ui {

class DatasetModel;

struct GridColumn {
    GridColumn(QString field_, QString title_, int width_ = 100, bool checkBox_ = false, bool readOnly_ = false,
               QString displayFormat_ = {})
        : field(std::move(field_)), title(std::move(title_)), width(width_), checkBox(checkBox_), readOnly(readOnly_),
          displayFormat(std::move(displayFormat_))
    {
    }

    QString field;           // the dataset field
    QString title;           // the column title
    int width = 100;         // pixels
    bool checkBox = false;   // shows a check box for 'S' (checked) / 'N'
    bool readOnly = false;   // read-only cell even when the grid is editable
    QString displayFormat;   // FormatFloat mask for numbers ("#,##0.00"); empty: plain
};

// The grid's view of the model: bound columns only, their titles, check boxes, row colours
// and in-memory sorting on the raw values.
class GridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    // The bound column of a proxy column (null when the grid shows every field).
    const GridColumn *columnAt(int proxyColumn) const;
    void setSortMark(int proxyColumn) { m_sortMark = proxyColumn; headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    void setReadOnly(bool on) { m_readOnly = on; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QVector<GridColumn> m_columns;
    int m_sortMark = -1;
    bool m_readOnly = true;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);

    // The dataset model to show; the grid follows and moves the dataset's current row.
    void setDatasetModel(DatasetModel *model);
    DatasetModel *datasetModel() const { return m_model; }
    GridProxy *proxy() const { return m_proxy; }
    // The columns to show, in order; none set shows every field with its name as title.
    void setColumns(const QVector<GridColumn> &columns);
    // Cells cannot be changed (the default, as the list screens have it).
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // A title click sorts by that column: the first click ascending, each further click on the
    // same column toggles. By default the rows are sorted in memory; a screen that orders in
    // its SQL sets a handler instead and reopens its query there.
    void setSortHandler(std::function<void(int column, const QString &field, Qt::SortOrder)> handler);
    void sortByTitle(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Source (dataset) row of the current grid row, -1 when none.
    int currentSourceRow() const;

    static const QColor &oddRowColor();
    static const QColor &evenRowColor();

signals:
    // After a title click: the column (in the grid), its field and the new direction.
    void titleClicked(int column, const QString &field, Qt::SortOrder order);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataset(int sourceRow);
    void deleteCurrent();
    void moveToNextColumn();
    void applyColumnLayout();

    DatasetModel *m_model = nullptr;
    GridProxy *m_proxy = nullptr;
    bool m_readOnly = true;
    bool m_following = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::function<void(int, const QString &, Qt::SortOrder)> m_sortHandler;
};

} // namespace ui
