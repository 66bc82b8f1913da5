// Block 0: the lines of its registers, their date and version gates, and their checks.
#include "sped/pis-cofins/Bloco_0.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

namespace {

// Walks the register tree and adds one delimited line per register, parents before children. The
// header 0000 has its own method; WriteRegistros then runs the other writers in ascending register
// order. Fields are identified by position, so a value that does not apply is written as an empty
// field instead of being dropped. Whether a line or field appears depends on the period start, the
// layout version and the codes in 0000 and 0110, so these must be set before writing. Checks on a
// register come before its line is added.
bool brasil(const QString &codPais)
{
    return codPais == u"01058" || codPais == u"1058";
}

} // namespace

void TBloco_0::WriteRegistro0000()
{
    const TRegistro0000 &r = *m_0000;
    // Check takes the condition that must hold; the strings in braces fill the %s marks of the
    // message in order.
    Check(CnpjValido(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
    Check(UfValida(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", {r.UF});
    Check(MunicipioValido(r.COD_MUN), "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!",
          {QString::number(r.COD_MUN)});
    // The previous receipt belongs to a rectifying file; for an original one, a NUM_REC_ANTERIOR
    // left filled in is ignored.
    const QString recibo = r.TIPO_ESCRIT == tpEscrRetificadora ? r.NUM_REC_ANTERIOR : QString();
    Add(Reg("0000") + LFill(CodVerToText(r.COD_VER)) + LFill(TipoEscritToText(r.TIPO_ESCRIT))
        + LFill(IndSitEspToText(r.IND_SIT_ESP)) + LFill(recibo) + Data(r.DT_INI) + Data(r.DT_FIN) + LFill(r.NOME)
        + LFill(r.CNPJ) + LFill(r.UF) + LFill(r.COD_MUN, 7) + LFill(r.SUFRAMA, 9, true)
        + LFill(IndNatPJToText(r.IND_NAT_PJ)) + LFill(IndAtivToText(r.IND_ATIV)));
}

// The call order is the line order in the file and must agree with OrdemRegistros. 0111 is missing
// here because write0110 calls it, as write0140 does for the children of each establishment.
void TBloco_0::WriteRegistros()
{
    write0035();
    write0100();
    write0110();
    write0120();
    write0140();
    write0500();
    write0600();
    write0900();
}

void TBloco_0::write0035()
{
    // Companies in partnership accounts are reported from March 2014 on.
    if (DT_INI() < QDate(2014, 3, 1))
        return;
    // Reached when the period starts on 1 March 2014 or later; a start on 28 February 2014 drops
    // the registers silently, even if the list is filled.
    for (const auto &r : m_0001->Registro0035)
        Add(Reg("0035") + LFillZeros(r->COD_SCP, 14) + LFill(r->DESC_SCP) + LFill(r->INF_COMP));
}

void TBloco_0::write0100()
{
    for (const auto &r : m_0001->Registro0100) {
        // One of the two documents is enough here; blanks count as missing.
        Check(!(r->CPF.trimmed().isEmpty() && r->CNPJ.trimmed().isEmpty()),
              "(0-0100) CONTADOR %s: O CNPJ/CPF é obrigatório!", {r->NOME});
        Check(!r->CRC.isEmpty(), "(0-0100) CONTADOR %s: O CRC é obrigatório!", {r->NOME});
        Check(CpfValido(r->CPF), "(0-0100) CONTADOR %s: O CPF \"%s\" digitado é inválido!", {r->NOME, r->CPF});
        Check(CnpjValido(r->CNPJ), "(0-0100) CONTADOR %s: O CNPJ \"%s\" digitado é inválido!", {r->NOME, r->CNPJ});
        Check(MunicipioValido(r->COD_MUN), "(0-0100) CONTADOR %s: O código do município \"%s\" digitado é inválido!",
              {r->NOME, QString::number(r->COD_MUN)});
        Check(!r->NOME.isEmpty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
        // CEP and FONE are optional: empty stays empty (zeros would be a made-up address and phone).
        Add(Reg("0100") + LFill(r->NOME) + LFill(r->CPF) + LFill(r->CRC) + LFill(r->CNPJ) + LFill(r->CEP, 8)
            + LFill(r->ENDERECO) + LFill(r->NUM) + LFill(r->COMPL) + LFill(r->BAIRRO) + LFill(r->FONE, 10)
            + LFill(r->FAX, 10, true) + LFill(r->EMAIL) + LFill(r->COD_MUN, 7));
    }
}

void TBloco_0::write0110()
{
    const TRegistro0110 &r = m_0001->Registro0110;
    const TDAZuCodVer versao = m_0000->COD_VER;
    const bool cumulativo = r.COD_INC_TRIB == codEscrOpIncCumulativo;
    QString linha = Reg("0110") + LFill(CodIncTribToText(r.COD_INC_TRIB));
    // Version 100 carries the credit method in every regime. Later versions keep the field but
    // leave it empty for a purely cumulative regime.
    if (versao == vlVersao100)
        linha += LFill(IndAproCredToText(r.IND_APRO_CRED));
    else
        linha += LFill(cumulativo ? QString() : IndAproCredToText(r.IND_APRO_CRED));
    linha += LFill(CodTipoContToText(r.COD_TIPO_CONT));
    // From version 201 the line gains a field, so older layouts must not receive even an empty
    // one: after the register code, version 100 has three fields and version 201 has four. The
    // field is filled for a cumulative regime outside financial activity.
    if (versao >= vlVersao201) {
        const bool regime = cumulativo && m_0000->IND_ATIV != indAtivoFincanceira;
        linha += LFill(regime ? IndRegCumToText(r.IND_REG_CUM) : QString());
    }
    Add(linha);
    write0111();
}

void TBloco_0::write0111()
{
    const TRegistro0110 &pai = m_0001->Registro0110;
    // The receipts serve the proportional split of credits, so both conditions must allow it: a
    // cumulative regime skips the line even when IND_APRO_CRED still says proportional.
    if (pai.COD_INC_TRIB == codEscrOpIncCumulativo || pai.IND_APRO_CRED != indMetodoDeRateioProporcional)
        return;
    const TRegistro0111 &r = pai.Registro0111;
    Add(Reg("0111") + Valor(r.REC_BRU_NCUM_TRIB_MI) + Valor(r.REC_BRU_NCUM_NT_MI) + Valor(r.REC_BRU_NCUM_EXP)
        + Valor(r.REC_BRU_CUM) + Valor(r.REC_BRU_TOTAL));
}

void TBloco_0::write0120()
{
    for (const auto &r : m_0001->Registro0120)
        Add(Reg("0120") + LFillZeros(r->MES_DISPENSA, 6) + LFill(r->INF_COMP));
}

void TBloco_0::write0140()
{
    for (const auto &r : m_0001->Registro0140) {
        // The children follow their own 0140 directly. Writing all establishments first and the
        // children afterwards would place every child under the last one.
        Add(Reg("0140") + LFill(r->COD_EST) + LFill(r->NOME) + LFill(r->CNPJ) + LFill(r->UF) + LFill(r->IE)
            + LFill(r->COD_MUN, 7) + LFill(r->IM) + LFill(r->SUFRAMA));
        write0145(r->Registro0145);
        write0150(*r);
        write0190(*r);
        write0200(*r);
        write0400e0450(*r);
    }
}

// Called for every establishment, since the register always exists. The start of the period
// decides: 1 December 2024 still gives a line, 1 January 2025 does not.
void TBloco_0::write0145(const TRegistro0145 &r)
{
    // The contribution on gross revenue ends with 2024: no 0145 from 2025 on.
    if (r.COD_INC_TRIB.isEmpty() || DT_INI() >= QDate(2025, 1, 1))
        return;
    Add(Reg("0145") + LFill(r.COD_INC_TRIB) + Valor(r.VL_REC_TOT) + Valor(r.VL_REC_ATIV)
        + Valor(r.VL_REC_DEMAIS_ATIV) + LFill(r.INFO_COMPL));
}

void TBloco_0::write0150(const TRegistro0140 &estabelecimento)
{
    for (const auto &r : estabelecimento.Registro0150) {
        // Each document is checked only when filled in, so a participant may have neither, as one
        // abroad might.
        if (!r->CNPJ.isEmpty())
            Check(CnpjValido(r->CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!", {r->COD_PART, r->NOME, r->CNPJ});
        if (!r->CPF.isEmpty())
            Check(CpfValido(r->CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!", {r->COD_PART, r->NOME, r->CPF});
        Check(!r->NOME.isEmpty(), "(0-0150) O nome do participante é obrigatório!");
        // Abroad, the bare delimiter keeps the field in place, so SUFRAMA and the address do not
        // shift left. With COD_PAIS "1058" and COD_MUN 3550308 the code is written; with any other
        // country code, an empty one included, the field is empty.
        const QString municipio = brasil(r->COD_PAIS) ? LFill(r->COD_MUN, 7) : Delimitador();
        Add(Reg("0150") + LFill(r->COD_PART) + LFill(r->NOME) + LFill(r->COD_PAIS) + LFill(r->CNPJ) + LFill(r->CPF)
            + LFill(r->IE) + municipio + LFill(r->SUFRAMA) + LFill(r->ENDERECO) + LFill(r->NUM) + LFill(r->COMPL)
            + LFill(r->BAIRRO));
    }
}

void TBloco_0::write0190(const TRegistro0140 &estabelecimento)
{
    for (const auto &r : estabelecimento.Registro0190)
        Add(Reg("0190") + LFill(r->UNID) + LFill(r->DESCR));
}

void TBloco_0::write0200(const TRegistro0140 &estabelecimento)
{
    for (const auto &r : estabelecimento.Registro0200) {
        // The genre is optional, so only a filled code is checked.
        if (!r->COD_GEN.isEmpty())
            Check(GeneroValido(r->COD_GEN), "(0-0200) O código do gênero \"%s\" digitado é inválido!", {r->COD_GEN});
        Add(Reg("0200") + LFill(r->COD_ITEM) + LFill(r->DESCR_ITEM) + LFill(r->COD_BARRA) + LFill(r->COD_ANT_ITEM)
            + LFill(r->UNID_INV) + LFill(TipoItemToText(r->TIPO_ITEM)) + LFill(r->COD_NCM) + LFill(r->EX_IPI)
            + LFill(r->COD_GEN) + LFill(r->COD_LST) + VLFill(r->ALIQ_ICMS, 6, 2));
        // Details come right after their item and before the next 0200, because their lines do not
        // carry COD_ITEM.
        for (const auto &ant : r->Registro0205)
            Add(Reg("0205") + LFill(ant->DESCR_ANT_ITEM) + Data(ant->DT_INI) + Data(ant->DT_FIM)
                + LFill(ant->COD_ANT_ITEM));
        if (!r->Registro0206.COD_COMB.trimmed().isEmpty())
            Add(Reg("0206") + LFill(r->Registro0206.COD_COMB));
        const TRegistro0208 &marca = r->Registro0208;
        // The table code alone decides, whatever the group and brand hold.
        if (marca.COD_TAB != codIndiTabNaoTem)
            Add(Reg("0208") + LFill(IndCodIncidenciaToText(marca.COD_TAB)) + LFill(marca.COD_GRU)
                + LFill(marca.MARCA_COM));
    }
}

void TBloco_0::write0400e0450(const TRegistro0140 &estabelecimento)
{
    // All natures of the establishment come first, then all its 0450 texts; alternating them would
    // break the register order.
    for (const auto &r : estabelecimento.Registro0400)
        Add(Reg("0400") + LFill(r->COD_NAT) + LFill(r->DESCR_NAT));
    for (const auto &r : estabelecimento.Registro0450)
        Add(Reg("0450") + LFill(r->COD_INF) + LFill(r->TXT));
}

void TBloco_0::write0500()
{
    // The text from the converter is checked, not the enum, so a value that converts to a code
    // outside this list is reported. The list is built once and shared by later calls.
    static const QStringList naturezas{"01", "02", "03", "04", "05", "09", "10", "99"};
    for (const auto &r : m_0001->Registro0500) {
        const QString natureza = NaturezaContaToText(r->COD_NAT_CC);
        const QString tipo = IndCTAToText(r->IND_CTA);
        Check(naturezas.contains(natureza),
              "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!", {natureza});
        // S and A are the two account types accepted; the comparison is exact, so lower case would
        // be refused.
        Check(tipo == u"S" || tipo == u"A", "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!",
              {tipo});
        Add(Reg("0500") + Data(r->DT_ALT) + LFill(natureza) + LFill(tipo, 1) + LFill(r->NIVEL) + LFill(r->COD_CTA)
            + LFill(r->NOME_CTA) + LFill(r->COD_CTA_REF) + LFill(r->CNPJ_EST));
    }
}

void TBloco_0::write0600()
{
    for (const auto &r : m_0001->Registro0600)
        Add(Reg("0600") + Data(r->DT_ALT) + LFill(r->COD_CCUS) + LFill(r->CCUS));
}

void TBloco_0::write0900()
{
    const TRegistro0900 *r = m_0001->Registro0900.get();
    // No 0900 was requested through Registro0900New, so nothing is written.
    if (!r)
        return;
    Add(Reg("0900") + DFill(r->REC_TOTAL_BLOCO_A) + VDFill(r->REC_NRB_BLOCO_A) + DFill(r->REC_TOTAL_BLOCO_C)
        + VDFill(r->REC_NRB_BLOCO_C) + DFill(r->REC_TOTAL_BLOCO_D) + VDFill(r->REC_NRB_BLOCO_D)
        + DFill(r->REC_TOTAL_BLOCO_F) + VDFill(r->REC_NRB_BLOCO_F) + DFill(r->REC_TOTAL_BLOCO_I)
        + VDFill(r->REC_NRB_BLOCO_I) + DFill(r->REC_TOTAL_BLOCO_1) + VDFill(r->REC_NRB_BLOCO_1)
        + DFill(r->REC_TOTAL_PERIODO) + VDFill(r->REC_TOTAL_NRB_PERIODO));
}

} // namespace spedpiscofins
