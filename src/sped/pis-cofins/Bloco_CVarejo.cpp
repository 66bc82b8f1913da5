// Block C: the lines of the retail registers (C380, C395, C400, C490) and the write events that
// choose which zero contribution values of the receipt-printer summaries are written empty.
#include "sped/pis-cofins/Bloco_C.h"

#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Builds the retail registers of an establishment and turns them into lines of block C. The New
// methods attach a register to the last C010, or to the last parent below it, so a parent must be
// created before its children. writeVarejo then takes one establishment and writes and empties its
// four retail lists in register order. The printer summaries C481, C485, C491 and C495 pass
// through writeComNulos, which asks the caller's handler about empty zeros and hands the flags to
// contribuicao; the other registers lay out their fields directly.
TRegistroC380 *TBloco_C::RegistroC380New() { return ultimoC010("C380")->RegistroC380.New(); }
TRegistroC395 *TBloco_C::RegistroC395New() { return ultimoC010("C395")->RegistroC395.New(); }
TRegistroC400 *TBloco_C::RegistroC400New() { return ultimoC010("C400")->RegistroC400.New(); }
TRegistroC490 *TBloco_C::RegistroC490New() { return ultimoC010("C490")->RegistroC490.New(); }
// The parent is found in two steps: the current C010 first, then the last C380 inside it. The two
// codes passed to ultimoDe are the register being created and the parent it needs, in that order.
TRegistroC381 *TBloco_C::RegistroC381New() { return ultimoDe(ultimoC010("C381")->RegistroC380, "C381", "C380")->RegistroC381.New(); }
TRegistroC385 *TBloco_C::RegistroC385New() { return ultimoDe(ultimoC010("C385")->RegistroC380, "C385", "C380")->RegistroC385.New(); }
TRegistroC396 *TBloco_C::RegistroC396New() { return ultimoDe(ultimoC010("C396")->RegistroC395, "C396", "C395")->RegistroC396.New(); }
TRegistroC405 *TBloco_C::RegistroC405New() { return ultimoDe(ultimoC010("C405")->RegistroC400, "C405", "C400")->RegistroC405.New(); }
TRegistroC489 *TBloco_C::RegistroC489New() { return ultimoDe(ultimoC010("C489")->RegistroC400, "C489", "C400")->RegistroC489.New(); }
TRegistroC491 *TBloco_C::RegistroC491New() { return ultimoDe(ultimoC010("C491")->RegistroC490, "C491", "C490")->RegistroC491.New(); }
TRegistroC495 *TBloco_C::RegistroC495New() { return ultimoDe(ultimoC010("C495")->RegistroC490, "C495", "C490")->RegistroC495.New(); }
TRegistroC499 *TBloco_C::RegistroC499New() { return ultimoDe(ultimoC010("C499")->RegistroC490, "C499", "C490")->RegistroC499.New(); }

// C481 lies two levels below C400, so the printer is looked up first and its day summary second.
TRegistroC481 *TBloco_C::RegistroC481New()
{
    TRegistroC400 *ecf = ultimoDe(ultimoC010("C481")->RegistroC400, "C481", "C400");
    // The search stays inside the printer just found: once a newer C400 is opened, a C405 of the
    // printer before it no longer receives summaries.
    return ultimoDe(ecf->RegistroC405, "C481", "C405")->RegistroC481.New();
}

// The COFINS twin of RegistroC481New: it takes the same path through C400 and C405, and both kinds
// of summary hang from the same day.
TRegistroC485 *TBloco_C::RegistroC485New()
{
    TRegistroC400 *ecf = ultimoDe(ultimoC010("C485")->RegistroC400, "C485", "C400");
    return ultimoDe(ecf->RegistroC405, "C485", "C405")->RegistroC485.New();
}

// The order of the four blocks is the order of the lines in the file. Since the lists end up
// empty, a later call for the same establishment writes just what was added in between. A C381 or
// C481 added after this call needs a new C380, or a new C400 and C405, because the written parents
// have left the tree.
void TBloco_C::writeVarejo(TRegistroC010 &estabelecimento)
{
    for (const auto &r : estabelecimento.RegistroC380)
        writeC380(*r);
    // Cleared after the loop and not inside it, since removing registers while iterating would
    // invalidate the iteration.
    estabelecimento.RegistroC380.Clear();
    for (const auto &r : estabelecimento.RegistroC395)
        writeC395(*r);
    estabelecimento.RegistroC395.Clear();
    for (const auto &r : estabelecimento.RegistroC400)
        writeC400(*r);
    estabelecimento.RegistroC400.Clear();
    for (const auto &r : estabelecimento.RegistroC490)
        writeC490(*r);
    estabelecimento.RegistroC490.Clear();
}

// The parent line goes first, then the PIS details, then the COFINS details: a line belongs to its
// parent by its position in the file, not by a key.
void TBloco_C::writeC380(const TRegistroC380 &r)
{
    Add(Reg("C380") + LFillZeros(r.COD_MOD, 2) + Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN)
        + LFill(qint64(r.NUM_DOC_INI), 6, true) + LFill(qint64(r.NUM_DOC_FIN), 6, true) + Valor(r.VL_DOC)
        + Valor(r.VL_DOC_CANC));
    // Quantities keep three decimals, never the two of the money mask.
    for (const auto &c : r.RegistroC381)
        Add(Reg("C381") + LFill(CstPisToText(c->CST_PIS)) + LFill(c->COD_ITEM) + Valor(c->VL_ITEM)
            + VLFill(c->VL_BC_PIS, 0) + VDFill(c->ALIQ_PIS, 4) + VLFillDecimais(c->QUANT_BC_PIS, 3)
            + VDFill(c->ALIQ_PIS_QUANT, 4) + VLFill(c->VL_PIS, 0) + LFill(c->COD_CTA));
    // Mirrors the C381 line field for field with the COFINS values, so a change in the format of
    // one normally belongs in the other too.
    for (const auto &c : r.RegistroC385)
        Add(Reg("C385") + LFill(CstCofinsToText(c->CST_COFINS)) + LFill(c->COD_ITEM) + Valor(c->VL_ITEM)
            + VLFill(c->VL_BC_COFINS, 0) + VDFill(c->ALIQ_COFINS, 4) + VLFillDecimais(c->QUANT_BC_COFINS, 3)
            + VDFill(c->ALIQ_COFINS_QUANT, 4) + VLFill(c->VL_COFINS, 0) + LFill(c->COD_CTA));
}

void TBloco_C::writeC395(const TRegistroC395 &r)
{
    Add(Reg("C395") + LFill(r.COD_MOD) + LFill(r.COD_PART) + LFill(r.SER) + LFill(r.SUB_SER) + LFill(r.NUM_DOC)
        + Data(r.DT_DOC) + Valor(r.VL_DOC));
    // One C396 line carries PIS and COFINS together, where C380 splits them into two child
    // registers. The rates are Currency here, so they are wrapped in a QVariant to go through
    // VDFill with four decimals instead of the money mask.
    for (const auto &c : r.RegistroC396)
        Add(Reg("C396") + LFill(c->COD_ITEM) + Valor(c->VL_ITEM) + Valor(c->VL_DESC)
            + LFill(NatBcCredToText(c->NAT_BC_CRED)) + LFill(CstPisToText(c->CST_PIS)) + Valor(c->VL_BC_PIS)
            + VDFill(QVariant::fromValue(c->ALIQ_PIS), 4) + Valor(c->VL_PIS) + LFill(CstCofinsToText(c->CST_COFINS))
            + Valor(c->VL_BC_COFINS) + VDFill(QVariant::fromValue(c->ALIQ_COFINS), 4) + Valor(c->VL_COFINS)
            + LFill(c->COD_CTA));
}

// Formats the five contribution fields in the order base, rate, quantity, rate per unit and value.
// A null nulos means there is no handler. Otherwise a field is empty when its flag is set and its
// value is zero; a nonzero value is written whatever the flag says. With base and rate both zero
// and just nulos[0] set, the base becomes a bare delimiter and the rate a zero with four decimals.
QString TBloco_C::contribuicao(const QVariant &base, const QVariant &aliquota, const QVariant &quantidade,
                               const QVariant &aliquotaQuantidade, const QVariant &valor, const bool *nulos)
{
    // Runs parallel to numeros: index 2 is the quantity and gets three decimals. Changing the
    // order of one array without the other would give a value the wrong precision.
    static constexpr int casas[] = {2, 4, 3, 4};
    const QVariant *numeros[] = {&base, &aliquota, &quantidade, &aliquotaQuantidade};
    QString out;
    if (!nulos) {
        // Without a handler the values reach VDFill as they are; an unassigned one is not turned
        // into zero first.
        for (int i = 0; i < 4; ++i)
            out += VDFill(*numeros[i], casas[i]);
        return out + VDFill(valor, 2);
    }
    // With a handler every value is a number: a null or unassigned one is zero, never an error.
    for (int i = 0; i < 4; ++i)
        out += nulos[i] && VariantZero(*numeros[i])
                   ? Delimitador()
                   : VDFill(VariantZero(*numeros[i]) ? QVariant(0.0) : *numeros[i], casas[i]);
    // The value has the last flag and stands outside the loop because its zero is written by
    // ValorOuZero. The delimiter alone keeps the place of the empty field, so the fields after it
    // do not shift.
    return out + (nulos[4] && VariantZero(valor) ? Delimitador() : ValorOuZero(valor));
}

// Writes one line per register of the list, leaving the layout to linha. The handler runs before
// the line is built and receives the register by reference, so what it changes there also reaches
// the line.
template <class R, class Linha>
void TBloco_C::writeComNulos(const char *registro, const TRegistroList<R> &lista,
                             const TWriteRegistroNulosEvent<R> &evento, Linha linha)
{
    // The flags start false for each list and are never reset within it: a flag the handler sets
    // for one register holds for the following ones until the handler clears it.
    bool nulos[5] = {false, false, false, false, false};
    for (const auto &r : lista) {
        // An empty std::function throws when called, hence the test.
        if (evento)
            evento(*r, nulos[0], nulos[1], nulos[2], nulos[3], nulos[4]);
        // The null pointer is not the same as five false flags: false flags would turn unassigned
        // values into zeros, while null leaves them to VDFill untouched.
        Add(Reg(QString::fromLatin1(registro)) + linha(*r, evento ? nulos : nullptr));
    }
}

// Each C405 is followed by its own C481 and C485 lines before the next day starts. The C489 lines
// belong to the printer, so they wait until all its days are written.
void TBloco_C::writeC400(const TRegistroC400 &r)
{
    Add(Reg("C400") + LFill(r.COD_MOD) + LFill(r.ECF_MOD) + LFill(r.ECF_FAB) + LFill(qint64(r.ECF_CX), 3));
    for (const auto &d : r.RegistroC405) {
        Add(Reg("C405") + Data(d->DT_DOC) + LFill(qint64(d->CRO), 3) + LFill(qint64(d->CRZ), 6)
            + LFill(qint64(d->NUM_COO_FIN), 6) + Valor(d->GT_FIN) + Valor(d->VL_BRT));
        // Every call starts with fresh flags: what the handler sets for this day's C481 reaches
        // neither the C485 list nor the next day.
        writeComNulos("C481", d->RegistroC481, m_onC481, [this](const TRegistroC481 &c, const bool *nulos) -> QString {
            return LFill(CstPisToText(c.CST_PIS)) + Valor(c.VL_ITEM)
                   + contribuicao(c.VL_BC_PIS, c.ALIQ_PIS, c.QUANT_BC_PIS, c.ALIQ_PIS_QUANT, c.VL_PIS, nulos)
                   + LFill(c.COD_ITEM) + LFill(c.COD_CTA);
        });
        writeComNulos("C485", d->RegistroC485, m_onC485, [this](const TRegistroC485 &c, const bool *nulos) -> QString {
            return LFill(CstCofinsToText(c.CST_COFINS)) + Valor(c.VL_ITEM)
                   + contribuicao(c.VL_BC_COFINS, c.ALIQ_COFINS, c.QUANT_BC_COFINS, c.ALIQ_COFINS_QUANT, c.VL_COFINS,
                                  nulos)
                   + LFill(c.COD_ITEM) + LFill(c.COD_CTA);
        });
    }
    for (const auto &c : r.RegistroC489)
        WriteProcesso("C489", *c);
}

void TBloco_C::writeC490(const TRegistroC490 &r)
{
    Add(Reg("C490") + Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN) + LFill(r.COD_MOD));
    // The item code leads the line here and CFOP follows the CST, while C481 has the item code
    // after the contribution values and no CFOP.
    writeComNulos("C491", r.RegistroC491, m_onC491, [this](const TRegistroC491 &c, const bool *nulos) -> QString {
        return LFill(c.COD_ITEM) + LFill(CstPisToText(c.CST_PIS)) + LFill(qint64(c.CFOP), 4) + Valor(c.VL_ITEM)
               + contribuicao(c.VL_BC_PIS, c.ALIQ_PIS, c.QUANT_BC_PIS, c.ALIQ_PIS_QUANT, c.VL_PIS, nulos)
               + LFill(c.COD_CTA);
    });
    writeComNulos("C495", r.RegistroC495, m_onC495, [this](const TRegistroC495 &c, const bool *nulos) -> QString {
        return LFill(c.COD_ITEM) + LFill(CstCofinsToText(c.CST_COFINS)) + LFill(qint64(c.CFOP), 4)
               + Valor(c.VL_ITEM)
               + contribuicao(c.VL_BC_COFINS, c.ALIQ_COFINS, c.QUANT_BC_COFINS, c.ALIQ_COFINS_QUANT, c.VL_COFINS,
                              nulos)
               + LFill(c.COD_CTA);
    });
    for (const auto &c : r.RegistroC499)
        WriteProcesso("C499", *c);
}

} // namespace spedpiscofins
