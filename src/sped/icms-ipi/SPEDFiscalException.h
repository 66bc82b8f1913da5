// The exception of the SPED Fiscal writer: misuse such as a missing date, path or parent register.
#pragma once

#include "sped/common/SPED.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class EDAZuSPEDFiscalException : public EDAZuSPEDException {
public:
    using EDAZuSPEDException::EDAZuSPEDException;
};

} // namespace spedfiscal
