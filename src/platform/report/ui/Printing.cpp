// Reports on the computer's printers through Qt Print Support.
#include "platform/report/ui/Printing.h"

#include "platform/base/Error.h"
#include "platform/report/Render.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {
namespace {

// Draws prepared reports on a QPrinter, giving each page its own paper size. Both ways of printing
// meet in printReport: the preview hands it a printer set up in the print dialog, while a
// SystemPrinter, obtained by name from openPrinter, makes a new QPrinter for each job and prints
// the pages in full.
class SystemPrinter final : public Printer {
public:
    explicit SystemPrinter(const QPrinterInfo &info) : m_info(info) {}

    void print(const PreparedReport &report, int copies) override
    {
        QPrinter printer(m_info, QPrinter::HighResolution);
        printer.setCopyCount(copies);
        printer.setDocName(report.title);
        printReport(report, printer);
    }

private:
    QPrinterInfo m_info;
};

} // namespace

void printReport(const PreparedReport &report, QPrinter &printer, int first, int last)
{
    if (report.pages.empty())
        return;
    // Limits are brought into the report's range, and the end never falls before the start. With
    // 10 pages, 3 and 0 print 3 to 10, while 8 and 5 print page 8 alone.
    const int from = std::clamp(first <= 0 ? 1 : first, 1, report.pageCount());
    const int to = std::clamp(last <= 0 ? report.pageCount() : last, from, report.pageCount());
    printer.setFullPage(true);
    auto pageSize = [&](int i) {
        const PreparedPage &p = report.pages[size_t(i)];
        printer.setPageSize(QPageSize(QSizeF(p.widthMm, p.heightMm), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    };
    // The size must be set before the painter begins, as that starts the first page; later sizes
    // are likewise set before newPage.
    pageSize(from - 1);
    QPainter painter;
    if (!painter.begin(&printer))
        throw base::Error(QStringLiteral("Não foi possível iniciar a impressão em %1.").arg(printer.printerName()));
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1) {
            pageSize(i);
            printer.newPage();
        }
        drawPage(painter, report, i, printer.resolution());
    }
    painter.end();
}

std::unique_ptr<Printer> openPrinter(const QString &printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        throw base::Error(QStringLiteral("Impressora não encontrada: %1").arg(printerName));
    return std::make_unique<SystemPrinter>(info);
}

} // namespace report
