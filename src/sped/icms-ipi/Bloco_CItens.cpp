// Block C: the item lines of a document (C170) and the registers that complete an item (C171 to
// C181), with their date, version and state gates.
#include "sped/icms-ipi/Bloco_C.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

namespace {

// IND_APUR of an item without IPI is a blank, which the trimmed text fill writes as empty.
const QString &apuracaoIpiToText(TDAZuApuracaoIPI value)
{
    // Every item line writes one: made once.
    static const std::array<QString, 3> codigos{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral(" ")};
    // The returned reference points into codigos, so the table has to be static: with a plain
    // local array the caller would read a destroyed string.
    return CodigoTabela(value, codigos, "TDAZuApuracaoIPI com valor inválido.");
}

// The last code jumps from 3 to 9, so the text comes from a table, where C174 writes
// int(r->IND_ARM) directly. It returns by value because the braced list lives only for this call,
// so a reference into it, as apuracaoIpiToText gives, would not survive.
QString veicOperToText(TDAZuIndVeicOper value)
{
    return CodigoTabela(value, {"0", "1", "2", "3", "9"}, "TDAZuIndVeicOper com valor inválido.");
}

} // namespace

// Writes each item's C170 line and then at once the registers that complete that item, because in
// the file a child belongs to the nearest parent line above it. The Before and After events stand
// outside the loop, so they run once per document, even for one without items.
void TBloco_C::WriteRegistroC170(const TRegistroC100 &documento)
{
    EscreveEvento(m_eventos.OnBeforeWriteRegistroC170);
    // The PIS and COFINS rates took four decimals in 2012.
    const int decimaisAliquota = DT_INI() >= QDate(2012, 1, 1) ? 4 : 2;
    // Neither gate depends on the item, so both are read once for the whole loop. A period
    // starting on 31 December 2011 gives two decimals for the percentage rates, one starting on 1
    // January 2012 gives four.
    const bool abatimento = desdeVersao013();
    for (const auto &item : documento.RegistroC170) {
        const TRegistroC170 &r = *item;
        // PIS and COFINS each have a percentage pair and a quantity pair of fields, and the line
        // carries both. The closing true writes a zero as an empty field, so the pair that an item
        // leaves at zero goes out blank while the positions of the later fields stay the same.
        AddRegistro(Reg("C170") % LFill(r.NUM_ITEM) % LFill(r.COD_ITEM) % LFill(r.DESCR_COMPL)
            % Decimais(r.QTD, 5) % LFill(r.UNID) % LFill(r.VL_ITEM, 0) % LFill(r.VL_DESC, 0) % LFill(int(r.IND_MOV))
            % LFill(r.CST_ICMS, 3) % LFill(r.CFOP, 4) % LFill(r.COD_NAT) % LFill(r.VL_BC_ICMS, 0)
            % LFill(r.ALIQ_ICMS, 0) % LFill(r.VL_ICMS, 0) % LFill(r.VL_BC_ICMS_ST, 0) % LFill(r.ALIQ_ST, 0)
            % LFill(r.VL_ICMS_ST, 0) % LFill(apuracaoIpiToText(r.IND_APUR)) % LFill(r.CST_IPI, 2, true)
            % LFill(r.COD_ENQ) % LFill(r.VL_BC_IPI, 0) % LFill(r.ALIQ_IPI, 0) % LFill(r.VL_IPI, 0)
            % LFill(r.CST_PIS, 2, true) % LFill(r.VL_BC_PIS, 0, 2, true) % Decimais(r.ALIQ_PIS_PERC, decimaisAliquota, true)
            % Decimais(r.QUANT_BC_PIS, 3, true) % Decimais(r.ALIQ_PIS_R, 4, true) % LFill(r.VL_PIS, 0, 2, true)
            % LFill(r.CST_COFINS, 2, true) % LFill(r.VL_BC_COFINS, 0, 2, true)
            % Decimais(r.ALIQ_COFINS_PERC, decimaisAliquota, true) % Decimais(r.QUANT_BC_COFINS, 3, true)
            % Decimais(r.ALIQ_COFINS_R, 4, true) % LFill(r.VL_COFINS, 0, 2, true) % LFill(r.COD_CTA)
            // In the same join: appended afterwards, the field made the line be copied again.
            % (abatimento ? LFill(r.VL_ABAT_NT, 0, 2, true) : sped::TCampo()),
                    m_eventos.OnWriteRegistroC170);
        // Must follow the C170 line directly: moved to a loop of its own, the children of several
        // items would all end up under the last one.
        writeC171a181(documento, r);
    }
    EscreveEvento(m_eventos.OnAfterWriteRegistroC170);
}

// Writes the lists in register order, whatever order the caller filled them in. The document is
// passed along only for writeC180 and writeC181, whose check needs its direction.
void TBloco_C::writeC171a181(const TRegistroC100 &documento, const TRegistroC170 &item)
{
    for (const auto &r : item.RegistroC171)
        Add(Reg("C171") % LFill(r->NUM_TANQUE, 3) % DFill(r->QTDE, 3));
    for (const auto &r : item.RegistroC172)
        Add(Reg("C172") % LFill(r->VL_BC_ISSQN, 0) % LFill(r->ALIQ_ISSQN, 0) % LFill(r->VL_ISSQN, 0));
    for (const auto &r : item.RegistroC173)
        Add(Reg("C173") % LFill(r->LOTE_MED) % DFill(r->QTD_ITEM, 3) % LFill(r->DT_FAB) % LFill(r->DT_VAL)
            % LFill(int(r->IND_MED)) % LFill(int(r->TP_PROD)) % LFill(r->VL_TAB_MAX, 0));
    for (const auto &r : item.RegistroC174)
        Add(Reg("C174") % LFill(int(r->IND_ARM)) % LFill(r->NUM_ARM) % LFill(r->DESCR_COMPL));
    for (const auto &r : item.RegistroC175)
        Add(Reg("C175") % LFill(veicOperToText(r->IND_VEIC_OPER)) % LFill(r->CNPJ) % LFill(r->UF)
            % LFill(r->CHASSI_VEIC));
    for (const auto &r : item.RegistroC176)
        writeC176(*r);
    // Takes the whole item rather than its list, because the report for other states names the
    // item's number and code.
    writeC177(item);
    for (const auto &r : item.RegistroC178)
        Add(Reg("C178") % LFill(r->CL_ENQ) % LFill(r->VL_UNID, 0) % DFill(r->QUANT_PAD, 3));
    for (const auto &r : item.RegistroC179)
        Add(Reg("C179") % LFill(r->BC_ST_ORIG_DEST, 0) % LFill(r->ICMS_ST_REP, 0) % LFill(r->ICMS_ST_COMPL, 0)
            % LFill(r->BC_RET, 0) % LFill(r->ICMS_RET, 0));
    // Called for an empty list too: confereEntrada returns at once and the loop adds nothing.
    writeC180(documento, item);
    writeC181(documento, item);
}

// The fields of the last incoming document grew in 2017, and the FCP unit value came with 013.
void TBloco_C::writeC176(const TRegistroC176 &r)
{
    // Kept as a QString, not as the unevaluated QStringBuilder expression, because the line may
    // still grow. These eight fields go out for every period.
    QString linha = Reg("C176") % LFill(r.COD_MOD_ULT_E) % LFill(r.NUM_DOC_ULT_E) % LFill(r.SER_ULT_E)
        % LFill(r.DT_ULT_E) % LFill(r.COD_PART_ULT_E) % DFill(r.QUANT_ULT_E, 3) % DFill(r.VL_UNIT_ULT_E, 3)
        % DFill(r.VL_UNIT_BC_ST, 3);
    // The 013 field is tested inside this gate, so it needs both conditions. Before 2017 the line
    // has the eight fields above; from 1 January 2017 it has 17 more, 25 in all, and with layout
    // 013 it has 26.
    if (DT_INI() >= QDate(2017, 1, 1)) {
        // A zero becomes a lone delimiter, that is, an empty field that still holds its place; any
        // other value is written with d decimals.
        const auto dec = [&](const base::Currency &v, int d) {
            return v.isZero() ? Delimitador() : VDFill(QVariant::fromValue(v), d);
        };
        linha += LFill(r.CHAVE_NFE_ULT_E) % LFill(r.NUM_ITEM_ULT_E) % dec(r.VL_UNIT_BC_ICMS_ULT_E, 2)
            % dec(r.ALIQ_ICMS_ULT_E, 2) % dec(r.VL_UNIT_LIMITE_BC_ICMS_ULT_E, 2) % dec(r.VL_UNIT_ICMS_ULT_E, 3)
            % dec(r.ALIQ_ST_ULT_E, 2) % dec(r.VL_UNIT_RES, 3) % LFill(r.COD_RESP_RET)
            % LFill(MotivoRessarcimentoToText(r.COD_MOT_RES)) % LFill(r.CHAVE_NFE_RET) % LFill(r.COD_PART_NFE_RET)
            % LFill(r.SER_NFE_RET) % LFill(r.NUM_NFE_RET) % LFill(r.ITEM_NFE_RET) % LFill(r.COD_DA) % LFill(r.NUM_DA);
        // The newest field goes last, so the earlier positions are the same with and without it.
        if (desdeVersao013())
            linha += Decimais(r.VL_UNIT_RES_FCP_ST, 3);
    }
    Add(linha);
}

// The complementary item information is a Pernambuco register: for any other state it stays out
// of the file, and the item that held it is reported so that nothing disappears unnoticed.
void TBloco_C::writeC177(const TRegistroC170 &item)
{
    // Tested before the state, so an item without C177 causes no report in any state.
    if (item.RegistroC177.IsEmpty())
        return;
    // Without block 0 the state is empty, which is not PE: the registers are then left out and
    // reported with an empty state.
    const QString uf = Bloco_0() ? Bloco_0()->Registro0000().UF : QString();
    if (uf != u"PE") {
        // One report per item with the number of registers, not one per register: three C177 of
        // one item in a file for SP give a single message with 3 and SP.
        NotificaErro(QStringLiteral("(C-C177) Item %1 (%2): o registro C177 só é gerado para a UF PE; %3 registro(s) "
                                    "C177 não foram gravados no arquivo da UF \"%4\".")
                         .arg(item.NUM_ITEM, item.COD_ITEM).arg(item.RegistroC177.Count()).arg(uf));
        return;
    }
    // The register has two shapes: one field from layout 013 on, two fields before. Both branches
    // of the conditional below are turned into QString because their fill expressions have
    // different types.
    const bool versao013 = desdeVersao013();
    for (const auto &r : item.RegistroC177)
        Add(Reg("C177") % (versao013 ? LFill(r->COD_INF_ITEM).toString() : QString(LFill(r->COD_SELO_IPI) % LFill(r->QT_SELO_IPI, 0, 0))));
}

// C180 and C181 belong to incoming items outside profile C; the check only reports, once per item.
void TBloco_C::confereEntrada(const TRegistroC100 &documento, bool temRegistros, const char *registro)
{
    // The caller passes the answer and not the list, since the C180 and C181 lists have different
    // types.
    if (!temRegistros)
        return;
    // Without block 0 the profile counts as not C, so only the direction of the document can fail
    // the check.
    const bool perfilC = Bloco_0() && Bloco_0()->Registro0000().IND_PERFIL == pfPerfilC;
    Check(documento.IND_OPER != tpSaidaPrestacao && !perfilC,
          QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída ou %s, conforme ATO COTEPE 09/08")
              .arg(QLatin1String(registro)),
          {QStringLiteral("PerfilC")});
}

// The check stands before the loop, so it looks at the list once and not at each line. The
// quantities and unit values go out with six decimals.
void TBloco_C::writeC180(const TRegistroC100 &documento, const TRegistroC170 &item)
{
    confereEntrada(documento, !item.RegistroC180.IsEmpty(), "C180");
    for (const auto &r : item.RegistroC180)
        Add(Reg("C180") % LFill(r->COD_RESP_RET) % DFill(r->QUANT_CONV, 6) % LFill(r->UNID) % DFill(r->VL_UNIT_CONV, 6)
            % DFill(r->VL_UNIT_ICMS_OP_CONV, 6) % DFill(r->VL_UNIT_BC_ICMS_ST_CONV, 6)
            % DFill(r->VL_UNIT_ICMS_ST_CONV, 6) % DFill(r->VL_UNIT_FCP_ST_CONV, 6) % LFill(r->COD_DA)
            % LFill(r->NUM_DA));
}

// The nine unit values written through VDFill are optional, so an unassigned one is an empty
// field; VL_UNIT_CONV_SAIDA is a plain real and uses the flag that empties a zero instead.
void TBloco_C::writeC181(const TRegistroC100 &documento, const TRegistroC170 &item)
{
    confereEntrada(documento, !item.RegistroC181.IsEmpty(), "C181");
    for (const auto &r : item.RegistroC181)
        Add(Reg("C181") % LFill(r->COD_MOT_REST_COMPL) % Decimais(r->QUANT_CONV, 6) % LFill(r->UNID)
            % LFill(r->COD_MOD_SAIDA) % LFill(r->SERIE_SAIDA) % LFill(r->ECF_FAB_SAIDA) % LFill(r->NUM_DOC_SAIDA)
            % LFill(r->CHV_DFE_SAIDA) % LFill(r->DT_DOC_SAIDA) % LFill(r->NUM_ITEM_SAIDA)
            % DFill(r->VL_UNIT_CONV_SAIDA, 6, true) % VDFill(r->VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA, 6)
            % VDFill(r->VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA, 6) % VDFill(r->VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA, 6)
            % VDFill(r->VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA, 6) % VDFill(r->VL_UNIT_ICMS_OP_CONV_SAIDA, 6)
            % VDFill(r->VL_UNIT_ICMS_ST_CONV_REST, 6) % VDFill(r->VL_UNIT_FCP_ST_CONV_REST, 6)
            % VDFill(r->VL_UNIT_ICMS_ST_CONV_COMPL, 6) % VDFill(r->VL_UNIT_FCP_ST_CONV_COMPL, 6));
}

} // namespace spedfiscal
