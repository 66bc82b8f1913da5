// The print of NF-e events (correction letter, cancellation and the other kinds) on A4: the
// document the event refers to, the event with its registration, and the event's own texts.
#pragma once

#include "documents/nfe/EventoNFe.h"
#include "platform/report/Prepared.h"

#include <memory>

namespace docfiscal {
class TNFe;
}
namespace nfe {
class TinutNFe;
}

namespace docprint {

class TDAZuDFeReport;

// One page per event of the batch; `nfe`, when given, adds the issuer and the recipient.
std::shared_ptr<const report::PreparedReport> PaginasEvento(const TDAZuDFeReport &cfg, const nfe::TEventoNFe &eventos,
                                                            const docfiscal::TNFe *nfe);
// The default PDF name of an event batch: the first event's Id digits + "-procEventoNFe.pdf".
QString NomePDFEvento(const nfe::TEventoNFe &eventos);

// One page for a number voiding, from its request and the authority's answer (TinutNFe read from
// the request or the voiding document).
std::shared_ptr<const report::PreparedReport> PaginasInutilizacao(const TDAZuDFeReport &cfg, const nfe::TinutNFe &inut);
// The default PDF name of a voiding: its Id digits + "-procInutNFe.pdf".
QString NomePDFInutilizacao(const nfe::TinutNFe &inut);

} // namespace docprint
