// NF-e event codes: the event kind of a six-digit code and the schema stem of each event detail.
#pragma once

#include "documents/model/ConversaoNFe.h"

namespace docfiscal {

// The event kind of an NF-e event code; teNaoMapeado with ok false for any other text.
dfe::TpcnTpEvento StrToTpEvento(bool &ok, const QString &s);
// "e110110" for schEnvCCe ...; empty for a schema that is no event detail.
QString SchemaEventoToStr(TSchemaNFe v);
// Puts StrToTpEvento in the event-code registry under "NFe". The registry already holds it from
// its first use (it brings the NF-e converter itself), so calling this changes nothing; it stays
// for code that registers each document kind explicitly.
void RegistrarEventosNFe();

} // namespace docfiscal
