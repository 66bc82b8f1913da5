// The write events of block C as the SPED Contribuições component publishes them: reading or
// setting one here reads or sets the same handler on the component's block C writer, so the two
// are always one value.
#pragma once

#include "sped/pis-cofins/Bloco_C.h"

namespace spedpiscofins {

class TEventsBloco_C {
public:
    explicit TEventsBloco_C(TBloco_C &bloco) : m_bloco(bloco) {}

    const TWriteRegistroC481Event &OnBeforeWriteRegistroC481() const { return m_bloco.OnBeforeWriteRegistroC481(); }
    const TWriteRegistroC485Event &OnBeforeWriteRegistroC485() const { return m_bloco.OnBeforeWriteRegistroC485(); }
    const TWriteRegistroC491Event &OnBeforeWriteRegistroC491() const { return m_bloco.OnBeforeWriteRegistroC491(); }
    const TWriteRegistroC495Event &OnBeforeWriteRegistroC495() const { return m_bloco.OnBeforeWriteRegistroC495(); }
    void SetOnBeforeWriteRegistroC481(TWriteRegistroC481Event e) { m_bloco.SetOnBeforeWriteRegistroC481(std::move(e)); }
    void SetOnBeforeWriteRegistroC485(TWriteRegistroC485Event e) { m_bloco.SetOnBeforeWriteRegistroC485(std::move(e)); }
    void SetOnBeforeWriteRegistroC491(TWriteRegistroC491Event e) { m_bloco.SetOnBeforeWriteRegistroC491(std::move(e)); }
    void SetOnBeforeWriteRegistroC495(TWriteRegistroC495Event e) { m_bloco.SetOnBeforeWriteRegistroC495(std::move(e)); }

private:
    TBloco_C &m_bloco;
};

} // namespace spedpiscofins
