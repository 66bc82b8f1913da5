// What the MDF-e component asks of its linked DAMDFE printer: the printing layouts live above the
// component (they read its manifests), so the component knows them only through this face. The
// link is kept on both sides: a printer destroyed while linked unlinks itself first. The settings
// are the ones the MDF-e screens set on their printer.
#pragma once

#include "documents/dfe/AjustesImpressora.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/model/MDFe.h"
#include "platform/base/Paths.h"

#include <QIODevice>
#include <QString>

namespace mdfe {

class TDAZuMDFe;

// The extra data the DAMDFE may print: the cargo's total value and the list of documents.
enum TDadosExtrasMDFe : int { deValorTotal = 1, deRelacaoDFe = 2 };

class TDAZuMDFeDAMDFeClass : public dfe::TAjustesImpressora {
public:
    TDAZuMDFeDAMDFeClass() = default;
    virtual ~TDAZuMDFeDAMDFeClass();
    TDAZuMDFeDAMDFeClass(const TDAZuMDFeDAMDFeClass &) = delete;
    TDAZuMDFeDAMDFeClass &operator=(const TDAZuMDFeDAMDFeClass &) = delete;

    TDAZuMDFe *DAZuMDFe() const { return m_dazuMDFe; }
    // Links this printer to the component (and the component to it); nullptr unlinks.
    void SetDAZuMDFe(TDAZuMDFe *Value);

    // The PDF of a manifest is "<key>-mdfe.pdf" in PathPDF.
    dfe::TpcnTipoImpressao TipoDAMDFe = dfe::tiRetrato;
    bool ImprimeHoraSaida = false;
    // The closed mark whatever the manifest says.
    bool Encerrado = false;
    // Which of TDadosExtrasMDFe print (ored together).
    int ImprimeDadosExtras = deValorTotal | deRelacaoDFe;

    // The PDF file of a manifest as the printer names it: the screens look for it there.
    QString NomeArquivoPDF(const TMDFe &MDFe) const
    {
        return base::pathJoin(PathPDF.trimmed(), dfe::SomenteNumeros(MDFe.infMDFe.Id) + QStringLiteral("-mdfe.pdf"));
    }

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
