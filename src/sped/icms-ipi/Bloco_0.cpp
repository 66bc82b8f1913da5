// Block 0: the register tree and the creation of its registers.
#include "sped/icms-ipi/Bloco_0.h"

namespace spedfiscal {

TBloco_0::TBloco_0()
{
    // A virtual call made in a constructor runs this class's own version, so register 0002 is
    // created here together with the base registers.
    AlocaRegistros();
}

TBloco_0::~TBloco_0() = default;

void TBloco_0::AlocaRegistros()
{
    TBloco0Arquivo::AlocaRegistros();
    // Assigning frees any earlier 0002, so a pointer taken from Registro0002New before this call
    // must not be used after it.
    m_0002 = std::make_unique<TRegistro0002>();
}

void TBloco_0::DescartaRegistros()
{
    TBloco0Arquivo::DescartaRegistros();
    // Until AlocaRegistros runs again, Registro0002New returns null and Registro0002 must not be
    // called.
    m_0002.reset();
}

TRegistro0175 *TBloco_0::Registro0175New()
{
    // The child goes to the latest 0150, so create each participant's 0175 registers before the
    // next participant.
    return UltimoPai<EDAZuSPEDFiscalException>(m_0001->Registro0150, "0175", "0150")->Registro0175.New();
}

TRegistro0200 *TBloco_0::ultimo0200(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_0001->Registro0200, filho, "0200");
}

TRegistro0205 *TBloco_0::Registro0205New() { return ultimo0200("0205")->Registro0205.New(); }
TRegistro0206 *TBloco_0::Registro0206New() { return ultimo0200("0206")->Registro0206.New(); }
TRegistro0210 *TBloco_0::Registro0210New() { return ultimo0200("0210")->Registro0210.New(); }
TRegistro0220 *TBloco_0::Registro0220New() { return ultimo0200("0220")->Registro0220.New(); }
TRegistro0221 *TBloco_0::Registro0221New() { return ultimo0200("0221")->Registro0221.New(); }

TRegistro0305 *TBloco_0::Registro0305New()
{
    // A 0300 holds one 0305 by value: a second call for the same asset returns the same object,
    // with its fields as already filled.
    return &UltimoPai<EDAZuSPEDFiscalException>(m_0001->Registro0300, "0305", "0300")->Registro0305;
}

bool TBloco_0::Escreve0002()
{
    return DT_INI().isValid() && DT_INI() >= QDate(2020, 1, 1) && m_0000->IND_ATIV == atIndustrial;
}

QStringList TBloco_0::OrdemRegistros() const
{
    return {"0000", "0001", "0002", "0005", "0015", "0100", "0150", "0175", "0190", "0200", "0205", "0206",
            "0210", "0220", "0221", "0300", "0305", "0400", "0450", "0460", "0500", "0600"};
}

void TBloco_0::WriteFechamento()
{
    // The handlers are copied at closing time, so they can be set at any moment before it, but the
    // copy has to precede the base call.
    m_onBeforeFechamento = OnBeforeWriteRegistro0990;
    m_onWriteFechamento = OnWriteRegistro0990;
    m_onAfterFechamento = OnAfterWriteRegistro0990;
    TBloco0Arquivo::WriteFechamento();
}

} // namespace spedfiscal
