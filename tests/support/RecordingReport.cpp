// The recording report double and the guard that makes report::createReport hand it out.
#include "support/RecordingReport.h"

#include "platform/report/Expression.h"
#include "platform/report/TemplateReader.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace testsupport {

// Stands in for the report component and writes down what a screen asks of it. Loads, links, page
// setups and outputs are appended to the record's action list, while datasets and variables are
// held in the component until prepare() copies them into a new Preparation. Preview, export and
// print each run prepare() first, so each output has its own snapshot. RecordingReports installs a
// factory that creates these components and shares ownership of their records, which is how a test
// can still read them after the screen has dropped its report.
const report::Table *ReportRecord::Preparation::dataset(const QString &name) const
{
    for (auto it = datasets.begin(); it != datasets.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().get();
    }
    return nullptr;
}

QVariant ReportRecord::Preparation::variable(const QString &name) const
{
    // QMap keys are case-sensitive, hence the scan. If two names differ only in case, the first in
    // key order wins.
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QVariant();
}

const ReportRecord::Preparation &ReportRecord::last() const
{
    // Gives the caller a valid empty object to refer to, so that the test fails with a message
    // instead of reading from an empty vector.
    static const Preparation none;
    if (preparations.empty()) {
        ADD_FAILURE() << "the report was never prepared";
        return none;
    }
    return preparations.back();
}

RecordingReport::RecordingReport(std::shared_ptr<ReportRecord> record) : m_record(std::move(record)) {}

bool RecordingReport::loadFromFile(const QString &fileName)
{
    m_record->templateName = fileName;
    m_record->actions << QStringLiteral("load ") + fileName;
    // Forgets any template given earlier as text; otherwise templateVariables() would go on
    // reading that instead of this file.
    m_text.clear();
    m_found = report::templateExists(fileName);
    return m_found;
}

void RecordingReport::loadFromText(const QByteArray &xml, const QString &name)
{
    m_record->templateName = name;
    m_record->actions << QStringLiteral("load text ") + name;
    m_text = xml;
    m_found = true;
}

void RecordingReport::setDataset(const QString &name, report::DataSourcePtr source)
{
    // A null source unregisters the name, so later preparations no longer include it.
    if (source)
        m_datasets.insert(name, std::move(source));
    else
        m_datasets.remove(name);
}

void RecordingReport::setMasterDetail(const QString &master, const QString &detail, const QStringList &masterFields,
                                      const QStringList &detailFields)
{
    m_record->actions << QStringLiteral("link %1 > %2 (%3 = %4)")
                             .arg(master, detail, masterFields.join(u','), detailFields.join(u','));
}

void RecordingReport::setDetailReopen(const QString &master, const QString &detail, std::function<void(int)>)
{
    // Only the link is recorded. The reopen function is dropped and never called, so detail rows
    // are not refreshed per master row.
    m_record->actions << QStringLiteral("link %1 > %2 (reopen)").arg(master, detail);
}

void RecordingReport::setVariable(const QString &name, const QVariant &value) { m_variables.insert(name, value); }

void RecordingReport::setPageSetup(int pageIndex, const report::PageSetup &setup)
{
    // A dimension that was not set is logged as 0: page 0 with only a width of 80 gives "page 0
    // 80x0".
    m_record->actions << QStringLiteral("page %1 %2x%3").arg(pageIndex)
                             .arg(setup.widthMm.value_or(0)).arg(setup.heightMm.value_or(0));
}

// Variable names the template declares or uses in its texts and group conditions.
QStringList RecordingReport::templateVariables() const
{
    QByteArray text = m_text;
    // Text given through loadFromText takes precedence; the file is read only when there is no
    // text and the template was found.
    if (text.isEmpty() && m_found) {
        QFile file(report::templatePath(m_record->templateName));
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
    }
    QStringList names;
    if (text.isEmpty())
        return names;
    try {
        const report::Template t = report::readTemplate(text, m_record->templateName);
        for (const report::VariableDef &v : t.variables)
            names << v.name;
        // An expression can nest variables at any depth, so the whole tree is walked. Duplicates
        // are left in, as prepare() removes them.
        auto collect = [&names](const report::NodePtr &root) {
            report::forEachNode(root, [&names](const report::Node &n) {
                if (n.kind == report::Node::Kind::Variable)
                    names << n.name;
            });
        };
        for (const report::PageDef &page : t.pages) {
            for (const report::BandDef &band : page.bands) {
                collect(report::parseExpression(band.condition));
                for (const report::ObjectDef &o : band.objects) {
                    // Each object carries its own delimiters, so its text must be split with those
                    // and not with a fixed pair.
                    for (const report::MemoSegment &s : report::parseMemoText(o.text, o.openDelimiter, o.closeDelimiter))
                        collect(s.node);
                }
            }
        }
    } catch (const std::exception &) {
        // an unreadable template declares nothing; the screen's own variables are still recorded
    }
    // If an expression throws part way through, the names gathered before it are still returned.
    return names;
}

void RecordingReport::prepare()
{
    m_record->actions << QStringLiteral("prepare");
    ReportRecord::Preparation p;
    p.templateName = m_record->templateName;
    p.templateFound = m_found;
    for (auto it = m_datasets.begin(); it != m_datasets.end(); ++it)
        p.datasets.insert(it.key(), report::Table::snapshot(*it.value()));
    // Variables set by the screen come first so that their spelling survives the removal of
    // duplicates below. If the screen set "Total" and the template uses "TOTAL", only "Total" is
    // looked up and recorded.
    QStringList names = m_variables.keys();
    names << templateVariables() << QStringLiteral("PARAMETRO");
    QSet<QString> seen;
    for (const QString &name : names) {
        if (seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        // The callback is asked even for a variable that was set, with the set value (or an
        // invalid QVariant) as its starting point.
        QVariant value = m_variables.value(name);
        const bool answered = m_callback && m_callback(name, value);
        // A name that was neither set nor answered is left out, so Preparation::variable() returns
        // an invalid QVariant for it.
        if (answered || m_variables.contains(name))
            p.variables.insert(name, value);
    }
    m_record->preparations.push_back(std::move(p));
}

void RecordingReport::showPreview()
{
    // A screen that has already called prepare() gets a second Preparation here;
    // ReportRecord::last() then returns this later one.
    prepare();
    m_record->actions << QStringLiteral("preview");
}

void RecordingReport::exportPdf(const QString &path)
{
    prepare();
    m_record->actions << QStringLiteral("pdf ") + path;
}

void RecordingReport::exportSpreadsheet(const QString &path)
{
    prepare();
    m_record->actions << QStringLiteral("spreadsheet ") + path;
}

void RecordingReport::print(const QString &printerName, int copies)
{
    prepare();
    m_record->actions << QStringLiteral("print %1 %2").arg(printerName).arg(copies);
}

void RecordingReport::clear()
{
    // Resets the template and the variables only. The datasets, the variable callback and
    // everything already recorded stay.
    m_record->actions << QStringLiteral("clear");
    m_record->templateName.clear();
    m_found = false;
    m_text.clear();
    m_variables.clear();
}

QString RecordingReport::notice() const
{
    // Stays empty before the first load and after clear(); only a named template that was not
    // found produces the message.
    return m_found || m_record->templateName.isEmpty()
               ? QString()
               : QStringLiteral("Relatório não encontrado: %1").arg(report::templatePath(m_record->templateName));
}

RecordingReports::RecordingReports()
{
    // The factory captures `this`, so it must not be called once this guard is gone; the
    // destructor puts the previous factory back. Guards that overlap must be destroyed in reverse
    // order, or a stale factory would be reinstated.
    m_previous = report::setReportFactory([this]() -> std::unique_ptr<report::Report> {
        auto record = std::make_shared<ReportRecord>();
        m_records.push_back(record);
        return std::make_unique<RecordingReport>(record);
    });
}

RecordingReports::~RecordingReports() { report::setReportFactory(std::move(m_previous)); }

const ReportRecord &RecordingReports::last() const
{
    static const ReportRecord none;
    if (m_records.empty()) {
        ADD_FAILURE() << "no report was created";
        return none;
    }
    return *m_records.back();
}

} // namespace testsupport
