// The report preview window: pages with zoom, print, PDF and spreadsheet export.
#pragma once

#include "platform/report/Prepared.h"

#include <QDialog>

#include <memory>

class QLabel;
class QScrollArea;

namespace report {

class PreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit PreviewForm(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    double zoom() const { return m_zoom; }
    void showPage(int index);
    void setZoom(double zoom);

    // Actions of the buttons. Printing asks for the printer and pages in Qt's print dialog; the
    // exports ask for the file through ui::Dialogs. Errors are told through ui::Dialogs.
    void printReport();
    void exportPdf();
    void exportSpreadsheet();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Opens inside the screen's free area: the page scrolls, the button bar stays in sight.
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QString suggestedFile(const QString &suffix) const;
    void saveAs(const QString &caption, const QString &suffix, const QString &filter,
                void (*write)(const PreparedReport &, const QString &));

    std::shared_ptr<const PreparedReport> m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QLabel *m_pageImage = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Makes report::Report::showPreview open this window (modal, over the active window),
// report::Report::print reach the computer's printers, and the reports' notices (missing
// template) reach the user through ui::Dialogs. Programs call it at start.
void installPreviewWindow();

} // namespace report
