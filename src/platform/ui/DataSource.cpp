// Dataset events chained into Qt signals.
#include "platform/ui/DataSource.h"

#include "platform/db/Dataset.h"

namespace ui {

DataSource::DataSource(db::Dataset &dataset, QObject *parent)
    : QObject(parent), m_dataset(dataset), m_alive(std::make_shared<bool>(true))
{
    hook();
}

DataSource::~DataSource() { *m_alive = false; }

void DataSource::hook()
{
    using Event = db::Dataset::Event;
    // `first` runs ours before the handler that was there (so the controls are current before
    // it, and a failing handler such as a commit cannot leave them stale); otherwise after it.
    const auto chain = [this](Event &event, bool first, auto mine) {
        Event previous = event;
        event = [previous, first, mine, alive = m_alive](db::Dataset &ds) {
            if (first && *alive)
                mine();
            if (previous)
                previous(ds);
            if (!first && *alive)
                mine();
        };
    };
    chain(m_dataset.afterOpen, true, [this] { emit rowsChanged(); });
    chain(m_dataset.afterClose, true, [this] { emit rowsChanged(); });
    chain(m_dataset.afterPost, true, [this] {
        emit rowsChanged();
        emit recordChanged();
    });
    chain(m_dataset.afterDelete, true, [this] { emit rowsChanged(); });
    chain(m_dataset.afterScroll, true, [this] {
        emit scrolled();
        emit recordChanged();
    });
    chain(m_dataset.afterEdit, true, [this] { emit recordChanged(); });
    // The screen's new-row defaults come first, then the controls show them.
    chain(m_dataset.onNewRecord, false, [this] { emit recordChanged(); });
    // Typed text reaches the fields before the screen's own checks see them.
    chain(m_dataset.beforePost, true, [this] { emit aboutToPost(); });
}

} // namespace ui
