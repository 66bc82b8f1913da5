// The exception of the SPED Fiscal writer: misuse such as a missing date, path or parent register.
#pragma once

#include "sped/common/SPED.h"

namespace spedfiscal {

class EDAZuSPEDFiscalException : public EDAZuSPEDException {
public:
    using EDAZuSPEDException::EDAZuSPEDException;
};

} // namespace spedfiscal
