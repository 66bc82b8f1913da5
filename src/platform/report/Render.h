// Output of prepared reports: drawing pages, images, PDF files and spreadsheet (CSV) files.
#pragma once

#include "platform/report/Prepared.h"

#include <QImage>

class QPainter;

namespace report {

// Draws page `index` with its top-left corner at the painter's origin, on a device of `dpi`.
void drawPage(QPainter &painter, const PreparedReport &report, int index, double dpi);
// The page as an image at `dpi` on white.
QImage renderPage(const PreparedReport &report, int index, double dpi);
// Writes the whole report as a PDF file; the file appears complete or not at all. base::Error on failure.
void writePdf(const PreparedReport &report, const QString &path);
// Writes the report's rows as a spreadsheet file: CSV in UTF-8 with a byte-order mark and ';'
// between cells, as spreadsheets under Brazilian settings open it. base::Error on failure.
void writeSpreadsheet(const PreparedReport &report, const QString &path);

} // namespace report
