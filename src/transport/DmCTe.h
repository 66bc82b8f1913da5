// TdmCTe: the transport desk's way to the one CT-e component that road CT-e and CT-e OS share.
// ConfiguraCTe brings the component and its DACTE printer into line with the current company's
// parameters before every call to the tax authority and every print; the component's progress
// shows in the program's one status window, the NF-e module's.
#pragma once

#include "documents/print/DAZuCTeDACTeRL.h"
#include "documents/cte/component/DAZuCTe.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace core {
class TDados;
}
namespace fiscal {
class TdmNFe;
}

namespace transport {

// What the DACTE printer shows and where it writes, as ConfiguraCTe last read it from the
// company's rows and set it on the linked printer.
struct AjustesDACTE {
    QString Sistema;               // "EMPRESA | FONE1 FONE2" of CONFIG
    QString Site;                  // CONFIG.SITE
    QString Logo;                  // VENDAS_PARAMETROS.LOGOMARCA
    QString PathPDF;               // PATH_PDF_CTE with its trailing separator (empty stays empty)
    bool ExpandeLogoMarca = false; // the logo stretched, never enlarged
    bool MostraStatus = false;     // the printer's own progress window stays off
    bool MostraPreview = true;     // paper prints go through the printer dialog
};

class TdmCTe {
public:
    // The status window is the NF-e module's (`nfe`); the module must outlive this one.
    TdmCTe(core::TDados &dados, fiscal::TdmNFe &nfe);
    ~TdmCTe();
    TdmCTe(const TdmCTe &) = delete;
    TdmCTe &operator=(const TdmCTe &) = delete;

    // The current company's VENDAS_PARAMETROS row and the CONFIG row into the component and its
    // DACTE. Every value is read and checked first: a library column that is not a number, a
    // layout version outside 0, 1, 2 (or empty) or a state that is none stops it with a message
    // naming the column before any setting changes. Raises "Configure os parâmetros para
    // emissão do CTe!" when the company has no parameters row.
    void ConfiguraCTe();
    // The stored CT-e of a CTE_MASTER row (its XML and NUMERO) as the component's one document,
    // for an event, a recovery or a print; raises when the row has no XML stored.
    void CarregaConhecimento(const QVariantMap &linha);
    // The component's status event: the window's text for the new status.
    void DAZuCTeStatusChange();

    // The window text of a status: empty to hide the window, none to leave it as it is.
    static std::optional<QString> TextoDoStatus(cte::TStatusDAZuCTe status);
    // VERSAO_CTE: 0 2.00, 1 3.00, 2 or empty 4.00; none for anything else.
    static std::optional<cte::TVersaoCTe> VersaoDoLayout(const QVariant &valor);
    // AMBIENTE: 1 homologation, anything else production. Every CT-e sender and builder takes
    // the environment from here, so the document and the component never disagree.
    static dfe::TpcnTipoAmbiente Ambiente(const QVariant &valor);

    // The printer the component prints with: the module's own DAZuCTeDACTeRL1 from the start;
    // another one (not owned) or none (nullptr: printing is refused) when linked here.
    void SetDACTE(cte::TDAZuCTeDACTEClass *dacte);
    const AjustesDACTE &ajustesDACTE() const { return m_ajustesDACTE; }

    // Declared before the component, so that it outlives it.
    docprint::TDAZuCTeDACTeRL DAZuCTeDACTeRL1;
    cte::TDAZuCTe DAZuCTe;

private:
    core::TDados &m_dados;
    fiscal::TdmNFe &m_nfe;
    AjustesDACTE m_ajustesDACTE;
};

// The program's one module, made at start-up beside the NF-e one.
extern TdmCTe *dmCTe;

} // namespace transport
