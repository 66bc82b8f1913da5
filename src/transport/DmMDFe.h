// TDmMDFe: the back office's way to the MDF-e component that the manifest screens share.
// ConfiguraMDFe brings the component into line with the current company's parameters row before
// each call to the tax authority, and the component's progress shows in the status window.
#pragma once

#include "documents/print/DAZuMDFeDAMDFeRL.h"
#include "documents/mdfe/component/DAZuMDFe.h"

#include <QString>

#include <optional>

namespace core {
class TDados;
}
namespace fiscal {
class TdmNFe;
}

namespace transport {

// What ConfiguraMDFe read from the company's rows and set on the linked DAMDFE printer.
struct ImpressaoDAMDFe {
    QString PathPDF; // MDFE_PATH_PDF, with its trailing separator
    QString Logo;    // VENDAS_PARAMETROS.LOGOMARCA
    bool ExpandeLogoMarca = false;
    bool MostraPreview = true;
    bool Retrato = true;   // TipoDAMDFe: portrait
    QString Sistema;       // EMPRESA.RAZAO + " | " + EMPRESA.FONE
    QString Site;          // EMPRESA.SITE
};

// The component's settings from the current company's VENDAS_PARAMETROS and EMPRESA rows. Every
// column is read and checked before any setting changes: a missing row, a library column that
// is no number or an unknown MDFE_VERSAO raises base::Error naming it and leaves the component as
// it was. `separarPorCNPJ` files the saved documents per issuer (the data module's component
// does, the closing form's does not). Returns the printer's settings.
ImpressaoDAMDFe configuraComponenteMDFe(core::TDados &dados, mdfe::TDAZuMDFe &componente, bool separarPorCNPJ);

class TDmMDFe {
public:
    // `status` owns the program's one status window. The component prints with the module's own
    // DAZuMDFeDAMDFeRL1 unless another printer (not owned) is given.
    TDmMDFe(core::TDados &dados, fiscal::TdmNFe &status, mdfe::TDAZuMDFeDAMDFeClass *damdfe = nullptr);
    ~TDmMDFe();
    TDmMDFe(const TDmMDFe &) = delete;
    TDmMDFe &operator=(const TDmMDFe &) = delete;

    void ConfiguraMDFe();
    // The component's status event: the window's text for the new status.
    void DAZuMDFeStatusChange();
    // The window text of a status: empty to hide the window, none to leave it as it is.
    static std::optional<QString> TextoDoStatus(mdfe::TStatusDAZuMDFe status);

    // The printer settings the last ConfiguraMDFe asked for.
    const ImpressaoDAMDFe &Impressao() const { return m_impressao; }
    core::TDados &Dados() const { return m_dados; }
    fiscal::TdmNFe &Status() const { return m_status; }

    // Declared before the component, so that it outlives it.
    docprint::TDAZuMDFeDAMDFeRL DAZuMDFeDAMDFeRL1;
    mdfe::TDAZuMDFe DAZuMDFe;

private:
    core::TDados &m_dados;
    fiscal::TdmNFe &m_status;
    mdfe::TDAZuMDFeDAMDFeClass *m_damdfe;
    ImpressaoDAMDFe m_impressao;
};

// The program's one MDF-e data module, created at start-up.
extern TDmMDFe *DmMDFe;

} // namespace transport
