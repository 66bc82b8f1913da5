// The "F3 | Transmitir" action of a stored road CT-e: a key already authorised is recorded from
// the authority's answer instead of being sent again; otherwise the CT-e is built, signed and
// validated, its key and XML stored, sent, and the authorisation stored with its XML file and
// DACTE PDF.
#pragma once

#include <QString>

namespace core {
class TDados;
}
namespace cte {
class Conhecimento;
}

namespace transport {

class TdmCTe;

// Transmits CTE_MASTER row `codigo` through the data module's component. Returns what the user
// is told: "Conhecimento de frete já transmitido!" when the stored key was found authorised
// (stored "T" with its protocol, the authorised XML and the date of its dhEmi), else
// "CTe transmitido com sucesso!". Raises "Digite a CFOP!" / "Digite o CST!" before anything,
// the builder's and the component's refusals with their texts, and a failed send as
// "Falha na transmissão do CTe!" with the authority's status and reason; the row then keeps its
// status with the key and signed XML of the build. Each store is one unit of work of its own.
QString TransmiteCTe(TdmCTe &dm, core::TDados &dados, int codigo);

// The authorisation of a document onto CTE_MASTER row `codigo` in one unit of work: status T, its
// protocol, key and authorised XML, and the day it was issued (its dhEmi, never the day of the
// query); then its XML file and the DACTE PDF the list's actions look for.
void GravaAutorizacaoCTe(core::TDados &dados, int codigo, cte::Conhecimento &c);

} // namespace transport
