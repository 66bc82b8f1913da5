// The plain table a report prints when its template is missing: every report still gives something readable.
#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Template.h"

namespace report {

struct TabularSource {
    QString name;                 // the dataset's registered name
    const DataSource *data = nullptr;
};

// A template with the title, the company line, the notice, column headers from the field names,
// one line per row of `master`, the row count and "Página n de m" on every page. Portrait A4 when
// the columns fit, landscape otherwise (narrowing the columns when even that is too small).
Template tabularTemplate(const QString &title, const QString &company, const QString &notice,
                         const TabularSource &master);

} // namespace report
