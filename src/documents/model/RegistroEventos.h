// The event-code registry: each document kind (NFe, CTe, MDFe) has a converter of its own event
// codes; the NF-e one is in the registry from its first use, the others register theirs.
#pragma once

#include "documents/dfe/Tipos.h"

#include <QString>

#include <functional>

namespace docfiscal {

using TStrToTpEvento = std::function<dfe::TpcnTpEvento(bool &ok, const QString &codigo)>;
// A kind registered before keeps its first converter; names ignore letter case.
void RegistrarStrToTpEventoDFe(const TStrToTpEvento &conversor, const QString &nomeDFe);
inline void RegisterStrToTpEventoDFe(const TStrToTpEvento &conversor, const QString &nomeDFe)
{
    RegistrarStrToTpEventoDFe(conversor, nomeDFe);
}
// teNaoMapeado, with `ok` untouched, when the kind has no converter.
dfe::TpcnTpEvento StrToTpEventoDFe(bool &ok, const QString &codigo, const QString &nomeDFe);

} // namespace docfiscal
