// Block P: the register tree, the creation of its registers and the lines of the contribution on
// gross revenue.
#include "sped/pis-cofins/Bloco_P.h"

#include "sped/common/Validadores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Keeps the contribution on gross revenue as a tree of registers under one opening register and
// turns it into file lines. Callers fill it from the top down, because a new child goes under the
// last register of its parent's list. Writing then walks the same tree, placing children right
// after their parent. The opening and closing lines share one test on the start of the period.
TBloco_P::TBloco_P() : TBlocoPisCofins(QStringLiteral("P"))
{
    AlocaRegistros();
}

TBloco_P::~TBloco_P() = default;

void TBloco_P::AlocaRegistros()
{
    // Replacing the opening register destroys the previous tree, so pointers obtained earlier from
    // the New methods become invalid.
    m_p001 = std::make_unique<TRegistroP001>();
    m_p990 = {};
}

void TBloco_P::DescartaRegistros()
{
    // Until AlocaRegistros runs again, the accessors and New methods have no tree to dereference.
    m_p001.reset();
}

TRegistroP100 *TBloco_P::RegistroP100New() { return Pai(m_p001->RegistroP010, "P100", "P010")->RegistroP100.New(); }
TRegistroP110 *TBloco_P::RegistroP110New()
{
    // The inner call picks the last P010, the outer one its last P100. If the second of two P010
    // has no P100, the message names P110 and P100, even when the first P010 has one.
    return Pai(Pai(m_p001->RegistroP010, "P110", "P010")->RegistroP100, "P110", "P100")->RegistroP110.New();
}
TRegistroP199 *TBloco_P::RegistroP199New()
{
    return Pai(Pai(m_p001->RegistroP010, "P199", "P010")->RegistroP100, "P199", "P100")->RegistroP199.New();
}
TRegistroP210 *TBloco_P::RegistroP210New() { return Pai(m_p001->RegistroP200, "P210", "P200")->RegistroP210.New(); }

QStringList TBloco_P::OrdemRegistros() const
{
    return {"P001", "P010", "P100", "P110", "P199", "P200", "P210"};
}

void TBloco_P::WriteRegistroP001()
{
    // A period starting on 2024-12-31 still gets the line; one starting on 2025-01-01 does not.
    if (!foraDoArquivo())
        WriteX001();
}

void TBloco_P::WriteRegistroP990()
{
    if (!foraDoArquivo())
        WriteFechamento();
}

void TBloco_P::WriteRegistros()
{
    for (const auto &e : m_p001->RegistroP010) {
        Check(CnpjValido(e->CNPJ), "(P-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e->CNPJ});
        Add(Reg("P010") + LFillZeros(e->CNPJ, 14));
        for (const auto &r : e->RegistroP100) {
            // The rate keeps its four decimals: the money mask would round 1,5025 to 1,50.
            Add(Reg("P100") + Data(r->DT_INI) + Data(r->DT_FIM) + Valor(r->VL_REC_TOT_EST) + LFill(r->COD_ATIV_ECON)
                + Valor(r->VL_REC_ATIV_ESTAB) + Valor(r->VL_EXC) + Valor(r->VL_BC_CONT) + Decimal(r->ALIQ_CONT, 4)
                + Valor(r->VL_CONT_APU) + LFill(r->COD_CTA) + LFill(r->INFO_COMPL));
            // These lines carry no key of their P100, so position alone ties them to it; they must
            // come out before the next P100.
            for (const auto &c : r->RegistroP110)
                Add(Reg("P110") + LFill(c->NUM_CAMPO) + LFill(c->COD_DET) + Valor(c->DET_VALOR) + LFill(c->INF_COMPL));
            for (const auto &c : r->RegistroP199)
                Add(Reg("P199") + LFill(c->NUM_PROC) + LFill(c->IND_PROC));
        }
    }
    for (const auto &r : m_p001->RegistroP200) {
        Add(Reg("P200") + LFill(r->PER_REF) + Valor(r->VL_TOT_CONT_APU) + Valor(r->VL_TOT_AJ_REDUC)
            + Valor(r->VL_TOT_AJ_ACRES) + Valor(r->VL_TOT_CONT_DEV) + LFill(r->COD_REC));
        // IND_AJ and COD_AJ are plain text here, unlike the enumerations in block M's adjustments,
        // so no code table is applied.
        for (const auto &c : r->RegistroP210)
            Add(Reg("P210") + LFill(c->IND_AJ) + Valor(c->VL_AJ) + LFill(c->COD_AJ) + LFill(c->NUM_DOC)
                + LFill(c->DESCR_AJ) + Data(c->DT_REF));
    }
}

} // namespace spedpiscofins
