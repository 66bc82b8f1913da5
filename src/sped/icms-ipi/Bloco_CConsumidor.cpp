// Block C: consumer sales notes (C300 to C390) and fiscal printers (C400 to C495), with their
// profile checks, the six- or nine-digit ECF counters and the line callbacks of C460, C465 and C470.
#include "sped/icms-ipi/Bloco_C.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// Builds the trees of consumer notes and fiscal printers under C001 and later turns them into file
// lines. Registers are added from the top down: a New method walks to the last entry of the levels
// above and appends there, so a child belongs to whichever parent was added last. The write
// methods go depth first, a parent line followed by its children, because the file links a child
// to its parent only by position. The writers that start from a list of C001 clear it at the end,
// so a later pass finds only what was added since.
TRegistroC300 *TBloco_C::ultimoC300(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC300, filho, "C300");
}

TRegistroC350 *TBloco_C::ultimoC350(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC350, filho, "C350");
}

// Goes down two levels, to the last C400 and then to the last C405 in it. Earlier printers are not
// searched: with two C400, the second still without a C405, the call raises the message about C405
// even if the first printer has several. The pointer belongs to the list, so it must not be kept
// past writeC400, which clears that list.
TRegistroC405 *TBloco_C::ultimoC405(const char *filho)
{
    const QString f = QString::fromLatin1(filho);
    return UltimoPai<EDAZuSPEDFiscalException>(
        UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC400, f, "C400")->RegistroC405, f, "C405");
}

// Hands the child's own name up to ultimoC405, so that a missing C400 or C405 is reported for the
// register the caller asked for and not for C420.
TRegistroC420 *TBloco_C::ultimoC420(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC405(filho)->RegistroC420, filho, "C420");
}

TRegistroC460 *TBloco_C::ultimoC460(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC405(filho)->RegistroC460, filho, "C460");
}

// Once writeC300 has emptied its list, a C310 or C320 needs a new C300 first: nothing can be added
// to a summary that was already written.
TRegistroC310 *TBloco_C::RegistroC310New() { return ultimoC300("C310")->RegistroC310.New(); }
TRegistroC320 *TBloco_C::RegistroC320New() { return ultimoC300("C320")->RegistroC320.New(); }
TRegistroC370 *TBloco_C::RegistroC370New() { return ultimoC350("C370")->RegistroC370.New(); }
TRegistroC390 *TBloco_C::RegistroC390New() { return ultimoC350("C390")->RegistroC390.New(); }
TRegistroC405 *TBloco_C::RegistroC405New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC400, "C405", "C400")->RegistroC405.New();
}
TRegistroC410 *TBloco_C::RegistroC410New() { return ultimoC405("C410")->RegistroC410.New(); }
TRegistroC420 *TBloco_C::RegistroC420New() { return ultimoC405("C420")->RegistroC420.New(); }
TRegistroC425 *TBloco_C::RegistroC425New() { return ultimoC420("C425")->RegistroC425.New(); }
TRegistroC460 *TBloco_C::RegistroC460New() { return ultimoC405("C460")->RegistroC460.New(); }
TRegistroC465 *TBloco_C::RegistroC465New() { return ultimoC460("C465")->RegistroC465.New(); }
TRegistroC470 *TBloco_C::registroC470New() { return ultimoC460("C470")->RegistroC470.New(); }
TRegistroC490 *TBloco_C::RegistroC490New() { return ultimoC405("C490")->RegistroC490.New(); }

// Adding a new C350 ends the items of the previous one for this call: until the new note has its
// own C370, a C380 raises the message naming C370.
TRegistroC380 *TBloco_C::RegistroC380New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC350("C380")->RegistroC370, "C380", "C370")->RegistroC380.New();
}

TRegistroC430 *TBloco_C::RegistroC430New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC420("C430")->RegistroC425, "C430", "C425")->RegistroC430.New();
}

TRegistroC480 *TBloco_C::registroC480New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC460("C480")->RegistroC470, "C480", "C470")->RegistroC480.New();
}

// C321 and C330 name the whole path in their messages when a level above the parent is missing.
TRegistroC321 *TBloco_C::RegistroC321New()
{
    // Has to come before Last() below, which needs a list with at least one entry.
    if (m_c001->RegistroC300.IsEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("O registro C321 deve ser filho de um registro C320 filho de um "
                                                      "registro C300, e não existe nenhum C300 pai!"));
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC300.Last()->RegistroC320, "C321", "C320")
        ->RegistroC321.New();
}

TRegistroC330 *TBloco_C::RegistroC330New()
{
    if (m_c001->RegistroC300.IsEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("O registro C330 deve ser filho de um registro C321 filho de um "
                                                      "registro C320 filho de um registro C300, e não existe nenhum C300 "
                                                      "pai!"));
    const TRegistroC300 &resumo = *m_c001->RegistroC300.Last();
    // Only the last C300 counts here; a C320 under an earlier one does not help. The C321 level is
    // left to UltimoPai.
    if (resumo.RegistroC320.IsEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("O registro C330 deve ser filho do registro C321 filho de um "
                                                      "registro C320, e não existe nenhum C320 pai!"));
    return UltimoPai<EDAZuSPEDFiscalException>(resumo.RegistroC320.Last()->RegistroC321, "C330", "C321")
        ->RegistroC330.New();
}

// The unit values of the restitution keep the six decimals of the layout whatever the mask.
QString TBloco_C::linhaRestituicao(const char *registro, const TRegistroC330 &r)
{
    // The order of the terms is the order of the fields in the line. C330, C380, C430 and C480 all
    // pass through here, so moving or adding a term changes the four registers together.
    return Reg(QString::fromLatin1(registro)) % LFill(r.COD_MOT_REST_COMPL) % Decimais(r.QUANT_CONV, 6)
        % LFill(r.UNID) % Decimais(r.VL_UNIT_CONV, 6) % Decimais(r.VL_UNIT_ICMS_NA_OPERACAO_CONV, 6)
        % Decimais(r.VL_UNIT_ICMS_OP_CONV, 6) % Decimais(r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, 6)
        % Decimais(r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, 6) % Decimais(r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, 6)
        % VDFill(r.VL_UNIT_ICMS_ST_CONV_REST, 6) % VDFill(r.VL_UNIT_FCP_ST_CONV_REST, 6)
        % VDFill(r.VL_UNIT_ICMS_ST_CONV_COMPL, 6) % VDFill(r.VL_UNIT_FCP_ST_CONV_COMPL, 6);
}

QString TBloco_C::linhaRestituicao(const char *registro, const TRegistroC380 &r)
{
    // The cast selects the C330 overload for the shared fields. Without it the call would resolve
    // to this same method and recurse without end. CST and CFOP must stay after the shared part,
    // as the last two fields.
    return linhaRestituicao(registro, static_cast<const TRegistroC330 &>(r)) % LFill(r.CST_ICMS) % LFill(r.CFOP);
}

void TBloco_C::writeC300()
{
    TRegistroList<TRegistroC300> &lista = m_c001->RegistroC300;
    // The check receives only whether there are entries, and its outcome does not steer the loop:
    // the summaries are not filtered by profile here.
    conferePerfil(!lista.IsEmpty(), pfPerfilA, "C300");
    for (const auto &r : lista) {
        Add(Reg("C300") % LFill(r->COD_MOD, 2) % LFill(r->SER) % LFill(r->SUB) % LFill(r->NUM_DOC_INI)
            % LFill(r->NUM_DOC_FIN) % LFill(r->DT_DOC) % LFill(r->VL_DOC, 0) % LFill(r->VL_PIS, 0)
            % LFill(r->VL_COFINS, 0) % LFill(r->COD_CTA));
        // Cancelled numbers go out before the C320 summaries, and both before the next C300, so
        // that they stay under their own daily summary.
        conferePerfil(!r->RegistroC310.IsEmpty(), pfPerfilA, "C310");
        for (const auto &c : r->RegistroC310)
            Add(Reg("C310") % LFill(c->NUM_DOC_CANC));
        writeC320(*r);
    }
    // Clearing comes last because the loops above read the children through their parents. It also
    // keeps a later pass from writing the same summaries twice.
    lista.Clear();
}

void TBloco_C::writeC320(const TRegistroC300 &resumo)
{
    conferePerfil(!resumo.RegistroC320.IsEmpty(), pfPerfilA, "C320");
    for (const auto &r : resumo.RegistroC320) {
        Add(Reg("C320") % LFill(r->CST_ICMS, 3) % LFill(r->CFOP, 4) % LFill(r->ALIQ_ICMS, 6) % LFill(r->VL_OPR, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_RED_BC, 0) % LFill(r->COD_OBS));
        // Runs once per C320, so a file whose profile does not admit C321 gets one report for each
        // C320 that has items: two such summaries give two reports.
        conferePerfil(!r->RegistroC321.IsEmpty(), pfPerfilA, "C321");
        for (const auto &i : r->RegistroC321) {
            Add(Reg("C321") % LFill(i->COD_ITEM) % DFill(i->QTD, 3) % LFill(i->UNID) % LFill(i->VL_ITEM, 0)
                % LFill(i->VL_DESC, 0) % LFill(i->VL_BC_ICMS, 0) % LFill(i->VL_ICMS, 0) % LFill(i->VL_PIS, 0)
                % LFill(i->VL_COFINS, 0));
            for (const auto &c : i->RegistroC330)
                Add(linhaRestituicao("C330", *c));
        }
    }
}

// The item amounts of a consumer note keep three decimals whatever the mask.
void TBloco_C::writeC350()
{
    TRegistroList<TRegistroC350> &lista = m_c001->RegistroC350;
    conferePerfil(!lista.IsEmpty(), pfPerfilB, "C350");
    for (const auto &r : lista) {
        Add(Reg("C350") % LFill(r->SER) % LFill(r->SUB_SER) % LFill(r->NUM_DOC) % LFill(r->DT_DOC) % LFill(r->CNPJ_CPF)
            % LFill(r->VL_MERC, 0) % LFill(r->VL_DOC, 0) % LFill(r->VL_DESC, 0) % LFill(r->VL_PIS, 0)
            % LFill(r->VL_COFINS, 0) % LFill(r->COD_CTA));
        conferePerfil(!r->RegistroC370.IsEmpty(), pfPerfilB, "C370");
        for (const auto &i : r->RegistroC370) {
            Add(Reg("C370") % LFill(i->NUM_ITEM, 3) % LFill(i->COD_ITEM) % DFill(i->QTD, 3) % LFill(i->UNID)
                % Decimais(i->VL_ITEM, 3) % Decimais(i->VL_DESC, 3));
            for (const auto &c : i->RegistroC380)
                Add(linhaRestituicao("C380", *c));
        }
        // The C390 totals follow all the items of the note, and each item has already been
        // followed by its own C380 lines.
        conferePerfil(!r->RegistroC390.IsEmpty(), pfPerfilB, "C390");
        for (const auto &c : r->RegistroC390)
            Add(Reg("C390") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 0) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->VL_RED_BC, 0) % LFill(c->COD_OBS));
    }
    lista.Clear();
}

void TBloco_C::writeC400()
{
    TRegistroC400List &lista = m_c001->RegistroC400;
    for (const auto &r : lista) {
        Add(Reg("C400") % LFill(r->COD_MOD) % LFill(r->ECF_MOD) % LFill(r->ECF_FAB) % LFill(r->ECF_CX));
        writeC405(*r);
    }
    // The methods below this one take their parents as const and free nothing; this single call
    // releases the printers with all their reductions, coupons and items.
    lista.Clear();
}

void TBloco_C::writeC405(const TRegistroC400 &ecf)
{
    // The width depends on the start of the file's period, not on the date of the reduction: a
    // period starting on 1 September 2013 gives 6, one starting on 1 October 2013 gives 9.
    // writeC460 asks the same method, so both counters agree within a file.
    const int coo = larguraCoo();
    for (const auto &r : ecf.RegistroC405) {
        Add(Reg("C405") % LFill(r->DT_DOC) % LFill(r->CRO, 3) % LFill(r->CRZ, 6) % LFill(r->NUM_COO_FIN, coo)
            % LFill(r->GT_FIN, 0) % LFill(r->VL_BRT, 0));
        for (const auto &c : r->RegistroC410)
            Add(Reg("C410") % LFill(c->VL_PIS, 0) % LFill(c->VL_COFINS, 0));
        // The order of these calls is the order in the file: the C410 taxes, the partial totals
        // with their items, the coupons, then the C490 summary. Swapping them would move whole
        // groups of lines.
        writeC420(*r);
        writeC460(*r);
        for (const auto &c : r->RegistroC490)
            Add(Reg("C490") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->COD_OBS));
    }
}

// An item summary names an item that block 0 must list: a missing one is reported, not dropped.
void TBloco_C::writeC420(const TRegistroC405 &reducao)
{
    for (const auto &r : reducao.RegistroC420) {
        Add(Reg("C420") % LFill(r->COD_TOT_PAR) % LFill(r->VLR_ACUM_TOT, 0) % LFill(r->NR_TOT, 2, true)
            % LFill(r->DESCR_NR_TOT));
        // Sits inside the loop, so it reports once for each C420 that has items. The condition was
        // already decided by the if, hence the constant false; the argument fills the %s of the
        // message.
        if (!r->RegistroC425.IsEmpty() && perfil() == pfPerfilA)
            Check(false, QStringLiteral("O RegistroC425, não é obrigatório no %s."), {QStringLiteral("PerfilA")});
        for (const auto &i : r->RegistroC425) {
            // Block 0 may be absent, and then the items are written without the lookup. When it is
            // present, the item codes must already be in 0200 at this moment, or they are
            // reported.
            if (Bloco_0())
                Check(Bloco_0()->Registro0001().Registro0200.LocalizaRegistro(i->COD_ITEM),
                      QStringLiteral("(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!"), {i->COD_ITEM});
            Add(Reg("C425") % LFill(i->COD_ITEM) % DFill(i->QTD, 3) % LFill(i->UNID) % LFill(i->VL_ITEM, 0)
                % LFill(i->VL_PIS, 0) % LFill(i->VL_COFINS, 0));
            for (const auto &c : i->RegistroC430)
                Add(linhaRestituicao("C430", *c));
        }
    }
}

// Under a document of the printer the electronic-coupon complement (C465) comes before the items
// (C470), each item followed by its restitution lines (C480), as the layout orders them.
void TBloco_C::writeC460(const TRegistroC405 &reducao)
{
    conferePerfil(!reducao.RegistroC460.IsEmpty(), pfPerfilB, "C460");
    const int largura = larguraCoo();
    for (const auto &r : reducao.RegistroC460) {
        AddRegistro(Reg("C460") % LFill(r->COD_MOD) % LFill(CodSitEFDToText(r->COD_SIT)) % LFill(r->NUM_DOC, largura)
                        % LFill(r->DT_DOC) % LFill(r->VL_DOC, 0, 2, true) % LFill(r->VL_PIS, 0, 2, true)
                        % LFill(r->VL_COFINS, 0, 2, true) % LFill(r->CPF_CNPJ) % LFill(r->NOM_ADQ),
                    m_eventos.OnWriteRegistroC460);
        // Called whatever the C460 callback did to its line: emptying that line does not hold back
        // the C465 and C470 registers under it.
        writeC465(*r);
        writeC470(*r);
    }
}

void TBloco_C::writeC465(const TRegistroC460 &cupom)
{
    conferePerfil(!cupom.RegistroC465.IsEmpty(), pfPerfilB, "C465");
    // Outside the loop on purpose: a coupon without C465 still fires Before and After once each
    // and On not at all, and three coupons fire Before three times.
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC465);
    for (const auto &r : cupom.RegistroC465)
        AddRegistro(Reg("C465") % LFill(r->CHV_CFE) % LFill(r->NUM_CCF), m_eventos.OnWriteRegistroC465);
    EscreveEvento(m_eventos.OnAfterWriteRegistroC465);
}

void TBloco_C::writeC470(const TRegistroC460 &cupom)
{
    conferePerfil(!cupom.RegistroC470.IsEmpty(), pfPerfilB, "C470");
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC470);
    for (const auto &r : cupom.RegistroC470) {
        AddRegistro(Reg("C470") % LFill(r->COD_ITEM) % DFill(r->QTD, 3) % DFill(r->QTD_CANC, 3) % LFill(r->UNID)
                        % LFill(r->VL_ITEM, 0) % LFill(r->CST_ICMS, 3) % LFill(r->CFOP, 4) % LFill(r->ALIQ_ICMS, 6)
                        % LFill(r->VL_PIS, 0) % LFill(r->VL_COFINS, 0),
                    m_eventos.OnWriteRegistroC470);
        // The C480 lines have no callback of their own and are written even if the one for C470
        // emptied the item's line.
        for (const auto &c : r->RegistroC480)
            Add(linhaRestituicao("C480", *c));
    }
    EscreveEvento(m_eventos.OnAfterWriteRegistroC470);
}

// From 2014 Bahia takes the item summaries per reduction (C425) instead of the monthly C495.
void TBloco_C::writeC495()
{
    TRegistroList<TRegistroC495> &lista = m_c001->RegistroC495;
    // Without block 0 there is no state to compare, so the notice below is not given.
    const QString uf = Bloco_0() ? Bloco_0()->Registro0000().UF : QString();
    // Tested once for the whole list, not per entry, and only a notice: the C495 lines are still
    // written. A period starting on 1 December 2013 passes silently, one starting on 1 January
    // 2014 does not.
    if (!lista.IsEmpty() && DT_INI() >= QDate(2014, 1, 1) && uf == u"BA")
        NotificaErro(QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este registro "
                                    "devem apresentar o registro C425."));
    for (const auto &r : lista)
        Add(Reg("C495") % LFill(r->ALIQ_ICMS, 6) % LFill(r->COD_ITEM) % DFill(r->QTD, 3) % DFill(r->QTD_CANC, 3)
            % LFill(r->UNID) % LFill(r->VL_ITEM, 0) % LFill(r->VL_DESC, 0) % LFill(r->VL_CANC, 0) % LFill(r->VL_ACMO, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_ISEN, 0) % LFill(r->VL_NT, 0)
            % LFill(r->VL_ICMS_ST, 0));
    lista.Clear();
}

} // namespace spedfiscal
