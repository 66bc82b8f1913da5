// Lays a template out over its datasets into prepared pages.
#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QDateTime>
#include <QHash>

#include <functional>

namespace report {

// How a detail dataset follows its master: by equal key fields, or by a call that reopens the
// detail for the master's current row (as a query with a master parameter does).
struct DetailLink {
    QString master;
    QStringList masterFields;
    QStringList detailFields;
    std::function<void(int masterRow)> reopen; // -1 when the master's rows are done
};

// Called for every variable a template asks for, with the value known so far (set by the caller
// or the template's default); returns true when it changed `value`.
using VariableCallback = std::function<bool(const QString &name, QVariant &value)>;

struct ReportInputs {
    QHash<QString, DataSourcePtr> datasets; // by lower-case name
    QHash<QString, DetailLink> links;       // by lower-case detail name
    QHash<QString, QVariant> variables;     // by lower-case name
    VariableCallback variableCallback;
    QString pictureFolder;                  // where relative picture file names are looked up
    QDateTime now;
};

PreparedReport layoutReport(const Template &t, const ReportInputs &inputs);

} // namespace report
