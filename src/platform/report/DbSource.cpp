// The adapter from db::Dataset to the report engine's read interface.
#include "platform/report/DbSource.h"

#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

namespace report {
namespace {

class DatasetSource final : public DataSource {
public:
    explicit DatasetSource(db::Dataset &dataset) : m_dataset(dataset) {}
    QStringList fieldNames() const override { return m_dataset.fieldNames(); }
    int rowCount() const override { return m_dataset.active() ? m_dataset.recordCount() : 0; }
    QVariant value(int row, int field) const override { return m_dataset.value(row, field); }

private:
    db::Dataset &m_dataset;
};

} // namespace

DataSourcePtr fromDataset(db::Dataset &dataset) { return std::make_shared<DatasetSource>(dataset); }

void followMasterCursor(Report &report, const QString &master, db::Dataset &masterDataset, const QString &detail)
{
    // The master's own cursor is put back where the screen had it once the report is done with it.
    auto original = std::make_shared<int>(0);
    report.setDetailReopen(master, detail, [&masterDataset, original](int row) {
        if (row < 0) {
            if (*original > 0)
                masterDataset.setRecNo(*original);
            *original = 0;
        } else if (row < masterDataset.recordCount()) {
            if (*original == 0)
                *original = masterDataset.recNo();
            masterDataset.setRecNo(row + 1);
        }
    });
}

} // namespace report
