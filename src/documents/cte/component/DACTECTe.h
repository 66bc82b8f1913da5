// What the CT-e component asks of its linked DACTE printer: the printing layouts live above the
// component (they read its documents), so the component knows them only through this face. The
// link is kept on both sides: a printer destroyed while linked unlinks itself first. The settings
// are the ones the CT-e screens set on their printer.
#pragma once

#include "documents/cte/component/MensagensCTe.h"
#include "documents/cte/events/EventoCTe.h"
#include "documents/cte/model/CTe.h"
#include "documents/dfe/AjustesImpressora.h"
#include "platform/base/Error.h"

#include <QIODevice>
#include <QString>

namespace cte {

class TDAZuCTe;

class TDAZuCTeDACTEClass : public dfe::TAjustesImpressora {
public:
    TDAZuCTeDACTEClass() = default;
    virtual ~TDAZuCTeDACTEClass();
    TDAZuCTeDACTEClass(const TDAZuCTeDACTEClass &) = delete;
    TDAZuCTeDACTEClass &operator=(const TDAZuCTeDACTEClass &) = delete;

    TDAZuCTe *DAZuCTE() const { return m_dazuCTe; }
    // Links this printer to the component (and the component to it); nullptr unlinks.
    void SetDAZuCTE(TDAZuCTe *Value);

    // The PDF of a CT-e is "<key>-cte.pdf" in PathPDF.
    // The print layout a new document takes as its ide.tpImp; tiSemGeracao prints nothing.
    dfe::TpcnTipoImpressao TipoDACTE = dfe::tiRetrato;
    bool ImprimirHoraSaida = false;
    bool ImprimeDescPorc = false;
    // The contingency mark says that the EPEC was received.
    bool EPECEnviado = false;
    // The receipt stub at the top of the first sheet.
    bool ExibeResumoCanhoto = false;

    // The PDF file of a CT-e as the printer names it.
    QString ArquivoPDF(const TCTe &CTe) const;

    // One CT-e, or with nullptr every CT-e of the linked component.
    virtual void ImprimirDACTE(const TCTe *CTe = nullptr) = 0;
    virtual void ImprimirDACTEPDF(const TCTe *CTe = nullptr) = 0;
    // The PDF into the stream (not emptied here: the callers say when it is).
    virtual void ImprimirDACTEPDF(QIODevice &AStream, const TCTe *CTe = nullptr) = 0;

    // The events of a batch (cancellation, correction letter, ...), one page each; `CTe`, when
    // given, adds its parties. The PDF form returns the file written.
    // A printer that lays out only the DACTE refuses them.
    virtual void ImprimirEVENTO(const TEventoCTe &, const TCTe * = nullptr) { semLeiaute(); }
    virtual QString ImprimirEVENTOPDF(const TEventoCTe &, const TCTe * = nullptr) { return semLeiaute(); }
    // A number voiding from its request and the authority's answer.
    virtual void ImprimirINUTILIZACAO(const TinutCTe &) { semLeiaute(); }
    virtual QString ImprimirINUTILIZACAOPDF(const TinutCTe &) { return semLeiaute(); }

private:
    static QString semLeiaute()
    {
        throw base::Error(QStringLiteral("Esta impressora não imprime eventos nem inutilizações."));
    }

    friend class TDAZuCTe;
    TDAZuCTe *m_dazuCTe = nullptr;
};

} // namespace cte
