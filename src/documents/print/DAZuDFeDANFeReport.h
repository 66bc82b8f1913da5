// TDAZuDFeDANFeReport: the NF-e and NFC-e part of the printed documents, on the shared layout
// base TDAZuDFeReport: the DANFE of a note, its events and a number voiding, their default PDF
// names and the document list's printing.
#pragma once

#include "documents/print/DAZuDFeReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace docfiscal {
class TNFe;
}
namespace nfe {
class TEventoNFe;
class TinutNFe;
}

namespace docprint {

// The DANFE layouts of the NF-e and NFC-e: what the document list and the printing set-up call.
class TDAZuDFeDANFeReport : public TDAZuDFeReport {
public:

    // Prints the document: preview when asked and available, the printer `Impressora`
    // (NumCopias copies), or, in a program without printers, a spool PDF (ArquivoPDF).
    virtual void Imprimir(const docfiscal::TNFe &nfe);
    // Writes the PDF into PathPDF and returns its full name (default: key + "-nfe.pdf").
    virtual QString ImprimirPDF(const docfiscal::TNFe &nfe);
    // The PDF into a stream (emptied first).
    virtual void ImprimirPDF(const docfiscal::TNFe &nfe, QIODevice &destino);

    // Every document's pages in one PDF into a stream (emptied first).
    void ImprimirPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino);

    // The summarised DANFE: one label-sized page with the key and its bar code, the protocol,
    // issuer, recipient and total, as the DANFE manual lays out the simplified DANFE; printed as
    // Imprimir does, as a PDF in PathPDF (default: key + "-nfe-resumido.pdf"), or every
    // document's page into a stream (emptied first).
    void ImprimirResumido(const docfiscal::TNFe &nfe);
    QString ImprimirResumidoPDF(const docfiscal::TNFe &nfe);
    void ImprimirResumidoPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino);

    // The pages of the document, as the layout draws them.
    virtual std::shared_ptr<const report::PreparedReport> Paginas(const docfiscal::TNFe &nfe) = 0;
    // The events of the batch (one page each); `nfe`, when given, adds its issuer and recipient.
    virtual void ImprimirEVENTO(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr);
    // The events' PDF in PathPDF (default: the first event's Id digits + "-procEventoNFe.pdf").
    virtual QString ImprimirEVENTOPDF(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr);
    // A number voiding on its A4 page, to the printer (as Imprimir) or as PDF in PathPDF (default:
    // its Id digits + "-procInutNFe.pdf").
    void ImprimirINUTILIZACAO(const nfe::TinutNFe &inut);
    QString ImprimirINUTILIZACAOPDF(const nfe::TinutNFe &inut);

    // Whether the document prints with the cancelled mark: NFeCancelada, or a protocol of cancellation.
    bool Cancelada(const docfiscal::TNFe &nfe) const;
};

// The default PDF name of an NF-e or NFC-e: its key followed by "-nfe.pdf".
QString NomePDFPadrao(const docfiscal::TNFe &nfe);
// The 44 characters of the key, from infNFe's Id (without "NFe").
QString ChaveNFe(const docfiscal::TNFe &nfe);

// The document list's printing: raises "Componente DANFE não associado." without a layout.
void ImprimirDocumentos(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas);
QStringList ImprimirDocumentosPDF(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas);
// The component's event printing: the same refusal without a layout.
void ImprimirEvento(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr);
QString ImprimirEventoPDF(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr);

} // namespace docprint
