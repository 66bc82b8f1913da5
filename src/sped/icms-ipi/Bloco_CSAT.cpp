// Block C: the CF-e of SAT equipment, one coupon with its items (C800 to C857) and one equipment day
// (C860 to C897), with the blanking of coupons without effect and the observations of layout 017.
#include "sped/icms-ipi/Bloco_C.h"

#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

TRegistroC800 *TBloco_C::ultimoC800(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC800, filho, "C800");
}

TRegistroC860 *TBloco_C::ultimoC860(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_c001->RegistroC860, filho, "C860");
}

// A coupon's items and summaries are compacted as the next one comes; the coupon, its last item
// and its last summary when the next coupon comes.
void TBloco_C::compactaC810(TRegistroC810 &r)
{
    m_textos.compacta(r.NUM_ITEM, r.COD_ITEM, r.UNID, r.CST_ICMS, r.CFOP, r.RegistroC815.COD_MOT_REST_COMPL,
                      r.RegistroC815.UNID);
}

void TBloco_C::compactaC850(TRegistroC850 &r) { m_textos.compacta(r.CST_ICMS, r.CFOP, r.COD_OBS); }

TRegistroC800 *TBloco_C::RegistroC800New()
{
    if (TRegistroC800 *anterior = m_c001->RegistroC800.Last()) {
        m_textos.compacta(anterior->COD_MOD, anterior->NR_SAT);
        if (TRegistroC810 *item = anterior->RegistroC810.Last())
            compactaC810(*item);
        if (TRegistroC850 *resumo = anterior->RegistroC850.Last())
            compactaC850(*resumo);
    }
    return m_c001->RegistroC800.New();
}

TRegistroC810 *TBloco_C::RegistroC810New()
{
    TRegistroC800 *cupom = ultimoC800("C810");
    if (TRegistroC810 *anterior = cupom->RegistroC810.Last())
        compactaC810(*anterior);
    return cupom->RegistroC810.New();
}

TRegistroC850 *TBloco_C::RegistroC850New()
{
    TRegistroC800 *cupom = ultimoC800("C850");
    if (TRegistroC850 *anterior = cupom->RegistroC850.Last())
        compactaC850(*anterior);
    return cupom->RegistroC850.New();
}
TRegistroC855 *TBloco_C::RegistroC855New() { return ultimoC800("C855")->RegistroC855.New(); }
TRegistroC890 *TBloco_C::RegistroC890New() { return ultimoC860("C890")->RegistroC890.New(); }
TRegistroC895 *TBloco_C::RegistroC895New() { return ultimoC860("C895")->RegistroC895.New(); }

TRegistroC857 *TBloco_C::RegistroC857New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC800("C857")->RegistroC855, "C857", "C855")->RegistroC857.New();
}

TRegistroC897 *TBloco_C::RegistroC897New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoC860("C897")->RegistroC895, "C897", "C895")->RegistroC897.New();
}

void TBloco_C::writeC800()
{
    TRegistroList<TRegistroC800> &lista = m_c001->RegistroC800;
    const bool observacoes = observacoesCFe();
    for (const auto &r : lista) {
        writeC800Linha(*r);
        for (const auto &i : r->RegistroC810) {
            Add(Reg("C810") % LFill(i->NUM_ITEM) % LFill(i->COD_ITEM) % Decimais(i->QTD, 5) % LFill(i->UNID)
                % LFill(i->VL_ITEM, 0) % LFill(i->CST_ICMS) % LFill(i->CFOP));
            writeC815("C815", i->RegistroC815);
        }
        for (const auto &c : r->RegistroC850)
            Add(Reg("C850") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->COD_OBS));
        if (!observacoes)
            continue;
        for (const auto &o : r->RegistroC855) {
            Add(Reg("C855") % LFill(o->COD_OBS) % LFill(o->TXT_COMPL));
            for (const auto &a : o->RegistroC857)
                Add(linhaAjusteCFe("C857", *a));
        }
    }
    lista.Clear();
}

// A coupon without effect (cancelled, denied, voided) keeps what identifies it: its PIS and
// COFINS are empty whatever they held and its zero amounts and missing date are empty too; the
// caller's register is never changed. A regular coupon writes every amount; without a date it
// writes an empty field, never a date of the calendar's day zero, and says so.
void TBloco_C::writeC800Linha(const TRegistroC800 &r)
{
    const bool semEfeito = CodSitSemEfeito(r.COD_SIT);
    if (!semEfeito && !r.DT_DOC.isValid())
        NotificaErro(QStringLiteral("(C-C800) CF-e %1 do SAT %2: o cupom não tem data de emissão (DT_DOC); o campo "
                                    "foi gravado vazio.")
                         .arg(r.NUM_CFE, r.NR_SAT));
    const auto valor = [&](const base::Currency &v) { return LFill(v, 0, 2, semEfeito); };
    const auto variante = [&](const QVariant &v) { return semEfeito ? Delimitador() : VLFill(v, 0); };
    Add(Reg("C800") % LFill(r.COD_MOD, 2) % LFill(CodSitEFDToText(r.COD_SIT)) % LFill(r.NUM_CFE, 6) % LFill(r.DT_DOC)
        % valor(r.VL_CFE) % variante(r.VL_PIS) % variante(r.VL_COFINS) % LFill(r.CNPJ_CPF) % LFill(r.NR_SAT, 9)
        % LFill(r.CHV_CFE) % valor(r.VL_DESC) % valor(r.VL_MERC) % valor(r.VL_OUT_DA) % valor(r.VL_ICMS)
        % variante(r.VL_PIS_ST) % variante(r.VL_COFINS_ST));
}

namespace {

// An item's restitution register exists with the item; it is information only when filled.
bool preenchido(const TRegistroC815 &r)
{
    for (const TValorOpcional *v : {&r.VL_UNIT_ICMS_NA_OPERACAO_CONV, &r.VL_UNIT_ICMS_OP_CONV, &r.VL_UNIT_ICMS_OP_ESTOQUE_CONV,
                              &r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, &r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV,
                              &r.VL_UNIT_ICMS_ST_CONV_REST, &r.VL_UNIT_FCP_ST_CONV_REST, &r.VL_UNIT_ICMS_ST_CONV_COMPL,
                              &r.VL_UNIT_FCP_ST_CONV_COMPL})
        if (!v->isNull() && v->isValid())
            return true;
    return !r.COD_MOT_REST_COMPL.trimmed().isEmpty() || !r.UNID.trimmed().isEmpty() || r.QUANT_CONV != 0
           || r.VL_UNIT_CONV != 0;
}

} // namespace

// Written only when filled, so that an item without restitution adds no empty register to the
// file and to block 9. Every unit value keeps the six decimals of the layout whatever the mask.
void TBloco_C::writeC815(const char *registro, const TRegistroC815 &r)
{
    if (!preenchido(r))
        return;
    Add(Reg(QString::fromLatin1(registro)) % LFill(r.COD_MOT_REST_COMPL) % Decimais(r.QUANT_CONV, 6) % LFill(r.UNID)
        % Decimais(r.VL_UNIT_CONV, 6) % VDFill(r.VL_UNIT_ICMS_NA_OPERACAO_CONV, 6) % VDFill(r.VL_UNIT_ICMS_OP_CONV, 6)
        % VDFill(r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, 6) % VDFill(r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, 6)
        % VDFill(r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, 6) % VDFill(r.VL_UNIT_ICMS_ST_CONV_REST, 6)
        % VDFill(r.VL_UNIT_FCP_ST_CONV_REST, 6) % VDFill(r.VL_UNIT_ICMS_ST_CONV_COMPL, 6)
        % VDFill(r.VL_UNIT_FCP_ST_CONV_COMPL, 6));
}

QString TBloco_C::linhaAjusteCFe(const char *registro, const TRegistroC857 &r)
{
    return Reg(QString::fromLatin1(registro)) % LFill(r.COD_AJ) % LFill(r.DESCR_COMPL_AJ) % LFill(r.COD_ITEM)
        % LFill(r.VL_BC_ICMS, 0) % LFill(r.ALIQ_ICMS, 6) % LFill(r.VL_ICMS, 0) % LFill(r.VL_OUTROS, 0);
}

void TBloco_C::writeC860()
{
    TRegistroList<TRegistroC860> &lista = m_c001->RegistroC860;
    const bool observacoes = observacoesCFe();
    for (const auto &r : lista) {
        Add(Reg("C860") % LFill(r->COD_MOD, 2) % LFill(r->NR_SAT) % LFill(r->DT_DOC) % LFill(r->DOC_INI)
            % LFill(r->DOC_FIN));
        for (const auto &i : r->RegistroC870) {
            Add(Reg("C870") % LFill(i->COD_ITEM) % Decimais(i->QTD, 5) % LFill(i->UNID) % LFill(i->CST_ICMS)
                % LFill(i->CFOP));
            writeC815("C880", i->RegistroC880);
        }
        for (const auto &c : r->RegistroC890)
            Add(Reg("C890") % LFill(c->CST_ICMS, 3) % LFill(c->CFOP, 4) % LFill(c->ALIQ_ICMS, 6) % LFill(c->VL_OPR, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->COD_OBS));
        if (!observacoes)
            continue;
        for (const auto &o : r->RegistroC895) {
            Add(Reg("C895") % LFill(o->COD_OBS) % LFill(o->TXT_COMPL));
            for (const auto &a : o->RegistroC897)
                Add(linhaAjusteCFe("C897", *a));
        }
    }
    lista.Clear();
}

} // namespace spedfiscal
