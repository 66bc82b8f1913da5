// The exception of the SPED Contribuições writer: misuse such as a missing date, path or parent
// register, or a code outside its table.
#pragma once

#include "sped/common/SPED.h"

namespace spedpiscofins {

class EDAZuSPEDPisCofinsException : public EDAZuSPEDException {
public:
    using EDAZuSPEDException::EDAZuSPEDException;
};

} // namespace spedpiscofins
