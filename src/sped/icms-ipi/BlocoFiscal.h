// An EFD ICMS/IPI block writer: the shared block frame plus the reference to block 0, whose
// header (version, profile) the other blocks read while they write.
#pragma once

#include "sped/common/BlocoSPED.h"
#include "sped/icms-ipi/SPEDFiscalException.h"

namespace spedfiscal {

class TBloco_0;

class TBlocoFiscal : public TBlocoSPED {
public:
    using TBlocoSPED::TBlocoSPED;
    TBloco_0 *Bloco_0() const { return m_bloco0; }
    void SetBloco_0(TBloco_0 *bloco) { m_bloco0 = bloco; }

private:
    TBloco_0 *m_bloco0 = nullptr;
};

} // namespace spedfiscal
