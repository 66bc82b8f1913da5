// The authority's rejection rules a CT-e is checked against before it is sent, each with the
// authority's own code and wording.
#pragma once

#include "documents/cte/model/CTe.h"

#include <QString>

namespace cte {

// What the rules compare the document with: the component's settings.
struct ContextoRegrasCTe {
    dfe::TpcnTipoAmbiente Ambiente = dfe::taHomologacao;
    int UFCodigo = 0;
};

// Every rule is tested, in the authority's order; the text is empty when all passed, else the
// heading with the document's number and one line per rule that fired, each ending in CR LF.
QString RegrasNegocioCTe(const TCTe &c, const ContextoRegrasCTe &contexto);
// Whether the key in infCte's Id agrees, part by part, with the model (the check digit aside).
bool ChaveCTeCorrespondeAosDados(const TCTe &c);

} // namespace cte
