// An EFD ICMS/IPI block writer: the shared block frame plus the reference to block 0, whose
// header (version, profile) the other blocks read while they write.
#pragma once

#include "sped/common/BlocoSPED.h"
#include "sped/icms-ipi/SPEDFiscalException.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TBloco_0;

using TBlocoFiscal = TBlocoDoArquivo<TBloco_0>;

} // namespace spedfiscal
