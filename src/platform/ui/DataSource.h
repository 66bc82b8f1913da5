// The link between one dataset and the controls that show it (grid model, bound edits).
#pragma once

#include <QObject>

#include <memory>

namespace db {
class Dataset;
}

namespace ui {

// Hooks the dataset's events once and turns them into signals every bound control can follow.
// The dataset's own handlers keep running: they are chained, so a screen sets them first
// (the shared queries of the data module have theirs from creation).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::Dataset &dataset, QObject *parent = nullptr);
    ~DataSource() override;

    db::Dataset &dataset() const { return m_dataset; }

    // Tells the controls that the current row changed in a way the dataset does not announce
    // (a cancel, for instance).
    void notifyRecordChanged() { emit recordChanged(); }

signals:
    // The rows changed as a whole: opened, closed, a row posted or deleted.
    void rowsChanged();
    // The cursor moved.
    void scrolled();
    // The current row's values may differ: edit or insert began, a row was posted.
    void recordChanged();
    // Just before a post: bound controls write what is being typed into their fields.
    void aboutToPost();

private:
    void hook();

    db::Dataset &m_dataset;
    std::shared_ptr<bool> m_alive; // false once this is gone; the chained handlers check it
};

} // namespace ui
