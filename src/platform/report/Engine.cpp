// The report engine behind report::Report: template loading, preparation and the outputs.
#include "platform/report/Engine.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Render.h"
#include "platform/report/TabularTemplate.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/Value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace report {
namespace {

// Turns a template and registered datasets into laid-out pages and sends them to the preview, a
// printer or a file. The setters only store their input and mark the pages stale; the outputs go
// through prepared(), which lays out again when needed. A template that fails to load leaves a
// notice, and a plain table of one dataset takes its place. The report factory and the program's
// handlers are function-local statics shared by the whole process.
ReportFactory &factory()
{
    static ReportFactory f;
    return f;
}

PreviewHandler &previewHandler()
{
    static PreviewHandler h;
    return h;
}

NoticeHandler &noticeHandler()
{
    static NoticeHandler h;
    return h;
}

PrinterHandler &printerHandler()
{
    static PrinterHandler h;
    return h;
}

// An entry of `folder` named `name` in any letter case (files copied from Windows keep their own
// spelling); `name` itself when there is none.
QString entryIgnoringCase(const QString &folder, const QString &name, QDir::Filters filter)
{
    const QDir dir(folder);
    // The exact spelling wins, so the folder is listed only when that lookup fails.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(filter | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

QString reportFolder() { return entryIgnoringCase(base::programFolder(), QStringLiteral("Relatorio"), QDir::Dirs); }

void applySetup(PageDef &page, const PageSetup &s)
{
    // A measure left unset keeps the page's own value: a setup holding only leftMm = 5 moves the
    // left margin and leaves the other five measures alone.
    page.widthMm = s.widthMm.value_or(page.widthMm);
    page.heightMm = s.heightMm.value_or(page.heightMm);
    page.leftMm = s.leftMm.value_or(page.leftMm);
    page.topMm = s.topMm.value_or(page.topMm);
    page.rightMm = s.rightMm.value_or(page.rightMm);
    page.bottomMm = s.bottomMm.value_or(page.bottomMm);
}

} // namespace

std::unique_ptr<Report> createReport()
{
    return factory() ? factory()() : std::make_unique<Engine>();
}

ReportFactory setReportFactory(ReportFactory f)
{
    // The previous factory is handed back, so a caller can put it back later; the handler setters
    // below work the same way.
    return std::exchange(factory(), std::move(f));
}

PreviewHandler setPreviewHandler(PreviewHandler handler)
{
    return std::exchange(previewHandler(), std::move(handler));
}

NoticeHandler setNoticeHandler(NoticeHandler handler)
{
    return std::exchange(noticeHandler(), std::move(handler));
}

PrinterHandler setPrinterHandler(PrinterHandler handler)
{
    return std::exchange(printerHandler(), std::move(handler));
}

bool previewInstalled()
{
    return bool(previewHandler());
}

bool printersInstalled()
{
    return bool(printerHandler());
}

void showPreparedPreview(std::shared_ptr<const PreparedReport> pages)
{
    if (!previewHandler())
        throw base::Error(QStringLiteral("A visualização de relatórios não está disponível neste programa."));
    previewHandler()(std::move(pages));
}

namespace {

std::unique_ptr<Printer> openNamedPrinter(const QString &printerName)
{
    // The name is checked before the handler, so a blank name gets its own message even in a
    // program without printers.
    if (printerName.trimmed().isEmpty())
        throw base::Error(QStringLiteral("Nenhuma impressora configurada."));
    if (!printerHandler())
        throw base::Error(QStringLiteral("A impressão de relatórios não está disponível neste programa."));
    return printerHandler()(printerName);
}

} // namespace

void printPrepared(const PreparedReport &pages, const QString &printerName, int copies)
{
    openNamedPrinter(printerName)->print(pages, std::max(copies, 1));
}

QString templatePath(const QString &fileName)
{
    QString name = fileName.trimmed();
    name.replace(u'\\', u'/');
    static const QLatin1String folder("Relatorio/");
    QString path;
    // The leading slash is dropped only for the folder test, which must come before the absolute
    // path test: "\Relatorio\x.fr3" becomes "/Relatorio/x.fr3", which counts as absolute on Unix,
    // yet has to resolve to "x.fr3" in the report folder.
    const QString relative = name.startsWith(u'/') ? name.mid(1) : name;
    if (relative.startsWith(folder, Qt::CaseInsensitive))
        path = base::pathJoin(reportFolder(), relative.mid(folder.size()));
    else if (QFileInfo(name).isAbsolute())
        path = name;
    else
        path = base::pathJoin(reportFolder(), name);
    const QFileInfo info(path);
    // Only the last part of the path is matched in any letter case; subfolders keep the spelling
    // they were given.
    return entryIgnoringCase(info.path(), info.fileName(), QDir::Files);
}

bool templateExists(const QString &fileName) { return QFileInfo(templatePath(fileName)).isFile(); }

bool Engine::loadFromFile(const QString &fileName)
{
    // Dropping the old template first means a failed load can't print the previous report. The
    // name is kept, as it titles the plain table.
    m_template.reset();
    m_name = fileName;
    m_notice.clear();
    m_dirty = true;
    const QString path = templatePath(fileName);
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        m_notice = QStringLiteral("Relatório não encontrado: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_notice = QStringLiteral("Não foi possível ler o relatório %1: %2").arg(path, file.errorString());
        return false;
    }
    loadFromText(file.readAll(), fileName);
    // loadFromText turns a base::Error into a notice, so the presence of a template is what tells
    // success. The notice alone doesn't: it also carries the notes of a template that was read.
    return m_template.has_value();
}

void Engine::loadFromText(const QByteArray &xml, const QString &name)
{
    m_template.reset();
    m_name = name;
    m_notice.clear();
    m_dirty = true;
    try {
        m_template = readTemplate(xml, name);
        m_notice = m_template->notes.join(u'\n');
    } catch (const base::Error &e) {
        m_notice = e.message();
    }
}

void Engine::setDataset(const QString &name, DataSourcePtr source)
{
    const QString key = name.toLower();
    // Removing the key first keeps it unique in the order list; registering a name again moves it
    // to the end, and a null source unregisters it.
    m_datasetOrder.removeAll(key);
    if (source) {
        m_inputs.datasets.insert(key, std::move(source));
        m_datasetOrder << key;
    } else {
        m_inputs.datasets.remove(key);
    }
    m_dirty = true;
}

void Engine::setMasterDetail(const QString &master, const QString &detail, const QStringList &masterFields,
                             const QStringList &detailFields)
{
    // The key is the lower-cased detail name, the same form m_datasetOrder holds, so
    // effectiveTemplate can tell details from masters.
    m_inputs.links.insert(detail.toLower(), DetailLink{master, masterFields, detailFields, {}});
    m_dirty = true;
}

void Engine::setDetailReopen(const QString &master, const QString &detail, std::function<void(int)> reopen)
{
    m_inputs.links.insert(detail.toLower(), DetailLink{master, {}, {}, std::move(reopen)});
    m_dirty = true;
}

void Engine::setVariable(const QString &name, const QVariant &value)
{
    m_inputs.variables.insert(name.toLower(), value);
    m_dirty = true;
}

void Engine::setVariableCallback(VariableCallback callback)
{
    m_inputs.variableCallback = std::move(callback);
    m_dirty = true;
}

void Engine::setPageSetup(int pageIndex, const PageSetup &setup)
{
    m_pageSetups[pageIndex] = setup;
    m_dirty = true;
}

Template Engine::effectiveTemplate() const
{
    if (m_template) {
        // The setups go onto a copy, so the loaded template keeps its own measures and a changed
        // setup starts from them again.
        Template t = *m_template;
        for (const auto &[index, setup] : m_pageSetups) {
            // A setup for a page this template lacks is passed over but stays stored, and applies
            // if a later template has that page.
            if (index >= 0 && size_t(index) < t.pages.size())
                applySetup(t.pages[size_t(index)], setup);
        }
        return t;
    }
    // No template: the first dataset that is neither a detail nor the company record is listed.
    TabularSource master;
    QString chosen;
    for (const QString &name : m_datasetOrder) {
        if (!m_inputs.links.contains(name) && name != QLatin1String("frxdbempresa")) {
            chosen = name;
            break;
        }
    }
    // When every dataset is a detail or the company record, the first registered one is listed
    // anyway.
    if (chosen.isEmpty() && !m_datasetOrder.isEmpty())
        chosen = m_datasetOrder.first();
    // The raw pointer is borrowed: m_inputs.datasets shares ownership and keeps the source alive
    // during layout.
    if (!chosen.isEmpty())
        master = {chosen, m_inputs.datasets.value(chosen).get()};
    QString company;
    if (const DataSourcePtr c = m_inputs.datasets.value(QStringLiteral("frxdbempresa")); c && c->rowCount() > 0) {
        // The order sets the preference: RAZAO is used only when FANTASIA is absent or blank after
        // trimming.
        for (const char *f : {"FANTASIA", "RAZAO"}) {
            const int index = c->fieldIndex(QLatin1String(f));
            if (company.isEmpty() && index >= 0)
                company = toText(c->value(0, index)).trimmed();
        }
    }
    // Folder and last extension are cut off: "Vendas\Lista.A4.fr3" gives the title "Lista.A4".
    const QString title = QFileInfo(QString(m_name).replace(u'\\', u'/')).completeBaseName();
    return tabularTemplate(title.isEmpty() ? QStringLiteral("Relatório") : title, company, m_notice, master);
}

void Engine::prepare()
{
    m_inputs.now = base::Clock::now();
    m_inputs.pictureFolder = base::programFolder();
    // Each preparation builds a new object, so pages already handed to a preview don't change
    // under it. If the layout throws, the lines below are skipped and stale pages stay marked
    // stale.
    auto prepared = std::make_shared<PreparedReport>(layoutReport(effectiveTemplate(), m_inputs));
    prepared->notice = m_notice;
    m_prepared = std::move(prepared);
    m_dirty = false;
}

std::shared_ptr<const PreparedReport> Engine::prepared()
{
    // Only the setters, the loads and clear() mark the pages stale. Rows that change inside a
    // registered dataset go unnoticed here and need a call to prepare().
    if (m_dirty || !m_prepared)
        prepare();
    return m_prepared;
}

int Engine::pageCount() { return prepared()->pageCount(); }

void Engine::tellNotice() const
{
    if (!m_notice.isEmpty() && noticeHandler())
        noticeHandler()(m_notice);
}

void Engine::showPreview()
{
    // The pages come first, so a layout that throws ends the call before any notice is shown.
    auto pages = prepared();
    tellNotice();
    showPreparedPreview(pages);
}

void Engine::exportPdf(const QString &path)
{
    auto pages = prepared();
    tellNotice();
    writePdf(*pages, path);
}

void Engine::exportSpreadsheet(const QString &path)
{
    auto pages = prepared();
    tellNotice();
    writeSpreadsheet(*pages, path);
}

void Engine::print(const QString &printerName, int copies)
{
    // The printer is looked up before the report is laid out: an unknown name fails at once.
    const std::unique_ptr<Printer> printer = openNamedPrinter(printerName);
    auto pages = prepared();
    tellNotice();
    printer->print(*pages, std::max(copies, 1));
}

void Engine::clear()
{
    // Datasets, their links and the variable callback stay registered; only the template, its
    // notice, the variables, the page setups and the pages go.
    m_template.reset();
    m_name.clear();
    m_notice.clear();
    m_inputs.variables.clear();
    m_pageSetups.clear();
    m_prepared.reset();
    m_dirty = true;
}

} // namespace report
