// The DAMDFE printer: which manifests and events, and where their sheets go.
#include "documents/print/DAZuMDFeDAMDFeRL.h"

#include "documents/mdfe/component/DAZuMDFe.h"
#include "documents/print/DAMDFeMontagem.h"
#include "documents/print/EventoTransporteRL.h"
#include "platform/base/Error.h"

#include <QFileInfo>

namespace docprint {

// Lays out manifests and their events as sheets and sends them to a device, a PDF file or a
// stream. The print methods take their manifests from documentos, draw them with DAMDFeMontagem on
// a Desenho and hand the finished pages to m_saida. Output goes through saida(), which first
// adjusts m_saida to this printer's current settings; the file name it leaves is then copied back
// to ArquivoPDF.
SaidaTransporte &TDAZuMDFeDAMDFeRL::saida()
{
    m_saida.ajustar(*this);
    return m_saida;
}

QList<const mdfe::TMDFe *> TDAZuMDFeDAMDFeRL::documentos(const mdfe::TMDFe *MDFe) const
{
    // A manifest given by the caller wins over the component's list and needs no linked component.
    // The returned pointers own nothing, so the manifests must outlive the print call.
    if (MDFe)
        return {MDFe};
    QList<const mdfe::TMDFe *> todos;
    if (DAZuMDFe())
        for (int i = 0; i < DAZuMDFe()->Manifestos().Count(); ++i)
            todos << &DAZuMDFe()->Manifestos().Items(i).MDFe();
    // No component and an empty collection end in the same error, so a caller's loop runs at least
    // once.
    if (todos.isEmpty())
        throw base::Error(QStringLiteral("Nenhum MDF-e para imprimir."));
    return todos;
}

std::shared_ptr<const report::PreparedReport> TDAZuMDFeDAMDFeRL::Paginas(const mdfe::TMDFe &MDFe)
{
    Desenho d(QStringLiteral("DAMDFE %1").arg(QFileInfo(NomeArquivoPDF(MDFe)).completeBaseName()));
    if (TipoDAMDFe != dfe::tiSemGeracao)
        DAMDFeMontagem(d, MDFe, *this, saida()).desenhar();
    return d.pronto();
}

void TDAZuMDFeDAMDFeRL::ImprimirDAMDFe(const mdfe::TMDFe *MDFe)
{
    for (const mdfe::TMDFe *m : documentos(MDFe)) {
        auto paginas = Paginas(*m);
        // Under tiSemGeracao Paginas returns a report without pages, and nothing is sent for it.
        if (paginas->pageCount() > 0) {
            saida().enviar(paginas, QFileInfo(NomeArquivoPDF(*m)).fileName());
            ArquivoPDF = m_saida.ArquivoPDF;
        }
    }
}

void TDAZuMDFeDAMDFeRL::ImprimirDAMDFePDF(const mdfe::TMDFe *MDFe)
{
    for (const mdfe::TMDFe *m : documentos(MDFe)) {
        auto paginas = Paginas(*m);
        // One file per manifest; after the loop ArquivoPDF names the last one written.
        if (paginas->pageCount() > 0)
            ArquivoPDF = saida().gravarPDF(*paginas, QFileInfo(NomeArquivoPDF(*m)).fileName());
    }
}

void TDAZuMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice &AStream, const mdfe::TMDFe *MDFe)
{
    // Every manifest's sheets in one PDF, written where the stream stands.
    Desenho d(QStringLiteral("DAMDFE"));
    for (const mdfe::TMDFe *m : documentos(MDFe))
        if (TipoDAMDFe != dfe::tiSemGeracao)
            DAMDFeMontagem(d, *m, *this, saida()).desenhar();
    // With no page drawn the stream is not even opened.
    if (d.paginas() > 0)
        SaidaTransporte::anexarPDF(*d.pronto(), AStream);
}

const mdfe::TEventoMDFe &TDAZuMDFeDAMDFeRL::eventosDoComponente() const
{
    if (!DAZuMDFe())
        throw base::Error(QStringLiteral("Componente MDF-e não associado ao DAMDFE."));
    return DAZuMDFe()->EventoMDFe();
}

const mdfe::TMDFe *TDAZuMDFeDAMDFeRL::manifestoDaChave(const QString &chave) const
{
    // An empty key is turned away here because endsWith is true for an empty string and would pick
    // the first manifest.
    if (DAZuMDFe() && !chave.isEmpty())
        for (int i = 0; i < DAZuMDFe()->Manifestos().Count(); ++i) {
            const mdfe::TMDFe &m = DAZuMDFe()->Manifestos().Items(i).MDFe();
            if (m.infMDFe.Id.endsWith(chave))
                return &m;
        }
    return nullptr;
}

void TDAZuMDFeDAMDFeRL::ImprimirEVENTO()
{
    const mdfe::TEventoMDFe &e = eventosDoComponente();
    // The first event's key chooses the manifest for the whole batch; the Count() test keeps
    // Evento[0] from being read in an empty one.
    ImprimirEVENTO(e, e.Evento.Count() ? manifestoDaChave(e.Evento[0].InfEvento.chMDFe) : nullptr);
}

void TDAZuMDFeDAMDFeRL::ImprimirEVENTOPDF()
{
    const mdfe::TEventoMDFe &e = eventosDoComponente();
    ImprimirEVENTOPDF(e, e.Evento.Count() ? manifestoDaChave(e.Evento[0].InfEvento.chMDFe) : nullptr);
}

void TDAZuMDFeDAMDFeRL::ImprimirEVENTO(const mdfe::TEventoMDFe &Eventos, const mdfe::TMDFe *MDFe)
{
    saida().enviar(PaginasEventoMDFe(saida(), Eventos, MDFe), NomePDFEventoMDFe(Eventos));
    ArquivoPDF = m_saida.ArquivoPDF;
}

QString TDAZuMDFeDAMDFeRL::ImprimirEVENTOPDF(const mdfe::TEventoMDFe &Eventos, const mdfe::TMDFe *MDFe)
{
    ArquivoPDF = saida().gravarPDF(*PaginasEventoMDFe(saida(), Eventos, MDFe), NomePDFEventoMDFe(Eventos));
    return ArquivoPDF;
}

} // namespace docprint
