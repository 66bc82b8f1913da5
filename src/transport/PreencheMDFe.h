// PreencheMDFe: the stored manifest (header, route, documents, insurers, vehicle, trailers,
// driver, carrier, company) turned into one MDF-e model of the component's list, ready for the
// component to generate, sign and send.
#pragma once

#include "documents/mdfe/component/Manifestos.h"

namespace core {
class TDados;
}

namespace transport {

// Appends one manifest to `lista` and fills it from MDFE_MASTER row `codigo` and the rows it
// names. Everything that would stop the build is checked before the manifest is appended, so a
// refusal leaves the list as it was: "Veículo não foi encontrado!", "Motorista não foi
// encontrado!", a cargo unit other than KG or TON, a "CTE" manifest without the contracting
// party's CNPJ/CPF, a document whose recipient has no unloading municipality (named by its key),
// a company CEP that is no number. The count of documents sent is the count of their keys.
void PreencheMDFe(core::TDados &dados, int codigo, mdfe::TManifestos &lista);

} // namespace transport
