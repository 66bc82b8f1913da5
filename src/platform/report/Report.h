// The report component the screens use: a template from `Relatorio`, datasets, variables, output.
#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace report {

// Replaces the size or margins of one page of the template (in mm) from the next preparation on,
// as a screen does to fit an order on an 80 mm roll.
struct PageSetup {
    std::optional<double> widthMm, heightMm, leftMm, topMm, rightMm, bottomMm;
};

// The engine lays text out with Qt's fonts: the program (or test) must have a QGuiApplication.
class Report {
public:
    virtual ~Report() = default;

    // Loads a template from the program folder's `Relatorio`: "RelGrupo.fr3", "Relatorio\RelGrupo.fr3"
    // and "\Relatorio\RelGrupo.fr3" name the same file; an absolute path is taken as it is.
    // A missing or unreadable file is no error here (false is returned): the outputs then show a
    // plain table of the master dataset with the message saying what is wrong (notice()).
    virtual bool loadFromFile(const QString &fileName) = 0;
    // A template the screen carries itself (its built-in layout).
    virtual void loadFromText(const QByteArray &xml, const QString &name) = 0;
    virtual QString templateName() const = 0;
    virtual bool templateFound() const = 0;

    // Registers a dataset under the name the templates use ("frxDBEmpresa"); null removes it.
    virtual void setDataset(const QString &name, DataSourcePtr source) = 0;
    // `detail` prints, for each row of `master`, its rows whose `detailFields` equal the master's
    // `masterFields`.
    virtual void setMasterDetail(const QString &master, const QString &detail, const QStringList &masterFields,
                                 const QStringList &detailFields) = 0;
    // `detail` is reopened by `reopen` for each master row (a query with the master's key as
    // parameter); `reopen(-1)` follows the master's last row, so that the caller can settle.
    virtual void setDetailReopen(const QString &master, const QString &detail,
                                 std::function<void(int masterRow)> reopen) = 0;

    // A variable the templates ask for by name ("PARAMETRO"), as text or as a value; the value
    // itself, not an expression (text goes without surrounding quotes).
    virtual void setVariable(const QString &name, const QVariant &value) = 0;
    // Asked for every variable a template uses, with the value known so far; see VariableCallback.
    virtual void setVariableCallback(VariableCallback callback) = 0;
    virtual void setPageSetup(int pageIndex, const PageSetup &setup) = 0;

    // Lays the report out now (the outputs do it themselves when something changed since).
    virtual void prepare() = 0;
    virtual int pageCount() = 0;
    // The preview window, with print, PDF and spreadsheet export; modal.
    virtual void showPreview() = 0;
    virtual void exportPdf(const QString &path) = 0;
    virtual void exportSpreadsheet(const QString &path) = 0;
    // Prints on the named printer without a dialog; base::Error when there is no such printer
    // (or when the program installed no printers: report::installPreviewWindow does).
    virtual void print(const QString &printerName, int copies = 1) = 0;
    // Forgets the template, the variables, the page setups and the prepared pages; the datasets,
    // their links and the variable callback stay registered, as a form's report component keeps them.
    virtual void clear() = 0;

    // What the user must be told with this report (missing or unreadable template, template values
    // out of range that were corrected); empty if nothing.
    virtual QString notice() const = 0;
};

// A new report component: the engine, or what a test installed with setReportFactory.
std::unique_ptr<Report> createReport();
using ReportFactory = std::function<std::unique_ptr<Report>()>;
// Installs the factory createReport uses and returns the previous one; an empty factory
// restores the engine.
ReportFactory setReportFactory(ReportFactory factory);

// The full path of a template name as loadFromFile resolves it (the existing file's own spelling
// when only the letter case differs).
QString templatePath(const QString &fileName);
bool templateExists(const QString &fileName);

} // namespace report
