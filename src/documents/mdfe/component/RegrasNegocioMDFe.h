// The authority's rejection rules an MDF-e is checked against before it is sent, each with the
// authority's own code and wording.
#pragma once

#include "documents/mdfe/model/MDFe.h"

#include <QString>

namespace mdfe {

// What the rules compare the manifest with: the component's settings.
struct ContextoRegrasMDFe {
    dfe::TpcnTipoAmbiente Ambiente = dfe::taHomologacao;
    QString UF;
    int UFCodigo = 0;
    TVersaoMDFe VersaoDF = ve300;
};

// Every rule is tested, in the authority's order; the text is empty when all passed, else the
// heading with the manifest's number and one line per rule that fired, each ending in CR LF.
QString RegrasNegocioMDFe(const TMDFe &m, const ContextoRegrasMDFe &contexto);
// Whether the key in infMDFe's Id agrees, part by part, with the model (the check digit aside).
bool ChaveMDFeCorrespondeAosDados(const TMDFe &m);

} // namespace mdfe
