// The report engine: reads .fr3 templates, lays them out over the datasets and renders the pages.
#pragma once

#include "platform/report/Prepared.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

#include <map>

namespace report {

// Opens the preview of a prepared report; installed by the program (platform_report_ui).
using PreviewHandler = std::function<void(std::shared_ptr<const PreparedReport>)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);
// Tells the user a report's notice (template missing or unreadable) when it is shown, printed or
// exported; installed by the program. Without one the notice is only on the report itself.
using NoticeHandler = std::function<void(const QString &notice)>;
NoticeHandler setNoticeHandler(NoticeHandler handler);

// A printer of the computer that Report::print sends prepared pages to. Printers are reached
// through Qt Print Support, which brings Widgets along, so the engine only knows this interface
// and the program installs the real ones (platform_report_ui).
class Printer {
public:
    virtual ~Printer() = default;
    virtual void print(const PreparedReport &report, int copies) = 0;
};
// Opens the printer of that name; base::Error when the computer has none of that name.
using PrinterHandler = std::function<std::unique_ptr<Printer>(const QString &printerName)>;
PrinterHandler setPrinterHandler(PrinterHandler handler);

// Pages drawn by code rather than from a template (the printed fiscal documents) reach the same
// preview and printers. Whether the program installed them (a program without Qt Print Support,
// or a test, has none):
bool previewInstalled();
bool printersInstalled();
// The preview of the pages; base::Error when the program installed none.
void showPreparedPreview(std::shared_ptr<const PreparedReport> pages);
// The pages on the named printer; base::Error for an empty name, an unknown printer or none installed.
void printPrepared(const PreparedReport &pages, const QString &printerName, int copies = 1);

class Engine final : public Report {
public:
    bool loadFromFile(const QString &fileName) override;
    void loadFromText(const QByteArray &xml, const QString &name) override;
    QString templateName() const override { return m_name; }
    bool templateFound() const override { return m_template.has_value(); }

    void setDataset(const QString &name, DataSourcePtr source) override;
    void setMasterDetail(const QString &master, const QString &detail, const QStringList &masterFields,
                         const QStringList &detailFields) override;
    void setDetailReopen(const QString &master, const QString &detail,
                         std::function<void(int masterRow)> reopen) override;
    void setVariable(const QString &name, const QVariant &value) override;
    void setVariableCallback(VariableCallback callback) override;
    void setPageSetup(int pageIndex, const PageSetup &setup) override;

    void prepare() override;
    int pageCount() override;
    void showPreview() override;
    void exportPdf(const QString &path) override;
    void exportSpreadsheet(const QString &path) override;
    void print(const QString &printerName, int copies = 1) override;
    void clear() override;
    QString notice() const override { return m_notice; }

    // The pages as last prepared (prepared now when something changed).
    std::shared_ptr<const PreparedReport> prepared();
    // Names of unknown template elements that were left out, for the log and the tests.
    QStringList skippedElements() const { return m_template ? m_template->skipped : QStringList(); }

private:
    Template effectiveTemplate() const;
    void tellNotice() const;

    std::optional<Template> m_template;
    QString m_name;
    QString m_notice;
    ReportInputs m_inputs;
    QStringList m_datasetOrder; // registration order, for choosing the master of the plain table
    std::map<int, PageSetup> m_pageSetups;
    std::shared_ptr<const PreparedReport> m_prepared;
    bool m_dirty = true;
};

} // namespace report
