// Blocks written here with their opening and closing lines only (B, G and K): the
// back office fills none of their registers yet, and the file still needs their frame.
#pragma once

#include "sped/common/BlocoMoldura.h"
#include "sped/icms-ipi/BlocoFiscal.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

SPED_BLOCO_MOLDURA(TBlocoFiscal, B)
SPED_BLOCO_MOLDURA(TBlocoFiscal, G)
SPED_BLOCO_MOLDURA(TBlocoFiscal, K)

} // namespace spedfiscal
