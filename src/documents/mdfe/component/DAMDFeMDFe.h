// What the MDF-e component asks of its linked DAMDFE printer: the printing layouts live above the
// component (they read its manifests), so the component knows them only through this face. The
// link is kept on both sides: a printer destroyed while linked unlinks itself first.
#pragma once

#include "documents/mdfe/model/MDFe.h"

#include <QIODevice>
#include <QString>

namespace mdfe {

class TDAZuMDFe;

class TDAZuMDFeDAMDFeClass {
public:
    TDAZuMDFeDAMDFeClass() = default;
    virtual ~TDAZuMDFeDAMDFeClass();
    TDAZuMDFeDAMDFeClass(const TDAZuMDFeDAMDFeClass &) = delete;
    TDAZuMDFeDAMDFeClass &operator=(const TDAZuMDFeDAMDFeClass &) = delete;

    TDAZuMDFe *DAZuMDFe() const { return m_dazuMDFe; }
    // Links this printer to the component (and the component to it); nullptr unlinks.
    void SetDAZuMDFe(TDAZuMDFe *Value);

    // The folder the PDFs are written to; the PDF of a manifest is "<key>-mdfe.pdf" there.
    QString PathPDF;

    // One manifest, or with nullptr every manifest of the linked component.
    virtual void ImprimirDAMDFe(const TMDFe *MDFe = nullptr) = 0;
    virtual void ImprimirDAMDFePDF(const TMDFe *MDFe = nullptr) = 0;
    // The PDF into the stream (not emptied here: the callers say when it is).
    virtual void ImprimirDAMDFePDF(QIODevice &AStream, const TMDFe *MDFe = nullptr) = 0;
    // The events of the linked component's EventoMDFe; the PDF's full name goes to ArquivoPDF.
    virtual void ImprimirEVENTO() = 0;
    virtual void ImprimirEVENTOPDF() = 0;

    // The full name of the last PDF written.
    QString ArquivoPDF;

private:
    friend class TDAZuMDFe;
    TDAZuMDFe *m_dazuMDFe = nullptr;
};

} // namespace mdfe
