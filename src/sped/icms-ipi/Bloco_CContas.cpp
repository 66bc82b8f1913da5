// Block C: utility bills (C500 to C597) in the three layouts of the bill, their daily consolidation
// (C600 to C690) and the consolidation of single-copy electricity bills (C700 to C791).
#include "sped/icms-ipi/Bloco_C.h"

#include "sped/common/Validadores.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// Builds the utility bill groups in memory and turns them into lines of the block. The New
// functions hang each child on a parent that UltimoPai picks from the lists under m_c001, so
// records are created from the top down. The writers walk the same lists depth first and put each
// parent's children right after it, because the child lines carry no key of their parent.
// writeC500, writeC600 and writeC700 empty their list at the end, so whatever belongs to a group
// must be added before its writer runs.
TRegistroC500 *TBloco_C::ultimoC500(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC500, filho, "C500");
}

TRegistroC600 *TBloco_C::ultimoC600(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC600, filho, "C600");
}

TRegistroC700 *TBloco_C::ultimoC700(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC700, filho, "C700");
}

// These factories take no parent argument: the child goes to the last bill or consolidation
// opened. With bills A and B created in that order, RegistroC510New puts the item under B, so
// finish the children of one parent before creating the next.
TRegistroC510 *TBloco_C::RegistroC510New() { return ultimoC500("C510")->RegistroC510.New(); }
TRegistroC590 *TBloco_C::RegistroC590New() { return ultimoC500("C590")->RegistroC590.New(); }
TRegistroC595 *TBloco_C::RegistroC595New() { return ultimoC500("C595")->RegistroC595.New(); }
TRegistroC601 *TBloco_C::RegistroC601New() { return ultimoC600("C601")->RegistroC601.New(); }
TRegistroC610 *TBloco_C::RegistroC610New() { return ultimoC600("C610")->RegistroC610.New(); }
TRegistroC690 *TBloco_C::RegistroC690New() { return ultimoC600("C690")->RegistroC690.New(); }
TRegistroC790 *TBloco_C::RegistroC790New() { return ultimoC700("C790")->RegistroC790.New(); }

// Goes down two levels, to the last C500 and then to the last C590 inside that bill. A C590 of an
// earlier bill is not considered: after a new C500, a C590 has to be added before the first C591.
TRegistroC591 *TBloco_C::RegistroC591New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC500("C591")->RegistroC590, "C591", "C590")->RegistroC591.New();
}

// Same two steps as RegistroC591New, through the C595 observation of the last bill; an adjustment
// therefore needs its observation created first.
TRegistroC597 *TBloco_C::RegistroC597New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC500("C597")->RegistroC595, "C597", "C595")->RegistroC597.New();
}

// Looks for the C790 only inside the last C700, so the order of calls is C700, C790, then one C791
// per state.
TRegistroC791 *TBloco_C::registroC791New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC700("C791")->RegistroC790, "C791", "C790")->RegistroC791.New();
}

// Writes one bill completely, line, items, then totals and observations, before the next bill
// starts. Grouping the lines by register instead would detach the children from their bill.
void TBloco_C::writeC500()
{
    TRegistroList<TRegistroC500> &lista = m_c001->RegistroC500;
    for (const auto &r : lista) {
        writeC500Linha(*r);
        writeC510(*r);
        writeC590aC597(*r);
    }
    // Drops the bills with everything nested in them. A second call writes nothing, and pointers
    // handed out by the New functions must not be used after this.
    lista.Clear();
}

// The bill has 27 fields up to layout 013, 33 in 014 and 015 (electronic bill key, purpose,
// recipient) and 40 from 016 (referenced document, injected energy, other deductions). The
// purpose (FIN_DOCe) belongs to the electronic energy bill (model 66) alone.
void TBloco_C::writeC500Linha(const TRegistroC500 &r)
{
    // Static, so the list is built once and not for each bill. The text "[06, 28, 29, 66]" in the
    // message below is separate and has to be changed together with it.
    static const QStringList modelos{QStringLiteral("06"), QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("66")};
    Check(modelos.contains(r.COD_MOD, Qt::CaseInsensitive),
          QStringLiteral("Registro C500 : O código do modelo \"%s\" não está na lista de valores válidos \"%s\" !"),
          {r.COD_MOD, QStringLiteral("[06, 28, 29, 66]")});
    // The consumption class is judged together with the model because the valid codes depend on
    // it: the message gives one list for 06 and 28 and refers to a table for 29.
    Check(ClasseConsumoValida(r.COD_MOD, r.COD_CONS),
          QStringLiteral("Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos "
                         "são \"%s\". Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato "
                         "COTEPE/ICMS nº 09, de 18 de abril de 2008. !"),
          {QStringLiteral("[01, 02, 03, 04, 05, 06, 07, 08]")});
    const TDAZuVersaoLeiauteSPEDFiscal v = versao();
    // Declared as QString on purpose: with QStringBuilder, auto could keep an unevaluated
    // expression that refers to temporaries, and the later appends need a real string. This part
    // makes the 27 fields common to the three layouts, counting the register name.
    QString linha = Reg("C500") % LFill(int(r.IND_OPER)) % LFill(int(r.IND_EMIT)) % LFill(r.COD_PART)
        % LFill(r.COD_MOD, 2) % LFill(CodSitEFDToText(r.COD_SIT)) % LFill(r.SER) % LFill(r.SUB) % LFill(r.COD_CONS)
        % LFill(r.NUM_DOC, 9) % LFill(r.DT_DOC) % LFill(r.DT_E_S) % LFill(r.VL_DOC, 0) % LFill(r.VL_DESC, 0)
        % LFill(r.VL_FORN, 0) % LFill(r.VL_SERV_NT, 0) % LFill(r.VL_TERC, 0) % LFill(r.VL_DA, 0)
        % LFill(r.VL_BC_ICMS, 0) % LFill(r.VL_ICMS, 0) % LFill(r.VL_BC_ICMS_ST, 0) % LFill(r.VL_ICMS_ST, 0)
        % LFill(r.COD_INF) % LFill(r.VL_PIS, 0, 2, true) % LFill(r.VL_COFINS, 0, 2, true)
        % LFill(TpLigacaoToInt(r.TP_LIGACAO), 0, true) % LFill(GrupoTensaoToText(r.COD_GRUPO_TENSAO));
    // The constants run one behind the layout numbers: vlVersao113 stands for layout 014 and
    // vlVersao115 for 016. The two blocks add up, 27 + 6 = 33 and 33 + 7 = 40 fields, so this one
    // has to stay before the other.
    if (v >= vlVersao113) {
        const QString finalidade = r.COD_MOD == u"66" ? FinalidadeDoceToText(r.FIN_DOCe) : QString();
        // IND_DEST starts as iedaContribuinteICMS, so an incoming bill would otherwise carry a
        // recipient nobody assigned; 0 is passed for it instead.
        const int destinatario = r.IND_OPER == tpEntradaAquisicao ? 0 : IndicadorDestinatarioToInt(r.IND_DEST);
        linha += LFill(r.CHV_DOCe) % LFill(finalidade) % LFill(r.CHV_DOCe_REF) % LFill(destinatario, 0, true)
            % LFill(r.COD_MUN_DEST) % LFill(r.COD_CTA);
    }
    // The two last values are optional numbers: left unassigned they give an empty field, which is
    // not the same as an assigned zero.
    if (v >= vlVersao115)
        linha += LFill(r.COD_MOD_DOC_REF) % LFill(r.HASH_DOC_REF) % LFill(r.SER_DOC_REF) % LFill(r.NUM_DOC_REF)
            % LFill(r.MES_DOC_REF) % VLFill(r.ENER_INJET, 0) % VLFill(r.OUTRAS_DED, 0);
    Add(linha);
}

void TBloco_C::writeC510(const TRegistroC500 &conta)
{
    // The profile check runs once per bill, ahead of its items, and is told whether there are any.
    conferePerfil(!conta.RegistroC510.IsEmpty(), pfPerfilB, "C510", true);
    // The before and after events enclose the items of a single bill. They are raised for each
    // bill, even one without items, while OnWriteRegistroC510 goes along with each line.
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC510);
    for (const auto &r : conta.RegistroC510)
        AddRegistro(Reg("C510") % LFill(r->NUM_ITEM, 3) % LFill(r->COD_ITEM) % LFill(r->COD_CLASS, 4) % DFill(r->QTD, 3)
                        % LFill(r->UNID) % LFill(r->VL_ITEM, 0) % LFill(r->VL_DESC, 0) % LFill(r->CST_ICMS, 3)
                        % LFill(r->CFOP, 4) % LFill(r->VL_BC_ICMS, 0) % LFill(r->ALIQ_ICMS, 0) % LFill(r->VL_ICMS, 0)
                        % LFill(r->VL_BC_ICMS_ST, 0) % LFill(r->ALIQ_ST, 0) % LFill(r->VL_ICMS_ST, 0)
                        % LFill(int(r->IND_REC)) % LFill(r->COD_PART) % LFill(r->VL_PIS, 0) % LFill(r->VL_COFINS, 0)
                        % LFill(r->COD_CTA),
                    m_eventos.OnWriteRegistroC510);
    EscreveEvento(m_eventos.OnAfterWriteRegistroC510);
}

void TBloco_C::writeC590aC597(const TRegistroC500 &conta)
{
    // Each C591 must follow its own C590: it holds two amounts only, so position alone tells which
    // total it belongs to. Two totals with one C591 each give C590, C591, C590, C591.
    for (const auto &r : conta.RegistroC590) {
        Add(Reg("C590") % LFill(r->CST_ICMS, 3) % LFill(r->CFOP, 4) % LFill(r->ALIQ_ICMS, 6) % LFill(r->VL_OPR, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_BC_ICMS_ST, 0) % LFill(r->VL_ICMS_ST, 0)
            % LFill(r->VL_RED_BC, 0) % LFill(r->COD_OBS));
        for (const auto &c : r->RegistroC591)
            Add(Reg("C591") % LFill(c->VL_FCP_OP, 0) % LFill(c->VL_FCP_ST, 0));
    }
    // The observations start after the last C590 of the bill, and each one is followed by its own
    // adjustments in the same way.
    for (const auto &r : conta.RegistroC595) {
        Add(Reg("C595") % LFill(r->COD_OBS) % LFill(r->TXT_COMPL));
        for (const auto &c : r->RegistroC597)
            Add(Reg("C597") % LFill(c->COD_AJ) % LFill(c->DESCR_COMPL_AJ) % LFill(c->COD_ITEM) % LFill(c->VL_BC_ICMS, 0)
                % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_ICMS, 0) % LFill(c->VL_OUTROS, 0));
    }
}

// The consumed quantity and the rate of a consolidated item keep the three decimals of the
// layout whatever the mask: rounded to two they would no longer add up to the bills.
void TBloco_C::writeC600()
{
    TRegistroList<TRegistroC600> &lista = m_c001->RegistroC600;
    // Checked once for the whole group, here with profile A where the bill items use B; the child
    // registers are checked again inside the loop, once per consolidation.
    conferePerfil(!lista.IsEmpty(), pfPerfilA, "C600", true);
    for (const auto &r : lista) {
        // QTD_CANC is written as the caller filled it and is not counted from the C601 records
        // below, so the two have to be kept in step by whoever fills them.
        Add(Reg("C600") % LFill(r->COD_MOD, 2) % LFill(r->COD_MUN, 7) % LFill(r->SER, 4) % LFill(r->SUB, 3)
            % LFill(r->COD_CONS, 2) % LFill(r->QTD_CONS) % LFill(r->QTD_CANC) % LFill(r->DT_DOC) % LFill(r->VL_DOC, 0)
            % LFill(r->VL_DESC, 0) % LFill(r->CONS) % LFill(r->VL_FORN, 0) % LFill(r->VL_SERV_NT, 0)
            % LFill(r->VL_TERC, 0) % LFill(r->VL_DA, 0) % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0)
            % LFill(r->VL_BC_ICMS_ST, 0) % LFill(r->VL_ICMS_ST, 0) % LFill(r->VL_PIS, 0) % LFill(r->VL_COFINS, 0));
        conferePerfil(!r->RegistroC601.IsEmpty(), pfPerfilA, "C601", true);
        for (const auto &c : r->RegistroC601)
            Add(Reg("C601") % LFill(c->NUM_DOC_CANC));
        conferePerfil(!r->RegistroC610.IsEmpty(), pfPerfilA, "C610", true);
        for (const auto &c : r->RegistroC610)
            Add(Reg("C610") % LFill(c->COD_CLASS, 4) % LFill(c->COD_ITEM) % Decimais(c->QTD, 3) % LFill(c->UNID)
                % LFill(c->VL_ITEM, 0) % LFill(c->VL_DESC, 0) % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4)
                % Decimais(c->ALIQ_ICMS, 3) % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->VL_BC_ICMS_ST, 0)
                % LFill(c->VL_ICMS_ST, 0) % LFill(c->VL_PIS, 0) % LFill(c->VL_COFINS, 0) % LFill(c->COD_CTA));
        conferePerfil(!r->RegistroC690.IsEmpty(), pfPerfilA, "C690", true);
        // VL_RED_BC comes before the two substitution amounts here, but after them in C590 and
        // C790. The three lines look alike and cannot share one expression.
        for (const auto &c : r->RegistroC690)
            Add(Reg("C690") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->VL_RED_BC, 0) % LFill(c->VL_BC_ICMS_ST, 0)
                % LFill(c->VL_ICMS_ST, 0) % LFill(c->COD_OBS));
    }
    lista.Clear();
}

void TBloco_C::writeC700()
{
    TRegistroList<TRegistroC700> &lista = m_c001->RegistroC700;
    for (const auto &r : lista) {
        Add(Reg("C700") % LFill(r->COD_MOD, 2) % LFill(r->SER, 4) % LFill(r->NRO_ORD_INI, 9) % LFill(r->NRO_ORD_FIN, 9)
            % LFill(r->DT_DOC_INI) % LFill(r->DT_DOC_FIN) % LFill(r->NOM_MEST) % LFill(r->CHV_COD_DIG));
        // Three levels deep: each C790 is followed by its C791 lines, one for each state record,
        // before the next C790 of the same C700.
        for (const auto &c : r->RegistroC790) {
            Add(Reg("C790") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->VL_BC_ICMS_ST, 0) % LFill(c->VL_ICMS_ST, 0)
                % LFill(c->VL_RED_BC, 0) % LFill(c->COD_OBS));
            for (const auto &u : c->RegistroC791)
                Add(Reg("C791") % LFill(u->UF) % LFill(u->VL_BC_ICMS_ST, 0) % LFill(u->VL_ICMS_ST, 0));
        }
    }
    // Cleared only after the last line, since the loops above read the nested lists through these
    // records.
    lista.Clear();
}

} // namespace spedfiscal
