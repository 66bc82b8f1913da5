// The DACTE printer: which documents, and where their sheets go.
#include "documents/print/DAZuCTeDACTeRL.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/print/DACTeMontagem.h"
#include "documents/print/EventoTransporteRL.h"
#include "platform/base/Error.h"

#include <QFileInfo>

namespace docprint {

// Passes this component to m_saida on every call, so settings changed between two prints are taken
// into account. The printing methods should reach m_saida through here and not directly.
SaidaTransporte &TDAZuCTeDACTeRL::saida()
{
    m_saida.ajustar(*this);
    return m_saida;
}

// A given CT-e takes precedence over the linked component. Otherwise the result points into the
// component's own list, which must not change while the pointers are in use. It never returns an
// empty list: with no component, or one without documents, it raises.
QList<const cte::TCTe *> TDAZuCTeDACTeRL::documentos(const cte::TCTe *CTe) const
{
    if (CTe)
        return {CTe};
    QList<const cte::TCTe *> todos;
    if (DAZuCTE())
        for (int i = 0; i < DAZuCTE()->Conhecimentos().Count(); ++i)
            todos << &DAZuCTE()->Conhecimentos().Items(i).CTe();
    if (todos.isEmpty())
        throw base::Error(QStringLiteral("Nenhum CT-e para imprimir."));
    return todos;
}

bool TDAZuCTeDACTeRL::CTeCancelado(const cte::TCTe &CTe) const
{
    return Cancelada || cte::TDAZuCTe::cStatCancelado(CTe.procCTe.cStat);
}

// The title uses the PDF's name without folder and last suffix: "a.b.pdf" gives "DACTE a.b". Under
// tiSemGeracao the report is still returned, with no pages, so callers test pageCount() and not
// the pointer.
std::shared_ptr<const report::PreparedReport> TDAZuCTeDACTeRL::Paginas(const cte::TCTe &CTe)
{
    Desenho d(QStringLiteral("DACTE %1").arg(QFileInfo(ArquivoPDF(CTe)).completeBaseName()));
    if (TipoDACTE != dfe::tiSemGeracao)
        DACTeMontagem(d, CTe, *this, saida()).desenhar();
    return d.pronto();
}

void TDAZuCTeDACTeRL::ImprimirDACTE(const cte::TCTe *CTe)
{
    for (const cte::TCTe *c : documentos(CTe)) {
        auto paginas = Paginas(*c);
        // Skips the report left empty by tiSemGeracao, so that no blank job is sent.
        if (paginas->pageCount() > 0)
            saida().enviar(paginas, QFileInfo(ArquivoPDF(*c)).fileName());
    }
}

// One file per document, unlike the stream overload, which joins them all. ArquivoPDF supplies
// only the file name here, its folder being stripped.
void TDAZuCTeDACTeRL::ImprimirDACTEPDF(const cte::TCTe *CTe)
{
    for (const cte::TCTe *c : documentos(CTe)) {
        auto paginas = Paginas(*c);
        if (paginas->pageCount() > 0)
            saida().gravarPDF(*paginas, QFileInfo(ArquivoPDF(*c)).fileName());
    }
}

void TDAZuCTeDACTeRL::ImprimirDACTEPDF(QIODevice &AStream, const cte::TCTe *CTe)
{
    // Every document's sheets in one PDF, written where the stream stands.
    Desenho d(QStringLiteral("DACTE"));
    // All documents share this Desenho, which is why the loop draws directly and doesn't call
    // Paginas, which would make a separate report for each.
    for (const cte::TCTe *c : documentos(CTe))
        if (TipoDACTE != dfe::tiSemGeracao)
            DACTeMontagem(d, *c, *this, saida()).desenhar();
    // With nothing drawn the stream is left untouched.
    if (d.paginas() > 0)
        SaidaTransporte::anexarPDF(*d.pronto(), AStream);
}

// TipoDACTE isn't consulted for events or voidings: tiSemGeracao suppresses only the DACTE itself.
void TDAZuCTeDACTeRL::ImprimirEVENTO(const cte::TEventoCTe &Eventos, const cte::TCTe *CTe)
{
    saida().enviar(PaginasEventoCTe(saida(), Eventos, CTe), NomePDFEventoCTe(Eventos));
}

QString TDAZuCTeDACTeRL::ImprimirEVENTOPDF(const cte::TEventoCTe &Eventos, const cte::TCTe *CTe)
{
    return saida().gravarPDF(*PaginasEventoCTe(saida(), Eventos, CTe), NomePDFEventoCTe(Eventos));
}

void TDAZuCTeDACTeRL::ImprimirINUTILIZACAO(const cte::TinutCTe &Inut)
{
    saida().enviar(PaginasInutilizacaoCTe(saida(), Inut), NomePDFInutilizacaoCTe(Inut));
}

QString TDAZuCTeDACTeRL::ImprimirINUTILIZACAOPDF(const cte::TinutCTe &Inut)
{
    return saida().gravarPDF(*PaginasInutilizacaoCTe(saida(), Inut), NomePDFInutilizacaoCTe(Inut));
}

} // namespace docprint
