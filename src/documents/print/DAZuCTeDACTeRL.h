// TDAZuCTeDACTeRL: the DACTE printer of the CT-e component: the DACTE of the road CT-e and of the
// CT-e OS in portrait, laid out as the authority's DACTE manual draws it (its carried documents
// continued over as many sheets as they need), and the A4 prints of the CT-e events and number
// voidings; to the preview, the printer, a spool PDF without printers, a PDF file or a stream.
#pragma once

#include "documents/cte/component/DACTECTe.h"
#include "documents/print/FolhasTransporte.h"

#include <QList>

namespace docprint {

class TDAZuCTeDACTeRL : public cte::TDAZuCTeDACTEClass {
public:
    void ImprimirDACTE(const cte::TCTe *CTe = nullptr) override;
    void ImprimirDACTEPDF(const cte::TCTe *CTe = nullptr) override;
    void ImprimirDACTEPDF(QIODevice &AStream, const cte::TCTe *CTe = nullptr) override;
    void ImprimirEVENTO(const cte::TEventoCTe &Eventos, const cte::TCTe *CTe = nullptr) override;
    QString ImprimirEVENTOPDF(const cte::TEventoCTe &Eventos, const cte::TCTe *CTe = nullptr) override;
    void ImprimirINUTILIZACAO(const cte::TinutCTe &Inut) override;
    QString ImprimirINUTILIZACAOPDF(const cte::TinutCTe &Inut) override;

    // The DACTE's sheets of one CT-e; none under tiSemGeracao.
    std::shared_ptr<const report::PreparedReport> Paginas(const cte::TCTe &CTe);
    // The last PDF written (a file, or the spool file of a print without printers).
    QString UltimoArquivoPDF() const { return m_saida.ArquivoPDF; }
    // Whether the CT-e prints with the cancelled mark: Cancelada, or a protocol of cancellation.
    bool CTeCancelado(const cte::TCTe &CTe) const;

private:
    // The document asked for, or every document of the linked component.
    QList<const cte::TCTe *> documentos(const cte::TCTe *CTe) const;
    SaidaTransporte &saida();

    SaidaTransporte m_saida;
};

} // namespace docprint
