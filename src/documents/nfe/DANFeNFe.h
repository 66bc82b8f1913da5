// What the NF-e component asks of its linked DANFE layout: the printing layouts live above the
// component (they read its documents), so the component knows them only through this face.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/model/NFe.h"
#include "documents/nfe/EventoNFe.h"
#include "documents/nfe/InutNFe.h"

#include <QIODevice>
#include <QList>
#include <QString>

namespace nfe {

class TDANFeNFe {
public:
    virtual ~TDANFeNFe() = default;
    // The print format a new document takes (ide tpImp).
    virtual dfe::TpcnTipoImpressao TipoDANFE() const = 0;
    virtual void ImprimirDANFE(const docfiscal::TNFe &nfe) = 0;
    // Printed with the cancelled mark.
    virtual void ImprimirDANFECancelado(const docfiscal::TNFe &nfe) = 0;
    // Writes the PDF and returns its full name.
    virtual QString ImprimirDANFEPDF(const docfiscal::TNFe &nfe) = 0;
    // The PDF into the stream, emptied first.
    virtual void ImprimirDANFEPDF(const docfiscal::TNFe &nfe, QIODevice &destino) = 0;
    // The documents' PDF into the stream, emptied first: every document's pages in one file.
    virtual void ImprimirDANFEPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino) = 0;
    // The summarised DANFE (one page per document), printed, as PDF (its full name), or every
    // document's page into the stream, emptied first.
    virtual void ImprimirDANFEResumido(const docfiscal::TNFe &nfe) = 0;
    virtual QString ImprimirDANFEResumidoPDF(const docfiscal::TNFe &nfe) = 0;
    virtual void ImprimirDANFEResumidoPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino) = 0;
    // The last PDF written.
    virtual QString ArquivoPDF() const = 0;
    // The events of a batch, one page each; `nfe`, when given, the document they concern.
    virtual void ImprimirEVENTO(const TEventoNFe &eventos, const docfiscal::TNFe *nfe) = 0;
    // The events' PDF; returns its full name.
    virtual QString ImprimirEVENTOPDF(const TEventoNFe &eventos, const docfiscal::TNFe *nfe) = 0;
    // A number voiding, from its request and answer.
    virtual void ImprimirINUTILIZACAO(const TinutNFe &inut) = 0;
    // The voiding's PDF; returns its full name.
    virtual QString ImprimirINUTILIZACAOPDF(const TinutNFe &inut) = 0;
};

} // namespace nfe
