// TDAZuDFeDANFeReport: the settings every printed fiscal document layout shares (system line,
// logo, PDF folder and name, preview, printer, copies, margins, tax and item options) and the
// way its pages leave: preview, printer, PDF file, or a spool PDF where no printer exists.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/model/Tipos.h"
#include "platform/base/Currency.h"
#include "platform/report/Prepared.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace docfiscal {
class TNFe;
}
namespace nfe {
class TEventoNFe;
class TinutNFe;
}

namespace docprint {

// How the approximate taxes are printed: not at all, as the document gives them, or split into
// federal, state and municipal (the amounts set on the layout).
enum TpcnTributos : int { trbNenhum, trbNormal, trbSeparadamente };

// The settings and the output of every layout (DANFE, event print, CF-e extract).
class TDAZuDFeReport {
public:
    virtual ~TDAZuDFeReport() = default;

    QString Sistema;       // the software supplier's line printed at the foot
    QString Site;
    QString Email;
    QString Usuario;
    QString Logo;          // path of a picture file; a missing file prints no logo
    QString PathPDF;       // folder of the PDF files (the program's folder when empty)
    QString NomeDocumento; // PDF file name instead of the default one (".pdf" added when missing)
    bool MostraPreview = false;
    QString Impressora;    // printer name
    int NumCopias = 1;
    bool NFeCancelada = false;
    double MargemSuperior = 5, MargemInferior = 5, MargemEsquerda = 5, MargemDireita = 5; // mm
    docfiscal::TpcnTipoImpressao TipoDANFE = docfiscal::tiRetrato;
    TpcnTributos ImprimeTributos = trbNormal;
    bool ImprimeCodigoEan = false;
    docfiscal::TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = docfiscal::idaiSempre;
    bool ImprimeNomeFantasia = false;
    bool ViaConsumidor = true;
    bool ImprimeItensEmUmaLinha = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int LarguraBobina = 80; // mm of the roll; 210 lays the receipt out on A4
    // Approximate taxes of the document (federal, state, municipal), as the sale computed them.
    base::Currency vTribFed, vTribEst, vTribMun;
    // Masks of quantity and unit price (",0.00"); empty: up to four and ten decimals.
    QString MascaraqCom, MascaravUnCom;

    // The last PDF written: by ImprimirPDF, or the spool file of a print without printers.
    QString ArquivoPDF;

    // The text the documents print at their foot: Sistema and Site.
    QString TextoRodape() const;

protected:
    // Preview, printer or spool: preview when the program has one and MostraPreview asks for it
    // or no printer is named, else the printer `Impressora` (NumCopias copies), or, in a program
    // without printers, a spool PDF in the program folder's "Spool" (ArquivoPDF) named after
    // NomeDocumento or `nomePadrao`.
    void enviar(std::shared_ptr<const report::PreparedReport> paginas, const QString &nomePadrao);
    // Writes the pages as a PDF named after NomeDocumento, or `nomePadrao`, in PathPDF.
    QString gravarPDF(const report::PreparedReport &paginas, const QString &nomePadrao);
    // The PDF of the pages into a stream, emptied first.
    static void gravarPDF(const report::PreparedReport &paginas, QIODevice &destino);
};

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
