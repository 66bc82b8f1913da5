// Report sources over the database layer's datasets (queries and in-memory tables).
#pragma once

#include "platform/report/DataSource.h"

namespace db {
class Dataset;
}

namespace report {

class Report;

// The visible rows of `dataset` as a report source; values as the dataset gives them (money as
// base::Currency). The dataset is not owned and must stay alive while the report is output.
DataSourcePtr fromDataset(db::Dataset &dataset);

// Registers `detail` as a detail of `master` that the database layer keeps in step (the detail's
// own master link): for each master row the engine moves `masterDataset` to that row, and the
// detail query reopens with the master's values. Afterwards the master is back on the row it was on.
void followMasterCursor(Report &report, const QString &master, db::Dataset &masterDataset, const QString &detail);

} // namespace report
