// What the print tests share: the published NF-e read into the model, a test NFC-e with its QR
// code, and the readers of the PDF files and page pictures the layouts produce.
#pragma once

#include "documents/model/NFe.h"
#include "platform/devices/PosPrinter.h"
#include "platform/report/Engine.h"
#include "support/TempDir.h"

#include <QString>
#include <QStringList>

namespace impressaotestes {

// The six published authorised NF-e (file names under fiscal-samples/nfe).
QStringList amostrasNFe();
docfiscal::TNFe lerNFe(const QString &arquivo);
// An authorised NFC-e of three items, two payments and change, with infNFeSupl.
docfiscal::TNFe nfceDeTeste();

// An ESC/POS receipt printer, active, whose port is a file: what it receives is kept there.
class BobinaCapturada {
public:
    BobinaCapturada();
    devices::PosPrinter impressora;
    QByteArray bytes() const;
    // The bytes decoded in the printer's code page.
    QString texto() const;

private:
    testsupport::TempDir m_pasta;
};

// The program's printers as the engine reaches them: only "Impressora da loja" exists, and each
// job is rendered into a PDF of the printers' folder, so that what it received can be read back.
class ImpressorasDoPrograma {
public:
    ImpressorasDoPrograma();
    ~ImpressorasDoPrograma();

    QStringList trabalhos; // "<copies> <pdf>"
    testsupport::TempDir pasta;

private:
    report::PrinterHandler m_anterior;
};

// The text of the PDF in drawing order (pdftotext -raw), all whitespace removed, for finding
// texts that the layout wraps over several lines.
QString textoCorrido(const QString &pdf, int pagina = 0);
// Page `pagina` (1-based) as a PNG at `dpi` through pdftoppm; its path.
QString pngDaPagina(const QString &pdf, int pagina, int dpi);
int paginasDoPdf(const QString &pdf);
// How many times `parte` occurs in `texto`.
int ocorrencias(const QString &texto, const QString &parte);
QString semEspacos(QString texto);

} // namespace impressaotestes
