// Block C: the document-level restitution lines (C185, C186), the analytic summary by CST, CFOP and
// rate (C190 with its poverty-fund amounts C191) and the observations with their adjustments.
#include "sped/icms-ipi/Bloco_C.h"

#include <QStringBuilder>

namespace spedfiscal {

// Writes the C185 lines after the items they name, linked to them only by item number and code.
// The nine optional values go through VDFill, so an unassigned one keeps its place as an empty
// field.
void TBloco_C::writeC185(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC185)
        Add(Reg("C185") % LFill(r->NUM_ITEM) % LFill(r->COD_ITEM) % LFill(r->CST_ICMS) % LFill(r->CFOP)
            % LFill(r->COD_MOT_REST_COMPL) % DFill(r->QUANT_CONV, 6) % LFill(r->UNID) % DFill(r->VL_UNIT_CONV, 6)
            % VDFill(r->VL_UNIT_ICMS_NA_OPERACAO_CONV, 6) % VDFill(r->VL_UNIT_ICMS_OP_CONV, 6)
            % VDFill(r->VL_UNIT_ICMS_OP_ESTOQUE_CONV, 6) % VDFill(r->VL_UNIT_ICMS_ST_ESTOQUE_CONV, 6)
            % VDFill(r->VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, 6) % VDFill(r->VL_UNIT_ICMS_ST_CONV_REST, 6)
            % VDFill(r->VL_UNIT_FCP_ST_CONV_REST, 6) % VDFill(r->VL_UNIT_ICMS_ST_CONV_COMPL, 6)
            % VDFill(r->VL_UNIT_FCP_ST_CONV_COMPL, 6));
}

// The counterpart of writeC185 for the incoming document. Its unit values are plain reals, so they
// go through DFill with six decimals and not through the optional fill.
void TBloco_C::writeC186(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC186)
        Add(Reg("C186") % LFill(r->NUM_ITEM) % LFill(r->COD_ITEM) % LFill(r->CST_ICMS) % LFill(r->CFOP)
            % LFill(r->COD_MOT_REST_COMPL) % DFill(r->QUANT_CONV, 6) % LFill(r->UNID) % LFill(r->COD_MOD_ENTRADA)
            % LFill(r->SERIE_ENTRADA) % LFill(r->NUM_DOC_ENTRADA) % LFill(r->CHV_DFE_ENTRADA)
            % LFill(r->DT_DOC_ENTRADA) % LFill(r->NUM_ITEM_ENTRADA) % DFill(r->VL_UNIT_CONV_ENTRADA, 6)
            % DFill(r->VL_UNIT_ICMS_OP_CONV_ENTRADA, 6) % DFill(r->VL_UNIT_BC_ICMS_ST_CONV_ENTRADA, 6)
            % DFill(r->VL_UNIT_ICMS_ST_CONV_ENTRADA, 6) % DFill(r->VL_UNIT_FCP_ST_CONV_ENTRADA, 6));
}

// The poverty-fund amounts (C191) exist from layout 013 on; before, the C190 line stands alone.
void TBloco_C::writeC190(const TRegistroC100 &documento)
{
    // The layout holds for the whole file, so it is asked once and not for each summary line.
    const bool fcp = desdeVersao013();
    for (const auto &r : documento.RegistroC190) {
        Add(Reg("C190") % LFill(r->CST_ICMS, 3) % LFill(r->CFOP, 4) % LFill(r->ALIQ_ICMS, 6) % LFill(r->VL_OPR, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_BC_ICMS_ST, 0) % LFill(r->VL_ICMS_ST, 0)
            % LFill(r->VL_RED_BC, 0) % LFill(r->VL_IPI, 0) % LFill(r->COD_OBS));
        // Registers in RegistroC191 are skipped here without a report. A C190 with two C191 gives
        // one line before layout 013 and three lines from it on.
        if (!fcp)
            continue;
        for (const auto &c : r->RegistroC191)
            Add(Reg("C191") % LFill(c->VL_FCP_OP, 0) % LFill(c->VL_FCP_ST, 0) % LFill(c->VL_FCP_RET, 0));
    }
}

// Each C195 is followed directly by its own C197 lines, which carry no reference to their
// observation: only their position in the file links them.
void TBloco_C::writeC195(const TRegistroC100 &documento)
{
    for (const auto &r : documento.RegistroC195) {
        Add(Reg("C195") % LFill(r->COD_OBS) % LFill(r->TXT_COMPL));
        // The rate passes 6 where the amounts pass 0, as in C190; the D197 line of block D is
        // built from the same fields in the same order.
        for (const auto &c : r->RegistroC197)
            Add(Reg("C197") % LFill(c->COD_AJ) % LFill(c->DESCR_COMPL_AJ) % LFill(c->COD_ITEM)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_ICMS, 0) % LFill(c->VL_OUTROS, 0));
    }
}

} // namespace spedfiscal
