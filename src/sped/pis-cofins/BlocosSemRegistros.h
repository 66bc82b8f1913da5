// Blocks D, F, I, M and P as the back office writes them: their opening and closing lines,
// with the opening register telling whether the block has data.
#pragma once

#include "sped/common/BlocoMoldura.h"
#include "sped/pis-cofins/BlocoPisCofins.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

SPED_BLOCO_MOLDURA(TBlocoPisCofins, D)
SPED_BLOCO_MOLDURA(TBlocoPisCofins, F)
SPED_BLOCO_MOLDURA(TBlocoPisCofins, I)
SPED_BLOCO_MOLDURA(TBlocoPisCofins, M)
SPED_BLOCO_MOLDURA(TBlocoPisCofins, P)

} // namespace spedpiscofins
