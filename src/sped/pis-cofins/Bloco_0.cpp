// Block 0: the register tree and the creation of its registers.
#include "sped/pis-cofins/Bloco_0.h"

namespace spedpiscofins {

// Creates the tree under 0001 and hands out its registers for the caller to fill. Position gives
// the parent: a child goes to the last 0140, or to the last 0200 of that 0140, so an establishment
// must be added before its items and an item before its details. The tree keeps ownership; callers
// receive plain pointers into it.
TBloco_0::TBloco_0()
{
    AlocaRegistros();
}

TBloco_0::~TBloco_0() = default;

TRegistro0900 *TBloco_0::Registro0900New()
{
    // The pointer stays null until this call, and write0900 takes null as "no line".
    if (!m_0001->Registro0900)
        m_0001->Registro0900 = std::make_unique<TRegistro0900>();
    return m_0001->Registro0900.get();
}

TRegistro0140 *TBloco_0::ultimo0140(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(m_0001->Registro0140, filho, "0140");
}

TRegistro0200 *TBloco_0::ultimo0200(const char *filho)
{
    // The same filho goes to both lookups, so a missing 0140 is also reported against the register
    // asked for, such as 0205.
    return UltimoPai<EDAZuSPEDPisCofinsException>(ultimo0140(filho)->Registro0200, filho, "0200");
}

// Held by value in its parent, like 0206 and 0208: a second call returns the same object, and new
// values overwrite the old.
TRegistro0145 *TBloco_0::Registro0145New() { return &ultimo0140("0145")->Registro0145; }
TRegistro0150 *TBloco_0::Registro0150New() { return ultimo0140("0150")->Registro0150.New(); }
TRegistro0190 *TBloco_0::Registro0190New() { return ultimo0140("0190")->Registro0190.New(); }
TRegistro0200 *TBloco_0::Registro0200New() { return ultimo0140("0200")->Registro0200.New(); }
TRegistro0400 *TBloco_0::Registro0400New() { return ultimo0140("0400")->Registro0400.New(); }
TRegistro0450 *TBloco_0::Registro0450New() { return ultimo0140("0450")->Registro0450.New(); }
TRegistro0205 *TBloco_0::Registro0205New() { return ultimo0200("0205")->Registro0205.New(); }
TRegistro0206 *TBloco_0::Registro0206New() { return &ultimo0200("0206")->Registro0206; }
TRegistro0208 *TBloco_0::Registro0208New() { return &ultimo0200("0208")->Registro0208; }

QStringList TBloco_0::OrdemRegistros() const
{
    return {"0000", "0001", "0035", "0100", "0110", "0111", "0120", "0140", "0145", "0150",
            "0190", "0200", "0205", "0206", "0208", "0400", "0450", "0500", "0600", "0900"};
}

} // namespace spedpiscofins
