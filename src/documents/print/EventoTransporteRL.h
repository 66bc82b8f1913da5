// The A4 prints of the transport documents' events and voidings: a CT-e's cancellation,
// correction letter (every correction item) and other events, a CT-e number voiding, and an
// MDF-e's cancellation, closing and other events; on the event boxes every kind shares.
#pragma once

#include "documents/cte/component/MensagensCTe.h"
#include "documents/cte/events/EventoCTe.h"
#include "documents/cte/model/CTe.h"
#include "documents/mdfe/events/EventoMDFe.h"
#include "documents/mdfe/model/MDFe.h"
#include "platform/report/Prepared.h"

#include <memory>

namespace docprint {

class TDAZuDFeReport;

// One page per event; `cte`, when given, adds its issuer and taker.
std::shared_ptr<const report::PreparedReport> PaginasEventoCTe(const TDAZuDFeReport &cfg, const cte::TEventoCTe &eventos,
                                                               const cte::TCTe *cte);
// The first event's Id digits + "-procEventoCTe.pdf".
QString NomePDFEventoCTe(const cte::TEventoCTe &eventos);
std::shared_ptr<const report::PreparedReport> PaginasInutilizacaoCTe(const TDAZuDFeReport &cfg, const cte::TinutCTe &inut);
// The voiding's Id digits + "-procInutCTe.pdf".
QString NomePDFInutilizacaoCTe(const cte::TinutCTe &inut);

// One page per event; `mdfe`, when given, adds its issuer.
std::shared_ptr<const report::PreparedReport> PaginasEventoMDFe(const TDAZuDFeReport &cfg, const mdfe::TEventoMDFe &eventos,
                                                                const mdfe::TMDFe *mdfe);
// The first event's Id digits + "-procEventoMDFe.pdf".
QString NomePDFEventoMDFe(const mdfe::TEventoMDFe &eventos);

} // namespace docprint
