// The exception of the SPED Contribuições writer: misuse such as a missing date, path or parent
// register, or a code outside its table.
#pragma once

#include "sped/common/SPED.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class EDAZuSPEDPisCofinsException : public EDAZuSPEDException {
public:
    using EDAZuSPEDException::EDAZuSPEDException;
};

} // namespace spedpiscofins
