// TDAZuMDFeDAMDFeRL: the DAMDFE printer of the MDF-e component: the DAMDFE in portrait with its
// vehicles, drivers, route, municipalities, totals and insurance, and with ImprimeDadosExtras the
// total value and the list of documents continued over as many sheets as it needs; and the A4
// prints of the component's MDF-e events (cancellation, closing, ...). To the preview, the
// printer, a spool PDF without printers, a PDF file or a stream.
#pragma once

#include "documents/mdfe/component/DAMDFeMDFe.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "documents/print/FolhasTransporte.h"

#include <QList>

namespace docprint {

class TDAZuMDFeDAMDFeRL : public mdfe::TDAZuMDFeDAMDFeClass {
public:
    void ImprimirDAMDFe(const mdfe::TMDFe *MDFe = nullptr) override;
    void ImprimirDAMDFePDF(const mdfe::TMDFe *MDFe = nullptr) override;
    void ImprimirDAMDFePDF(QIODevice &AStream, const mdfe::TMDFe *MDFe = nullptr) override;
    // The events of the linked component's EventoMDFe, with the manifest of their key when the
    // component holds it.
    void ImprimirEVENTO() override;
    void ImprimirEVENTOPDF() override;
    // The same for a batch given here.
    void ImprimirEVENTO(const mdfe::TEventoMDFe &Eventos, const mdfe::TMDFe *MDFe = nullptr);
    QString ImprimirEVENTOPDF(const mdfe::TEventoMDFe &Eventos, const mdfe::TMDFe *MDFe = nullptr);

    // The DAMDFE's sheets of one manifest; none under tiSemGeracao.
    std::shared_ptr<const report::PreparedReport> Paginas(const mdfe::TMDFe &MDFe);

private:
    QList<const mdfe::TMDFe *> documentos(const mdfe::TMDFe *MDFe) const;
    const mdfe::TEventoMDFe &eventosDoComponente() const;
    const mdfe::TMDFe *manifestoDaChave(const QString &chave) const;
    SaidaTransporte &saida();

    SaidaTransporte m_saida;
};

} // namespace docprint
