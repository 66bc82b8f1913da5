// The "Transmitir" action of a stored manifest: a key already authorised is recorded from the
// authority's answer instead of being sent again; otherwise the manifest is built, its key and
// XML stored, sent synchronously, and the authorisation stored.
#pragma once

#include <QString>

namespace transport {

class TDmMDFe;

// Transmits MDFE_MASTER row `codigo` through the data module's component. Returns the message
// the user sees on success: "MDFe já transmitido!" when the stored key was found authorised
// (stored "T" with its protocol, the authorised XML and the date of its dhEmi), or
// " MDFe transmitido com sucesso!". A refusal of the builder or of the query raises with its
// message; a failed send raises "ERRO:" + the reason (and "Motivo:" for 686), the row keeping
// the key and XML of the build and its status A. Each store is one unit of work of its own.
QString TransmiteMDFe(TDmMDFe &dm, int codigo);

// The stored key and XML of MDFE_MASTER row `codigo` asked to the authority through the data
// module's component (configured by the caller). When the authority has it authorised the row is
// stored "T" with its protocol, the authorised XML and the date of its dhEmi, and true returned.
// A row without key or XML is not asked. An error of the query raises.
bool RegistraSeAutorizado(TDmMDFe &dm, int codigo);

} // namespace transport
