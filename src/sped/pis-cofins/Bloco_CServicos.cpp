// Block C: the lines of the utility bills (C500), their consolidations (C600) and the daily
// summaries of a SAT device (C860), and the report of the CF-e (C800) the layout cannot take.
#include "sped/pis-cofins/Bloco_C.h"

#include "sped/pis-cofins/Bloco_0.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Creates and writes the last groups of an establishment: utility bills, their consolidations and
// the SAT day summaries, each followed by its detail lines. writeGrupos calls writeServicos after
// the retail groups, and a list is cleared once handled, so a later pass sees just new entries.
// Two conditions shape the output: C860 needs a period start that the layout accepts, and the C800
// tree ends in an error notice instead of lines. Fields are joined in layout order, so moving one
// shifts the meaning of those after it.
TRegistroC500 *TBloco_C::RegistroC500New() { return ultimoC010("C500")->RegistroC500.New(); }
TRegistroC600 *TBloco_C::RegistroC600New() { return ultimoC010("C600")->RegistroC600.New(); }
TRegistroC800 *TBloco_C::RegistroC800New() { return ultimoC010("C800")->RegistroC800.New(); }
TRegistroC860 *TBloco_C::RegistroC860New() { return ultimoC010("C860")->RegistroC860.New(); }

// Two parents are looked up in turn: ultimoC010 raises the error naming C501 and C010 when there
// is no establishment, ultimoDe the one naming C501 and C500 when the establishment has no bill.
TRegistroC501 *TBloco_C::RegistroC501New() { return ultimoDe(ultimoC010("C501")->RegistroC500, "C501", "C500")->RegistroC501.New(); }
TRegistroC505 *TBloco_C::RegistroC505New() { return ultimoDe(ultimoC010("C505")->RegistroC500, "C505", "C500")->RegistroC505.New(); }
TRegistroC509 *TBloco_C::RegistroC509New() { return ultimoDe(ultimoC010("C509")->RegistroC500, "C509", "C500")->RegistroC509.New(); }
TRegistroC601 *TBloco_C::RegistroC601New() { return ultimoDe(ultimoC010("C601")->RegistroC600, "C601", "C600")->RegistroC601.New(); }
TRegistroC605 *TBloco_C::RegistroC605New() { return ultimoDe(ultimoC010("C605")->RegistroC600, "C605", "C600")->RegistroC605.New(); }
TRegistroC609 *TBloco_C::RegistroC609New() { return ultimoDe(ultimoC010("C609")->RegistroC600, "C609", "C600")->RegistroC609.New(); }
TRegistroC810 *TBloco_C::RegistroC810New() { return ultimoDe(ultimoC010("C810")->RegistroC800, "C810", "C800")->RegistroC810.New(); }
TRegistroC820 *TBloco_C::RegistroC820New() { return ultimoDe(ultimoC010("C820")->RegistroC800, "C820", "C800")->RegistroC820.New(); }
TRegistroC830 *TBloco_C::RegistroC830New() { return ultimoDe(ultimoC010("C830")->RegistroC800, "C830", "C800")->RegistroC830.New(); }
TRegistroC870 *TBloco_C::RegistroC870New() { return ultimoDe(ultimoC010("C870")->RegistroC860, "C870", "C860")->RegistroC870.New(); }
TRegistroC880 *TBloco_C::RegistroC880New() { return ultimoDe(ultimoC010("C880")->RegistroC860, "C880", "C860")->RegistroC880.New(); }
TRegistroC890 *TBloco_C::RegistroC890New() { return ultimoDe(ultimoC010("C890")->RegistroC860, "C890", "C860")->RegistroC890.New(); }

// The daily SAT summaries exist in the layout from May 2015 on; before that they stay in memory.
bool TBloco_C::comResumoSAT() const
{
    // The start of the file's period decides, not the date of each summary: the first of May
    // itself passes, the last day of April does not. temDocumentos relies on the same test, and
    // the two must agree.
    return DT_INI() >= QDate(2015, 5, 1);
}

void TBloco_C::writeServicos(TRegistroC010 &estabelecimento)
{
    for (const auto &r : estabelecimento.RegistroC500)
        writeC500(*r);
    estabelecimento.RegistroC500.Clear();
    for (const auto &r : estabelecimento.RegistroC600)
        writeC600(*r);
    estabelecimento.RegistroC600.Clear();
    // Clearing stays inside the condition, so summaries outside the accepted period remain in the
    // list rather than vanish as if written.
    if (comResumoSAT()) {
        for (const auto &r : estabelecimento.RegistroC860)
            writeC860(*r);
        estabelecimento.RegistroC860.Clear();
    }
    // The CF-e registers have no place in this file: the caller learns how many were left out
    // instead of losing them silently. Reported once, then freed, so a later pass does not
    // report them again.
    if (!estabelecimento.RegistroC800.IsEmpty()) {
        // The count covers C800 entries alone: three of them with ten children are reported as 3.
        // It has to be read before the Clear below, which empties the list.
        NotificaErro(QStringLiteral("(C-800) ESTABELECIMENTO %1: %2 registro(s) C800 (CF-e) e seus filhos não foram "
                                    "gravados no arquivo: este leiaute não os recebe!")
                         .arg(estabelecimento.CNPJ)
                         .arg(estabelecimento.RegistroC800.Count()));
        estabelecimento.RegistroC800.Clear();
    }
}

void TBloco_C::writeC500(const TRegistroC500 &r)
{
    // The key of the electronic document joined the line in layout 3.20.
    const bool comChave = Bloco_0()->Registro0000().COD_VER == vlVersao320;
    // With comChave false the key adds an empty string, without even a delimiter, so the line has
    // one field fewer instead of an empty last field.
    Add(Reg("C500") + LFill(r.COD_PART) + LFillZeros(r.COD_MOD, 2) + LFill(CodSitToText(r.COD_SIT)) + LFill(r.SER)
        + LFill(qint64(r.SUB), 3) + LFill(qint64(r.NUM_DOC), 9) + Data(r.DT_DOC) + Data(r.DT_ENT) + Valor(r.VL_DOC)
        + Valor(r.VL_ICMS) + LFill(r.COD_INF) + Valor(r.VL_PIS) + Valor(r.VL_COFINS)
        + (comChave ? LFill(r.CHV_DOCe) : QString()));
    for (const auto &c : r.RegistroC501)
        Add(Reg("C501") + LFill(CstPisToText(c->CST_PIS)) + Valor(c->VL_ITEM) + LFill(NatBcCredToText(c->NAT_BC_CRED))
            + Valor(c->VL_BC_PIS) + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA));
    // The C505 lines come after all C501 lines of the bill rather than paired with them, so the
    // two lists may differ in length.
    for (const auto &c : r.RegistroC505)
        Add(Reg("C505") + LFill(CstCofinsToText(c->CST_COFINS)) + Valor(c->VL_ITEM)
            + LFill(NatBcCredToText(c->NAT_BC_CRED)) + Valor(c->VL_BC_COFINS) + Decimal(c->ALIQ_COFINS, 4)
            + Valor(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroC509)
        WriteProcesso("C509", *c);
}

void TBloco_C::writeC600(const TRegistroC600 &r)
{
    Add(Reg("C600") + LFillZeros(r.COD_MOD, 2) + LFill(qint64(r.COD_MUN), 7) + LFillZeros(r.SER, 4)
        + LFill(qint64(r.SUB), 3) + LFill(qint64(r.COD_CONS), 2) + LFill(qint64(r.QTD_CONS))
        + LFill(qint64(r.QTD_CANC)) + Data(r.DT_DOC) + Valor(r.VL_DOC) + Valor(r.VL_DESC) + LFill(qint64(r.CONS))
        + Valor(r.VL_FORN) + Valor(r.VL_SERV_NT) + Valor(r.VL_TERC) + Valor(r.VL_DA) + Valor(r.VL_BC_ICMS)
        + Valor(r.VL_ICMS) + Valor(r.VL_BC_ICMS_ST) + Valor(r.VL_ICMS_ST) + Valor(r.VL_PIS) + Valor(r.VL_COFINS));
    // Unlike C501 and C505, the details of C600 carry no NAT_BC_CRED, so the lines cannot share
    // one composer without a switch for that field.
    for (const auto &c : r.RegistroC601)
        Add(Reg("C601") + LFill(CstPisToText(c->CST_PIS)) + Valor(c->VL_ITEM) + Valor(c->VL_BC_PIS)
            + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroC605)
        Add(Reg("C605") + LFill(CstCofinsToText(c->CST_COFINS)) + Valor(c->VL_ITEM) + Valor(c->VL_BC_COFINS)
            + Decimal(c->ALIQ_COFINS, 4) + Valor(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroC609)
        WriteProcesso("C609", *c);
}

namespace {

// A rate of C870 read as a number: zero is empty only under the situation of code 05, whose
// contribution is due by substitution.
bool aliquotaVazia(const QVariant &v, bool porSubstituicao)
{
    // Zero under substitution gives true; a rate of 1.65 under substitution gives false, and so
    // does zero under another situation, which is then written as a number.
    return porSubstituicao && TBlocoPisCofins::VariantZero(v);
}

QVariant ouZero(const QVariant &v)
{
    // Turns an unset value into 0.0 so that the field is written as a number; a value that is set,
    // zero included, passes through unchanged.
    return v.isNull() || !v.isValid() ? QVariant(0.0) : v;
}

} // namespace

// Does not test the period itself; writeServicos does so before calling. Rate-based details (C870)
// come first, then quantity-based ones (C880), then the processes.
void TBloco_C::writeC860(const TRegistroC860 &r)
{
    Add(Reg("C860") + LFillZeros(r.COD_MOD, 2) + LFill(qint64(r.NR_SAT), 9) + Data(r.DT_DOC)
        + LFill(qint64(r.DOC_INI), 6) + LFill(qint64(r.DOC_FIM), 6));
    for (const auto &c : r.RegistroC870) {
        // PIS and COFINS are judged apart, so one line can leave the PIS rate empty and still
        // write a COFINS rate of zero.
        const bool pisST = c->CST_PIS == stpisValorAliquotaPorST;
        const bool cofinsST = c->CST_COFINS == stcofinsValorAliquotaPorST;
        // An empty rate is still a bare Delimitador(), which keeps the field's place: dropping it
        // would move VL_PIS into the rate's position.
        Add(Reg("C870") + LFill(c->COD_ITEM) + LFillZeros(c->CFOP, 4) + ValorOuZero(c->VL_ITEM)
            + ValorOuZero(c->VL_DESC) + LFill(CstPisToText(c->CST_PIS)) + ValorOuZero(c->VL_BC_PIS)
            + (aliquotaVazia(c->ALIQ_PIS, pisST) ? Delimitador() : VDFill(ouZero(c->ALIQ_PIS), 4))
            + ValorOuZero(c->VL_PIS) + LFill(CstCofinsToText(c->CST_COFINS)) + ValorOuZero(c->VL_BC_COFINS)
            + (aliquotaVazia(c->ALIQ_COFINS, cofinsST) ? Delimitador() : VDFill(ouZero(c->ALIQ_COFINS), 4))
            + ValorOuZero(c->VL_COFINS) + LFill(c->COD_CTA));
    }
    // Quantities keep three decimals and rates per unit four, whatever the money mask.
    for (const auto &c : r.RegistroC880)
        Add(Reg("C880") + LFill(c->COD_ITEM) + LFillZeros(c->CFOP, 4) + ValorOuZero(c->VL_ITEM)
            + LFill(CstPisToText(c->CST_PIS)) + VLFillDecimais(ouZero(c->QUANT_BC_PIS), 3)
            + VLFillDecimais(ouZero(c->ALIQ_PIS_QUANT), 4) + ValorOuZero(c->VL_PIS)
            + LFill(CstCofinsToText(c->CST_COFINS)) + VLFillDecimais(ouZero(c->QUANT_BC_COFINS), 3)
            + VLFillDecimais(ouZero(c->ALIQ_COFINS_QUANT), 4) + ValorOuZero(c->VL_COFINS) + LFill(c->COD_CTA));
    for (const auto &c : r.RegistroC890)
        WriteProcesso("C890", *c);
}

} // namespace spedpiscofins
