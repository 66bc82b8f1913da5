// What the CT-e component asks of its linked DACTE printer: the printing layouts live above the
// component (they read its documents), so the component knows them only through this face. The
// link is kept on both sides: a printer destroyed while linked unlinks itself first.
#pragma once

#include "documents/cte/model/CTe.h"

#include <QIODevice>
#include <QString>

namespace cte {

class TDAZuCTe;

class TDAZuCTeDACTEClass {
public:
    TDAZuCTeDACTEClass() = default;
    virtual ~TDAZuCTeDACTEClass();
    TDAZuCTeDACTEClass(const TDAZuCTeDACTEClass &) = delete;
    TDAZuCTeDACTEClass &operator=(const TDAZuCTeDACTEClass &) = delete;

    TDAZuCTe *DAZuCTE() const { return m_dazuCTe; }
    // Links this printer to the component (and the component to it); nullptr unlinks.
    void SetDAZuCTE(TDAZuCTe *Value);

    // The folder the PDFs are written to; the PDF of a CT-e is "<key>-cte.pdf" there.
    QString PathPDF;
    // The print layout a new document takes as its ide.tpImp.
    dfe::TpcnTipoImpressao TipoDACTE = dfe::tiRetrato;

    // The PDF file of a CT-e as the printer names it.
    QString ArquivoPDF(const TCTe &CTe) const;

    // One CT-e, or with nullptr every CT-e of the linked component.
    virtual void ImprimirDACTE(const TCTe *CTe = nullptr) = 0;
    virtual void ImprimirDACTEPDF(const TCTe *CTe = nullptr) = 0;
    // The PDF into the stream (not emptied here: the callers say when it is).
    virtual void ImprimirDACTEPDF(QIODevice &AStream, const TCTe *CTe = nullptr) = 0;

private:
    friend class TDAZuCTe;
    TDAZuCTe *m_dazuCTe = nullptr;
};

} // namespace cte
