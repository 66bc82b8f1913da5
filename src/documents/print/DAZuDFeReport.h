// TDAZuDFeReport: the settings every printed fiscal document layout shares (system line, logo,
// PDF folder and name, preview, printer, copies, margins, tax and item options) and the way its
// pages leave: preview, printer, PDF file, or a spool PDF where no printer exists. Shared by the
// layouts of every document kind; it knows none of them.
#pragma once

#include "documents/dfe/Tipos.h"
#include "platform/base/Currency.h"
#include "platform/report/Prepared.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace docprint {

// How the approximate taxes are printed: not at all, as the document gives them, or split into
// federal, state and municipal (the amounts set on the layout).
enum TpcnTributos : int { trbNenhum, trbNormal, trbSeparadamente };
// Whether the items print their discount and surcharge: always, never, only when they have one.
enum TpcnImprimeDescAcrescItem : int { idaiSempre, idaiNunca, idaiComValor };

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
    dfe::TpcnTipoImpressao TipoDANFE = dfe::tiRetrato;
    TpcnTributos ImprimeTributos = trbNormal;
    bool ImprimeCodigoEan = false;
    TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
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
    // The PDF of the pages written where the stream stands, what it held kept.
    static void anexarPDF(const report::PreparedReport &paginas, QIODevice &destino);
};

} // namespace docprint
