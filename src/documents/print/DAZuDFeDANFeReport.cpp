// The NF-e and NFC-e printing: the DANFE, events and voidings of a note through its layout.
#include "documents/print/DAZuDFeDANFeReport.h"

#include "documents/model/NFe.h"
#include "documents/print/DANFeResumidoRL.h"
#include "documents/print/Desenho.h"
#include "documents/print/EventoNFeRL.h"
#include "platform/base/Error.h"

namespace docprint {

// Strips the prefix only when it is there, so an Id holding the bare key comes back unchanged. An
// empty Id gives an empty key, and the default PDF name is then just "-nfe.pdf".
QString ChaveNFe(const docfiscal::TNFe &nfe)
{
    QString id = nfe.infNFe.ID;
    if (id.startsWith(QLatin1String("NFe")))
        id = id.mid(3);
    return id;
}

QString NomePDFPadrao(const docfiscal::TNFe &nfe)
{
    return ChaveNFe(nfe) + QStringLiteral("-nfe.pdf");
}

// Paginas is the layout's own drawing, so a new layout needs to supply only that; sending, file
// and stream output are shared by the methods here.
void TDAZuDFeDANFeReport::Imprimir(const docfiscal::TNFe &nfe)
{
    enviar(Paginas(nfe), NomePDFPadrao(nfe));
}

QString TDAZuDFeDANFeReport::ImprimirPDF(const docfiscal::TNFe &nfe)
{
    return gravarPDF(*Paginas(nfe), NomePDFPadrao(nfe));
}

void TDAZuDFeDANFeReport::ImprimirPDF(const docfiscal::TNFe &nfe, QIODevice &destino)
{
    gravarPDF(*Paginas(nfe), destino);
}

void TDAZuDFeDANFeReport::ImprimirPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino)
{
    // Each layout draws its own pages; their items are gathered into one report with one font table.
    auto todas = std::make_shared<report::PreparedReport>();
    todas->title = QStringLiteral("DANFE");
    // Paginas runs once per note and its pages are appended in the list's order. The pointers must
    // not be null.
    for (const docfiscal::TNFe *nfe : notas)
        juntarPaginas(*todas, *Paginas(*nfe));
    gravarPDF(*todas, destino);
}

// The summary doesn't go through the layout's Paginas: it looks the same under every layout. This
// object is passed along for its footer text and its cancelled test, and the note goes as a list
// of one.
void TDAZuDFeDANFeReport::ImprimirResumido(const docfiscal::TNFe &nfe)
{
    enviar(PaginasResumido(*this, {&nfe}), NomePDFResumido(nfe));
}

QString TDAZuDFeDANFeReport::ImprimirResumidoPDF(const docfiscal::TNFe &nfe)
{
    return gravarPDF(*PaginasResumido(*this, {&nfe}), NomePDFResumido(nfe));
}

void TDAZuDFeDANFeReport::ImprimirResumidoPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino)
{
    gravarPDF(*PaginasResumido(*this, notas), destino);
}

// The note is optional and is passed on as a pointer, null included; the PDF's name comes from the
// events alone.
void TDAZuDFeDANFeReport::ImprimirEVENTO(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    enviar(PaginasEvento(*this, eventos, nfe), NomePDFEvento(eventos));
}

QString TDAZuDFeDANFeReport::ImprimirEVENTOPDF(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    return gravarPDF(*PaginasEvento(*this, eventos, nfe), NomePDFEvento(eventos));
}

void TDAZuDFeDANFeReport::ImprimirINUTILIZACAO(const nfe::TinutNFe &inut)
{
    enviar(PaginasInutilizacao(*this, inut), NomePDFInutilizacao(inut));
}

QString TDAZuDFeDANFeReport::ImprimirINUTILIZACAOPDF(const nfe::TinutNFe &inut)
{
    return gravarPDF(*PaginasInutilizacao(*this, inut), NomePDFInutilizacao(inut));
}

// NFeCancelada belongs to the component, so while it is set every note prints as cancelled,
// whatever its protocol says. With it off the note's own cStat decides: 151 gives true, 100 gives
// false.
bool TDAZuDFeDANFeReport::Cancelada(const docfiscal::TNFe &nfe) const
{
    const int situacao = nfe.procNFe.cStat;
    return NFeCancelada || situacao == 101 || situacao == 151 || situacao == 155;
}

namespace {

// Shared guard of the four functions below. They call it before anything else, so a missing layout
// raises even when the list of notes is empty.
void exigeDANFE(const TDAZuDFeDANFeReport *danfe)
{
    if (!danfe)
        throw base::Error(QStringLiteral("Componente DANFE não associado."));
}

} // namespace

// Each note is printed as its own job, in order. An exception stops the loop, and the notes
// already sent stay printed.
void ImprimirDocumentos(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas)
{
    exigeDANFE(danfe);
    for (const docfiscal::TNFe *nfe : notas)
        danfe->Imprimir(*nfe);
}

// Returns one name per note, in the order of the list, as given by the layout's ImprimirPDF. If
// one raises, the names gathered so far are lost to the caller, though those files have been
// written.
QStringList ImprimirDocumentosPDF(TDAZuDFeDANFeReport *danfe, const QList<const docfiscal::TNFe *> &notas)
{
    exigeDANFE(danfe);
    QStringList arquivos;
    for (const docfiscal::TNFe *nfe : notas)
        arquivos << danfe->ImprimirPDF(*nfe);
    return arquivos;
}

// Goes through the virtual method, so a layout that overrides the event printing is respected.
void ImprimirEvento(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    exigeDANFE(danfe);
    danfe->ImprimirEVENTO(eventos, nfe);
}

QString ImprimirEventoPDF(TDAZuDFeDANFeReport *danfe, const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe)
{
    exigeDANFE(danfe);
    return danfe->ImprimirEVENTOPDF(eventos, nfe);
}

} // namespace docprint
