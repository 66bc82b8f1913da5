// The report preview window and its installation as the engine's preview and printers.
#include "platform/report/ui/PreviewForm.h"

#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ui/Printing.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShowEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace report {
namespace {

// A toolbar action; the toolbar folds what does not fit into its extension menu.
template <typename Slot>
void action(QToolBar *bar, const QString &caption, const QString &shortcutHint, PreviewForm *form, Slot slot)
{
    QAction *a = bar->addAction(caption);
    // The shortcut is only text in the tooltip. The keys themselves are handled in keyPressEvent,
    // so a change there must be repeated in the hint.
    a->setToolTip(shortcutHint.isEmpty() ? caption : caption + QStringLiteral(" (") + shortcutHint + u')');
    // The form is the context object, so the connection ends with it and a lambda that captured
    // the form cannot run afterwards.
    QObject::connect(a, &QAction::triggered, form, slot);
}

} // namespace

// Builds the toolbar, the optional notice and the scrolled page, then fills them through refresh.
// The report is shared and const, so it stays alive and unchanged by the window while it is shown.
PreviewForm::PreviewForm(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    // The parameter has been moved from by now, so the code reads m_report. It is dereferenced
    // here at once, so the report must not be null.
    setWindowTitle(QStringLiteral("Visualização - %1").arg(m_report->title));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    action(bar, QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P"), this, &PreviewForm::printReport);
    action(bar, QStringLiteral("Exportar PDF"), QString(), this, &PreviewForm::exportPdf);
    action(bar, QStringLiteral("Exportar Planilha"), QString(), this, &PreviewForm::exportSpreadsheet);
    bar->addSeparator();
    // The navigation buttons may ask for a page before the first or after the last one; showPage
    // brings the index back into range.
    action(bar, QStringLiteral("|<"), QStringLiteral("Home"), this, [this] { showPage(0); });
    action(bar, QStringLiteral("<"), QStringLiteral("PgUp"), this, [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    // Room for a long page text is reserved up front, so that the buttons to the right do not
    // shift as the numbers grow.
    m_pageLabel->setMinimumWidth(m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Página 9999 de 9999")));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    action(bar, QStringLiteral(">"), QStringLiteral("PgDown"), this, [this] { showPage(m_page + 1); });
    action(bar, QStringLiteral(">|"), QStringLiteral("End"), this, [this] { showPage(m_report->pageCount() - 1); });
    bar->addSeparator();
    // Zooming out divides by the factor that zooming in multiplies by, so one step each way
    // returns to the same zoom unless a limit was hit: 100% to 125% and back to 100%.
    action(bar, QStringLiteral("-"), QStringLiteral("-"), this, [this] { setZoom(m_zoom / 1.25); });
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("400%")) + 8);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    action(bar, QStringLiteral("+"), QStringLiteral("+"), this, [this] { setZoom(m_zoom * 1.25); });
    bar->addSeparator();
    action(bar, QStringLiteral("Fechar"), QStringLiteral("Esc"), this, &QDialog::accept);
    layout->addWidget(bar);
    if (!m_report->notice.isEmpty()) {
        auto *notice = new QLabel(m_report->notice, this);
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("background:#fff3cd;color:#8a1c00;padding:6px;font-weight:bold;"));
        layout->addWidget(notice);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageImage = new QLabel;
    m_pageImage->setFrameShape(QFrame::Box);
    // The label is created without a parent because the scroll area takes ownership of it here.
    m_scroll->setWidget(m_pageImage);
    layout->addWidget(m_scroll, 1);
    resize(960, 820);
    refresh();
}

void PreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a showing by the program itself fits the window to the screen.
    if (!event->spontaneous())
        ui::cabeNaTela(*this);
}

void PreviewForm::showPage(int index)
{
    // The inner maximum keeps the upper bound at 0 for an empty report; std::clamp is undefined
    // when its upper bound lies below the lower one.
    m_page = std::clamp(index, 0, std::max(m_report->pageCount() - 1, 0));
    refresh();
}

void PreviewForm::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

void PreviewForm::refresh()
{
    const int pages = m_report->pageCount();
    // m_page counts from 0 and the label from 1; an empty report reads "Página 0 de 0".
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(pages ? m_page + 1 : 0).arg(pages));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    // An empty report has to leave here, since m_page is 0 then and renderPage would be asked for
    // a page that does not exist.
    if (pages == 0) {
        m_pageImage->clear();
        return;
    }
    const double ratio = devicePixelRatioF();
    // The page is rendered in device pixels and then marked with the screen's ratio, which keeps
    // it sharp without enlarging it. At zoom 1.25 and ratio 2 the resolution is 240, shown at the
    // size of 120.
    QImage image = renderPage(*m_report, m_page, 96.0 * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_pageImage->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label must take the new
    // pixmap's size for the scroll bars to follow the zoom.
    m_pageImage->adjustSize();
}

QString PreviewForm::suggestedFile(const QString &suffix) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString name = m_report->title;
    // A slash would be read as a folder separator: "Vendas 05/2026" is suggested as "Vendas
    // 05_2026" plus the suffix.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("Relatorio") : name) + suffix);
}

void PreviewForm::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->title);
    // The dialog writes the user's choices into this printer object, which is then the one printed
    // on.
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(m_report->pageCount(), 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // The page numbers count only when the user chose a range; otherwise 0 and 0 ask for the
        // whole report.
        const bool range = printer.printRange() == QPrinter::PageRange;
        // The namespace is required: inside this class the bare name finds the member function
        // without parameters.
        report::printReport(*m_report, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

void PreviewForm::saveAs(const QString &caption, const QString &suffix, const QString &filter,
                         void (*write)(const PreparedReport &, const QString &))
{
    // An empty path means that no file was chosen, so nothing is written and no message appears.
    const QString path = ui::dialogs().saveFile(caption, filter, suggestedFile(suffix));
    if (path.isEmpty())
        return;
    try {
        write(*m_report, path);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

void PreviewForm::exportPdf()
{
    saveAs(QStringLiteral("Exportar PDF"), QStringLiteral(".pdf"), QStringLiteral("Arquivo PDF|*.pdf"), &writePdf);
}

void PreviewForm::exportSpreadsheet()
{
    saveAs(QStringLiteral("Exportar Planilha"), QStringLiteral(".csv"), QStringLiteral("Planilha CSV|*.csv"),
           &writeSpreadsheet);
}

void PreviewForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(m_page + 1); return;
    case Qt::Key_PageUp: showPage(m_page - 1); return;
    case Qt::Key_Home: showPage(0); return;
    case Qt::Key_End: showPage(m_report->pageCount() - 1); return;
    case Qt::Key_Plus: setZoom(m_zoom * 1.25); return;
    case Qt::Key_Minus: setZoom(m_zoom / 1.25); return;
    // Only Ctrl+P prints. A plain P goes on to QDialog, as do the other keys without a case here,
    // among them Esc, which closes the dialog.
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier) {
            printReport();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void installPreviewWindow()
{
    setPreviewHandler([](std::shared_ptr<const PreparedReport> report) {
        // The form lives on the stack and exec blocks until it closes, so the caller of the
        // handler waits for the user.
        PreviewForm form(std::move(report), QApplication::activeWindow());
        form.setWindowState(Qt::WindowMaximized);
        form.exec();
    });
    setNoticeHandler([](const QString &notice) { ui::dialogs().warning(notice, QStringLiteral("Relatório")); });
    setPrinterHandler(&openPrinter);
}

} // namespace report
