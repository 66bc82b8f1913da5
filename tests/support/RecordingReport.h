// A report component for screen tests: records what a screen asked to print instead of rendering it.
#pragma once

#include "platform/report/Report.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace testsupport {

// What one report component was asked; it outlives the component, so a test can look at it
// after the screen released its report.
struct ReportRecord {
    struct Preparation {
        QString templateName;
        bool templateFound = false;
        // Every registered dataset with its rows as they were at prepare time, by the name used.
        QMap<QString, std::shared_ptr<report::Table>> datasets;
        // The variables set, and the answers of the variable callback for the variables the
        // template (when its file exists) declares or uses, plus "PARAMETRO"; by name as written.
        QVariantMap variables;

        const report::Table *dataset(const QString &name) const;
        QVariant variable(const QString &name) const;
    };

    QString templateName;        // last template loaded
    QStringList actions;         // "load RelGrupo.fr3", "prepare", "preview", "pdf <path>", "print <printer> <copies>", ...
    std::vector<Preparation> preparations;

    const Preparation &last() const;
};

class RecordingReport : public report::Report {
public:
    explicit RecordingReport(std::shared_ptr<ReportRecord> record = std::make_shared<ReportRecord>());

    bool loadFromFile(const QString &fileName) override;
    void loadFromText(const QByteArray &xml, const QString &name) override;
    QString templateName() const override { return m_record->templateName; }
    bool templateFound() const override { return m_found; }
    void setDataset(const QString &name, report::DataSourcePtr source) override;
    void setMasterDetail(const QString &master, const QString &detail, const QStringList &masterFields,
                         const QStringList &detailFields) override;
    void setDetailReopen(const QString &master, const QString &detail, std::function<void(int)> reopen) override;
    void setVariable(const QString &name, const QVariant &value) override;
    void setVariableCallback(report::VariableCallback callback) override { m_callback = std::move(callback); }
    void setPageSetup(int pageIndex, const report::PageSetup &setup) override;
    void prepare() override;
    int pageCount() override { return 1; }
    void showPreview() override;
    void exportPdf(const QString &path) override;
    void exportSpreadsheet(const QString &path) override;
    void print(const QString &printerName, int copies = 1) override;
    void clear() override;
    QString notice() const override;

    const ReportRecord &record() const { return *m_record; }

private:
    QStringList templateVariables() const;

    std::shared_ptr<ReportRecord> m_record;
    bool m_found = false;
    QByteArray m_text; // template given as text
    QMap<QString, report::DataSourcePtr> m_datasets;
    QVariantMap m_variables;
    report::VariableCallback m_callback;
};

// While alive, report::createReport() returns RecordingReports whose records this keeps.
class RecordingReports {
public:
    RecordingReports();
    ~RecordingReports();
    RecordingReports(const RecordingReports &) = delete;
    RecordingReports &operator=(const RecordingReports &) = delete;

    const std::vector<std::shared_ptr<ReportRecord>> &records() const { return m_records; }
    // The record of the last report created; fails the test when none was.
    const ReportRecord &last() const;

private:
    std::vector<std::shared_ptr<ReportRecord>> m_records;
    report::ReportFactory m_previous;
};

} // namespace testsupport
