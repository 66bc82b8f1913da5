// A PDF read back by the outside tools a user's programs would use: pdftotext for its text,
// pdftoppm and zbarimg for the barcodes printed on a page.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What `programa` writes to its standard output; a failure of the test when it does not finish.
QString saidaDoPrograma(const QString &programa, const QStringList &args);
// The whole text, laid out as on the page.
QString textoPdf(const QString &pdf);
// Page `pagina` rendered at 300 dpi into `pasta` and its barcodes as zbarimg reads them
// ("I2/5:<digits>" lines).
QStringList codigosDaPagina(const QString &pdf, int pagina, const QString &pasta);

} // namespace testsupport
