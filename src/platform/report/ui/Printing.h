// Reports on the computer's printers through Qt Print Support: the preview's print button and
// Report::print once the program has installed them (installPreviewWindow).
#pragma once

#include "platform/report/Engine.h"

class QPrinter;

namespace report {

// Prints pages first..last (1-based, inclusive; 0 for all) on a printer already set up.
void printReport(const PreparedReport &report, QPrinter &printer, int first = 0, int last = 0);
// The printer named `printerName`, for Report::print; base::Error when there is no such printer.
std::unique_ptr<Printer> openPrinter(const QString &printerName);

} // namespace report
