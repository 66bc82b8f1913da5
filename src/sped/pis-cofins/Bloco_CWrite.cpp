// Block C: the lines of the goods documents, their items and the consolidations by item.
#include "sped/pis-cofins/Bloco_C.h"

#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

namespace {

// Turns the goods documents C100 and the consolidations C180 and C190 into lines, with each parent
// line followed by those of its children. writeC100 first asks semValores whether the situation is
// one of the four that carry no amounts; if so, limpaDocumento blanks the register before its line
// is built. writeC100Filhos then writes the children. The consolidations have no such step and go
// straight from their own line to the PIS, COFINS and process details. The order of the Add calls
// is the order of the lines in the file, and the order of the fields is the layout itself.
bool semValores(TDAZuCodSit situacao)
{
    return situacao == sdfCancelado || situacao == sdfExtCancelado || situacao == sdfDenegado
           || situacao == sdfInutilizado;
}

// A cancelled, denied or voided document keeps only what identifies it.
void limpaDocumento(TRegistroC100 &r)
{
    r.DT_DOC = r.DT_E_S = QDate();
    // The loop covers the amounts that writeC100 puts on the line. A new amount on C100 has to be
    // added here as well, or a cancelled document would keep it.
    for (base::Currency *v : {&r.VL_DOC, &r.VL_DESC, &r.VL_ABAT_NT, &r.VL_MERC, &r.VL_FRT, &r.VL_SEG, &r.VL_OUT_DA,
                              &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_BC_ICMS_ST, &r.VL_ICMS_ST, &r.VL_IPI, &r.VL_PIS,
                              &r.VL_COFINS, &r.VL_PIS_ST, &r.VL_COFINS_ST})
        *v = base::Currency();
    r.IND_FRT = tfNenhum;
    r.IND_PGTO = tpNenhum;
    r.COD_PART.clear();
    // Of the four situations, sdfInutilizado alone loses the key: a voided number never became a
    // document, while a cancelled or denied one is still identified by its key.
    if (r.COD_SIT == sdfInutilizado)
        r.CHV_NFE.clear();
}

} // namespace

// The register is not const because the blanking is done in place: after the call, the caller's
// C100 of a cancelled document has lost its dates, amounts and participant.
void TBloco_C::writeC100(TRegistroC100 &r)
{
    const bool vazio = semValores(r.COD_SIT);
    // Has to come before the line is built, since the fields below are read straight from the
    // register.
    if (vazio)
        limpaDocumento(r);
    // The flag vazio goes along with each amount, so the zeros left by limpaDocumento are treated
    // apart from the real zeros of a regular document. The payment code is converted with the
    // start of the period, because its meaning depends on the layout in force.
    Add(Reg("C100") + LFill(IndTipoOperToText(r.IND_OPER)) + LFill(EmitenteToText(r.IND_EMIT)) + LFill(r.COD_PART)
        + LFill(r.COD_MOD) + LFill(CodSitToText(r.COD_SIT)) + LFill(r.SER) + LFill(r.NUM_DOC) + LFill(r.CHV_NFE)
        + Data(r.DT_DOC) + Data(r.DT_E_S) + Valor(r.VL_DOC, vazio) + LFill(IndPgtoToText(r.IND_PGTO, DT_INI()))
        + Valor(r.VL_DESC, vazio) + Valor(r.VL_ABAT_NT, vazio) + Valor(r.VL_MERC, vazio)
        + LFill(IndFrtToText(r.IND_FRT)) + Valor(r.VL_FRT, vazio) + Valor(r.VL_SEG, vazio)
        + Valor(r.VL_OUT_DA, vazio) + Valor(r.VL_BC_ICMS, vazio) + Valor(r.VL_ICMS, vazio)
        + Valor(r.VL_BC_ICMS_ST, vazio) + Valor(r.VL_ICMS_ST, vazio) + Valor(r.VL_IPI, vazio)
        + Valor(r.VL_PIS, vazio) + Valor(r.VL_COFINS, vazio) + Valor(r.VL_PIS_ST, vazio)
        + Valor(r.VL_COFINS_ST, vazio));
    writeC100Filhos(r);
}

// The children follow in ascending register number. limpaDocumento leaves these lists alone, so
// they are written for every situation.
void TBloco_C::writeC100Filhos(const TRegistroC100 &r)
{
    for (const auto &c : r.RegistroC110)
        Add(Reg("C110") + LFill(c->COD_INF) + LFill(c->TXT_COMPL));
    for (const auto &c : r.RegistroC111)
        WriteProcesso("C111", *c);
    // NUM_ACDRAW is optional: empty stays empty, as in C199; a given number fills its 20 positions.
    for (const auto &c : r.RegistroC120)
        Add(Reg("C120") + LFill(DoctoImportaToText(c->COD_DOC_IMP)) + LFill(c->NUM_DOC__IMP) + Valor(c->PIS_IMP)
            + Valor(c->COFINS_IMP) + LFill(c->NUM_ACDRAW, 20));
    for (const auto &c : r.RegistroC170)
        writeC170(*c);
    for (const auto &c : r.RegistroC175)
        writeC175(*c);
}

// PIS and COFINS each have two ways of being calculated on this line: a percentage on a value
// base, or an amount per unit on a quantity. Both pairs have their own fields. The precision
// differs by kind: five decimals for the item quantity, three for the taxed quantities and four
// for the contribution rates, as a rate of 0.1234 would lose its last two digits under a
// two-decimal mask.
void TBloco_C::writeC170(const TRegistroC170 &r)
{
    Add(Reg("C170") + LFill(r.NUM_ITEM) + LFill(r.COD_ITEM) + LFill(r.DESCR_COMPL) + VDFill(r.QTD, 5) + LFill(r.UNID)
        + Valor(r.VL_ITEM) + Valor(r.VL_DESC) + LFill(IndMovFisicaToText(r.IND_MOV)) + LFill(CstIcmsToText(r.CST_ICMS))
        + LFillZeros(r.CFOP, 4) + LFill(r.COD_NAT) + Valor(r.VL_BC_ICMS) + Valor(r.ALIQ_ICMS) + Valor(r.VL_ICMS)
        + Valor(r.VL_BC_ICMS_ST) + Valor(r.ALIQ_ST) + Valor(r.VL_ICMS_ST) + LFill(ApuracaoIPIToText(r.IND_APUR))
        + LFill(CstIpiToText(r.CST_IPI)) + LFill(r.COD_ENQ) + Valor(r.VL_BC_IPI, true) + Valor(r.ALIQ_IPI, true)
        + Valor(r.VL_IPI, true) + LFill(CstPisToText(r.CST_PIS)) + VDFill(r.VL_BC_PIS, 2) + VDFill(r.ALIQ_PIS_PERC, 4)
        + VDFill(r.QUANT_BC_PIS, 3) + VDFill(r.ALIQ_PIS_R, 4) + ValorOuZero(r.VL_PIS)
        + LFill(CstCofinsToText(r.CST_COFINS)) + VDFill(r.VL_BC_COFINS, 2) + VDFill(r.ALIQ_COFINS_PERC, 4)
        + VDFill(r.QUANT_BC_COFINS, 3) + VDFill(r.ALIQ_COFINS_R, 4) + ValorOuZero(r.VL_COFINS) + LFill(r.COD_CTA));
}

// Holds both contributions on one line by CFOP, without an item code. As in C170, each has a value
// base with a percentage and a quantity with a rate per unit.
void TBloco_C::writeC175(const TRegistroC175 &r)
{
    Add(Reg("C175") + LFillZeros(r.CFOP, 4) + VLFill(r.VL_OPR, 0) + VLFill(r.VL_DESC, 0)
        + LFill(CstPisToText(r.CST_PIS)) + VLFill(r.VL_BC_PIS, 0) + VLFillDecimais(r.ALIQ_PIS, 4)
        + VLFillDecimais(r.QUANT_BC_PIS, 3) + VLFillDecimais(r.ALIQ_PIS_QUANT, 4) + VLFill(r.VL_PIS, 0)
        + LFill(CstCofinsToText(r.CST_COFINS)) + VLFill(r.VL_BC_COFINS, 0) + VLFillDecimais(r.ALIQ_COFINS, 4)
        + VLFillDecimais(r.QUANT_BC_COFINS, 3) + VLFillDecimais(r.ALIQ_COFINS_QUANT, 4) + VLFill(r.VL_COFINS, 0)
        + LFill(r.COD_CTA) + LFill(r.INFO_COMPL));
}

// The C180 line carries the item total for the period; C181 and C185 break it down for PIS and
// COFINS, and the process references come last.
void TBloco_C::writeC180(const TRegistroC180 &r)
{
    Add(Reg("C180") + LFillZeros(r.COD_MOD, 2) + Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN) + LFill(r.COD_ITEM)
        + LFill(r.COD_NCM) + LFill(r.EX_IPI) + Valor(r.VL_TOT_ITEM));
    for (const auto &c : r.RegistroC181)
        writeC181(*c);
    for (const auto &c : r.RegistroC185)
        writeC185(*c);
    for (const auto &c : r.RegistroC188)
        WriteProcesso("C188", *c);
}

void TBloco_C::writeC181(const TRegistroC181 &r)
{
    Add(Reg("C181") + LFill(CstPisToText(r.CST_PIS)) + LFillZeros(r.CFOP, 4) + Valor(r.VL_ITEM) + VLFill(r.VL_DESC, 0)
        + VLFill(r.VL_BC_PIS, 0) + VDFill(r.ALIQ_PIS, 4) + VLFillDecimais(r.QUANT_BC_PIS, 3)
        + VDFill(r.ALIQ_PIS_QUANT, 4) + VLFill(r.VL_PIS, 0) + LFill(r.COD_CTA));
}

// The COFINS counterpart of writeC181, with the same fields in the same order; the two are best
// changed together.
void TBloco_C::writeC185(const TRegistroC185 &r)
{
    Add(Reg("C185") + LFill(CstCofinsToText(r.CST_COFINS)) + LFillZeros(r.CFOP, 4) + Valor(r.VL_ITEM)
        + VLFill(r.VL_DESC, 0) + VLFill(r.VL_BC_COFINS, 0) + VDFill(r.ALIQ_COFINS, 4)
        + VLFillDecimais(r.QUANT_BC_COFINS, 3) + VDFill(r.ALIQ_COFINS_QUANT, 4) + VLFill(r.VL_COFINS, 0)
        + LFill(r.COD_CTA));
}

// Built like writeC180, with one more kind of child at the end: the import documents of C199,
// which follow the process references.
void TBloco_C::writeC190(const TRegistroC190 &r)
{
    Add(Reg("C190") + LFillZeros(r.COD_MOD, 2) + Data(r.DT_REF_INI) + Data(r.DT_REF_FIN) + LFill(r.COD_ITEM)
        + LFill(r.COD_NCM) + LFill(r.EX_IPI) + Valor(r.VL_TOT_ITEM));
    for (const auto &c : r.RegistroC191)
        writeC191(*c);
    for (const auto &c : r.RegistroC195)
        writeC195(*c);
    for (const auto &c : r.RegistroC198)
        WriteProcesso("C198", *c);
    for (const auto &c : r.RegistroC199)
        Add(Reg("C199") + LFill(DoctoImportaToText(c->COD_DOC_IMP)) + LFill(c->NUM_DOC__IMP)
            + Valor(c->VL_PIS_IMP) + Valor(c->VL_COFINS_IMP) + LFill(c->NUM_ACDRAW));
}

// Unlike C181, the detail starts with the CNPJ or CPF of the participant, so the same item can
// have separate lines for different participants.
void TBloco_C::writeC191(const TRegistroC191 &r)
{
    Add(Reg("C191") + LFill(r.CNPJ_CPF_PART) + LFill(CstPisToText(r.CST_PIS)) + LFill(r.CFOP, 4) + Valor(r.VL_ITEM)
        + VLFill(r.VL_DESC, 0) + VLFill(r.VL_BC_PIS, 2) + VDFill(r.ALIQ_PIS, 4) + VLFillDecimais(r.QUANT_BC_PIS, 3)
        + VDFill(r.ALIQ_PIS_QUANT, 4) + VLFill(r.VL_PIS, 0) + LFill(r.COD_CTA));
}

// Repeats the C191 layout for COFINS, participant first.
void TBloco_C::writeC195(const TRegistroC195 &r)
{
    Add(Reg("C195") + LFill(r.CNPJ_CPF_PART) + LFill(CstCofinsToText(r.CST_COFINS)) + LFill(r.CFOP, 4)
        + Valor(r.VL_ITEM) + VLFill(r.VL_DESC, 0) + VLFill(r.VL_BC_COFINS, 2) + VDFill(r.ALIQ_COFINS, 4)
        + VLFillDecimais(r.QUANT_BC_COFINS, 3) + VDFill(r.ALIQ_COFINS_QUANT, 4) + Valor(r.VL_COFINS)
        + LFill(r.COD_CTA));
}

} // namespace spedpiscofins
