// Block F: the register tree, the creation of its registers and the lines of each group, with the
// period gate of the presumed-profit consolidations and the regime gate of the real-estate costs.
#include "sped/pis-cofins/Bloco_F.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Bloco_0.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Collects the registers of block F in a tree and later walks that tree to produce the text lines.
// The New methods always attach to the last establishment, or to the last parent inside it, so
// callers must create registers from the top down and finish one parent before starting the next.
// WriteRegistros then goes through the establishments and hands each to writeEstabelecimento,
// which writes the groups by type, each parent directly followed by its children. Amounts go out
// as stored, with no tax calculated here. The tree hangs from m_f001, which must be allocated
// before any register is created or written.
TBloco_F::TBloco_F() : TBlocoPisCofins(QStringLiteral("F"))
{
    // A virtual call made during construction runs this class's own version. It is needed here
    // because the accessors dereference m_f001 without testing it.
    AlocaRegistros();
}

TBloco_F::~TBloco_F() = default;

void TBloco_F::AlocaRegistros()
{
    // Replacing the tree destroys the previous one, so pointers obtained earlier from the New
    // methods must not be used after this.
    m_f001 = std::make_unique<TRegistroF001>();
    m_f990 = {};
}

void TBloco_F::DescartaRegistros()
{
    // Leaves m_f001 null until AlocaRegistros runs again; until then no register may be added or
    // written. m_f990 is kept, so the closing register can still be read after the tree is gone.
    m_f001.reset();
}

// `filho` serves only the message for a missing F010. Callers dereference the result at once, so
// they depend on Pai never handing back null for an empty list.
TRegistroF010 *TBloco_F::ultimoF010(const char *filho)
{
    return Pai(m_f001->RegistroF010, filho, "F010");
}

// With two F010 registers created, a new F100 goes to the second; the first can no longer be
// reached through these methods.
TRegistroF100 *TBloco_F::RegistroF100New() { return ultimoF010("F100")->RegistroF100.New(); }
TRegistroF120 *TBloco_F::RegistroF120New() { return ultimoF010("F120")->RegistroF120.New(); }
TRegistroF130 *TBloco_F::RegistroF130New() { return ultimoF010("F130")->RegistroF130.New(); }
TRegistroF150 *TBloco_F::RegistroF150New() { return ultimoF010("F150")->RegistroF150.New(); }
TRegistroF200 *TBloco_F::RegistroF200New() { return ultimoF010("F200")->RegistroF200.New(); }
TRegistroF500 *TBloco_F::RegistroF500New() { return ultimoF010("F500")->RegistroF500.New(); }
TRegistroF510 *TBloco_F::RegistroF510New() { return ultimoF010("F510")->RegistroF510.New(); }
TRegistroF525 *TBloco_F::RegistroF525New() { return ultimoF010("F525")->RegistroF525.New(); }
TRegistroF550 *TBloco_F::RegistroF550New() { return ultimoF010("F550")->RegistroF550.New(); }
TRegistroF560 *TBloco_F::RegistroF560New() { return ultimoF010("F560")->RegistroF560.New(); }
TRegistroF600 *TBloco_F::RegistroF600New() { return ultimoF010("F600")->RegistroF600.New(); }
TRegistroF700 *TBloco_F::RegistroF700New() { return ultimoF010("F700")->RegistroF700.New(); }
TRegistroF800 *TBloco_F::RegistroF800New() { return ultimoF010("F800")->RegistroF800.New(); }
// Looks up two levels: the last F010, then the last F100 within it. If a new F010 was added after
// an F100, an F111 requested now finds no parent and gives the message naming F111 and F100, even
// though the previous establishment has an F100.
TRegistroF111 *TBloco_F::RegistroF111New() { return Pai(ultimoF010("F111")->RegistroF100, "F111", "F100")->RegistroF111.New(); }
TRegistroF129 *TBloco_F::RegistroF129New() { return Pai(ultimoF010("F129")->RegistroF120, "F129", "F120")->RegistroF129.New(); }
TRegistroF139 *TBloco_F::RegistroF139New() { return Pai(ultimoF010("F139")->RegistroF130, "F139", "F130")->RegistroF139.New(); }
TRegistroF210 *TBloco_F::RegistroF210New() { return Pai(ultimoF010("F210")->RegistroF200, "F210", "F200")->RegistroF210.New(); }
TRegistroF211 *TBloco_F::RegistroF211New() { return Pai(ultimoF010("F211")->RegistroF200, "F211", "F200")->RegistroF211.New(); }
TRegistroF509 *TBloco_F::RegistroF509New() { return Pai(ultimoF010("F509")->RegistroF500, "F509", "F500")->RegistroF509.New(); }
TRegistroF519 *TBloco_F::RegistroF519New() { return Pai(ultimoF010("F519")->RegistroF510, "F519", "F510")->RegistroF519.New(); }
TRegistroF559 *TBloco_F::RegistroF559New() { return Pai(ultimoF010("F559")->RegistroF550, "F559", "F550")->RegistroF559.New(); }
TRegistroF569 *TBloco_F::RegistroF569New() { return Pai(ultimoF010("F569")->RegistroF560, "F569", "F560")->RegistroF569.New(); }

TRegistroF205 *TBloco_F::RegistroF205New()
{
    TRegistroF200 *imovel = Pai(ultimoF010("F205")->RegistroF200, "F205", "F200");
    // An F200 holds at most one F205, so a second call returns the same object with the values
    // already set. The pointer staying null is what tells writeF200 that there is no such line.
    if (!imovel->RegistroF205)
        imovel->RegistroF205 = std::make_unique<TRegistroF205>();
    return imovel->RegistroF205.get();
}

// The processes of the consolidations follow their parents, as F559 follows F550.
QStringList TBloco_F::OrdemRegistros() const
{
    // Follows the order in which the write methods emit the lines, for instance F205, F210 and
    // F211 after F200. A register added to those methods needs its place here too.
    return {"F001", "F010", "F100", "F111", "F120", "F129", "F130", "F139", "F150", "F200", "F205", "F210", "F211",
            "F500", "F509", "F510", "F519", "F525", "F550", "F559", "F560", "F569", "F600", "F700", "F800"};
}

void TBloco_F::WriteRegistros()
{
    for (const auto &e : m_f001->RegistroF010) {
        // Tests the number as the caller gave it, before the next line pads it with zeros to 14
        // positions.
        Check(CnpjValido(e->CNPJ), "(F-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e->CNPJ});
        Add(Reg("F010") + LFillZeros(e->CNPJ, 14));
        writeEstabelecimento(*e);
    }
}

// Writes type by type, not in order of creation: an F600 created before an F100 still comes after
// it. Within one type the order of creation is kept.
void TBloco_F::writeEstabelecimento(const TRegistroF010 &e)
{
    for (const auto &r : e.RegistroF100)
        writeF100(*r);
    for (const auto &r : e.RegistroF120)
        writeF120(*r);
    for (const auto &r : e.RegistroF130)
        writeF130(*r);
    for (const auto &r : e.RegistroF150)
        writeF150(*r);
    for (const auto &r : e.RegistroF200)
        writeF200(*r);
    // The cash and accrual consolidations by rate entered the layout in 2012.
    if (DT_INI() >= QDate(2012, 1, 1)) {
        // For a period starting on 2011-12-01 these four groups and their process children are
        // skipped without a message, even if the caller filled them; from 2012-01-01 they are
        // written.
        for (const auto &r : e.RegistroF500)
            writeF500(*r);
        for (const auto &r : e.RegistroF510)
            writeF510(*r);
        for (const auto &r : e.RegistroF525)
            writeF525(*r);
        for (const auto &r : e.RegistroF550)
            writeF550(*r);
    }
    for (const auto &r : e.RegistroF560)
        writeF560(*r);
    for (const auto &r : e.RegistroF600)
        writeF600(*r);
    for (const auto &r : e.RegistroF700)
        writeF700(*r);
    for (const auto &r : e.RegistroF800)
        writeF800(*r);
}

QString TBloco_F::quatroDecimais(const Currency &v)
{
    // Separate from Decimal(v, 4), which the other registers use for rates, so a change to this
    // mask affects F100 alone.
    return LFill(v, 0, 4, false, u'0', QStringLiteral("0.0000"));
}

void TBloco_F::writeF100(const TRegistroF100 &r)
{
    // Fields are identified by position, so moving or dropping one shifts all that follow. The
    // bases take four decimals here, while F120 and F130 write theirs through Valor and give four
    // decimals only to the rates.
    Add(Reg("F100") + LFill(IndTpOperacaoReceitaToText(r.IND_OPER)) + LFill(r.COD_PART) + LFill(r.COD_ITEM)
        + Data(r.DT_OPER) + Valor(r.VL_OPER) + LFill(CstPisToText(r.CST_PIS)) + quatroDecimais(r.VL_BC_PIS)
        + quatroDecimais(r.ALIQ_PIS) + Valor(r.VL_PIS) + LFill(CstCofinsToText(r.CST_COFINS))
        + quatroDecimais(r.VL_BC_COFINS) + quatroDecimais(r.ALIQ_COFINS) + Valor(r.VL_COFINS)
        + LFill(NatBcCredToText(r.NAT_BC_CRED)) + LFill(IndOrigCredToText(r.IND_ORIG_CRED)) + LFill(r.COD_CTA)
        + LFill(r.COD_CCUS) + LFill(r.DESC_DOC_OPER));
    // A child line has no reference to its parent and belongs to the line above it, so the
    // children must be written before the next F100.
    for (const auto &c : r.RegistroF111)
        WriteProcesso("F111", *c);
}

namespace {

// The start of an F120 or F130 line: the nature of the credit and the asset.
QString bemInicio(TDAZuTXTClass &w, const TRegistroBemImobilizado &r)
{
    // A free function has no LFill of its own, so the block passes itself as `w`. Taking the
    // common base of F120 and F130 keeps these four fields identical in both.
    return w.LFill(NatBcCredToText(r.NAT_BC_CRED)) + w.LFill(IdentBemImobToText(r.IDENT_BEM_IMOB))
           + w.LFill(IndOrigCredToText(r.IND_ORIG_CRED)) + w.LFill(IndUtilBemImobToText(r.IND_UTIL_BEM_IMOB));
}

} // namespace

void TBloco_F::writeF120(const TRegistroF120 &r)
{
    // The asset's description closes the line, apart from the other asset fields that bemInicio
    // writes at the start.
    Add(Reg("F120") + bemInicio(*this, r) + Valor(r.VL_OPER_DEP) + Valor(r.PARC_OPER_NAO_BC_CRED)
        + LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_BC_PIS) + Decimal(r.ALIQ_PIS, 4) + Valor(r.VL_PIS)
        + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_BC_COFINS) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_COFINS) + LFill(r.COD_CTA) + LFill(r.COD_CCUS) + LFill(r.DESC_BEM_IMOB));
    for (const auto &c : r.RegistroF129)
        WriteProcesso("F129", *c);
}

void TBloco_F::writeF130(const TRegistroF130 &r)
{
    // The excluded portion passes `true` to Valor, which F120 does not do for the same field; keep
    // that difference if the two lines are ever merged.
    Add(Reg("F130") + bemInicio(*this, r) + LFill(r.MES_OPER_AQUIS) + Valor(r.VL_OPER_AQUIS)
        + Valor(r.PARC_OPER_NAO_BC_CRED, true) + Valor(r.VL_BC_CRED) + LFill(IndNrParcToText(r.IND_NR_PARC))
        + LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_BC_PIS) + Decimal(r.ALIQ_PIS, 4) + Valor(r.VL_PIS)
        + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_BC_COFINS) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_COFINS) + LFill(r.COD_CTA) + LFill(r.COD_CCUS) + LFill(r.DESC_BEM_IMOB));
    for (const auto &c : r.RegistroF139)
        WriteProcesso("F139", *c);
}

void TBloco_F::writeF150(const TRegistroF150 &r)
{
    // The credit is not derived from base and rate: a monthly base of 1000.00 at 1.65 gives 16.50
    // only if the caller stored 16.50 in VL_CRED_PIS.
    Add(Reg("F150") + LFill(NatBcCredToText(r.NAT_BC_CRED)) + Valor(r.VL_TOT_EST) + Valor(r.EST_IMP)
        + Valor(r.VL_BC_EST) + Valor(r.VL_BC_MEN_EST) + LFill(CstPisToText(r.CST_PIS)) + Decimal(r.ALIQ_PIS, 4)
        + Valor(r.VL_CRED_PIS) + LFill(CstCofinsToText(r.CST_COFINS)) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_CRED_COFINS) + LFill(r.DESC_EST) + LFill(r.COD_CTA));
}

void TBloco_F::writeF200(const TRegistroF200 &r)
{
    // The test before F205 reads COD_INC_TRIB from block 0 at the moment of writing, so register
    // 0110 must already be filled, and block 0 still allocated, when block F is written.
    Add(Reg("F200") + LFill(r.IND_OPER) + LFill(r.UNID_IMOB) + LFill(r.IDENT_EMP) + LFill(r.DESC_UNID_IMOB)
        + LFill(r.NUM_CONT) + LFill(r.CPF_CNPJ_ADQU) + Data(r.DT_OPER) + Valor(r.VL_TOT_VEND) + Valor(r.VL_REC_ACUM)
        + Valor(r.VL_TOT_REC) + LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_BC_PIS) + Decimal(r.ALIQ_PIS, 4)
        + Valor(r.VL_PIS) + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_BC_COFINS) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_COFINS) + Valor(r.PERC_REC_RECEB) + LFill(r.IND_NAT_EMP) + LFill(r.INF_COMP));
    // The costs incurred give no credit under the cumulative regime alone.
    if (r.RegistroF205 && Bloco_0()->Registro0001().Registro0110.COD_INC_TRIB != codEscrOpIncCumulativo)
        writeF205(*r.RegistroF205);
    // Unlike F205, this is a list, so one F200 can be followed by several F210 lines, all of them
    // ahead of its F211 processes.
    for (const auto &c : r.RegistroF210)
        Add(Reg("F210") + Valor(c->VL_CUS_ORC) + Valor(c->VL_EXC) + Valor(c->VL_CUS_ORC_AJU) + Valor(c->VL_BC_CRED)
            + LFill(CstPisToText(c->CST_PIS)) + Decimal(c->ALIQ_PIS, 4) + Valor(c->VL_CRED_PIS_UTIL)
            + LFill(CstCofinsToText(c->CST_COFINS)) + Decimal(c->ALIQ_COFINS, 4) + Valor(c->VL_CRED_COFINS_UTIL));
    for (const auto &c : r.RegistroF211)
        WriteProcesso("F211", *c);
}

void TBloco_F::writeF205(const TRegistroF205 &r)
{
    // Called only after writeF200 has found the pointer set. For each tax the accumulated,
    // previously used, currently used and future credits are written as given, with no check that
    // they balance.
    Add(Reg("F205") + Valor(r.VL_CUS_INC_ACUM_ANT) + Valor(r.VL_CUS_INC_PER_ESC) + Valor(r.VL_CUS_INC_ACUM)
        + Valor(r.VL_EXC_BC_CUS_INC_ACUM) + Valor(r.VL_BC_CUS_INC) + LFill(CstPisToText(r.CST_PIS))
        + Decimal(r.ALIQ_PIS, 4) + Valor(r.VL_CRED_PIS_ACUM) + Valor(r.VL_CRED_PIS_DESC_ANT) + Valor(r.VL_CRED_PIS_DESC)
        + Valor(r.VL_CRED_PIS_DESC_FUT) + LFill(CstCofinsToText(r.CST_COFINS)) + Decimal(r.ALIQ_COFINS, 4)
        + Valor(r.VL_CRED_COFINS_ACUM) + Valor(r.VL_CRED_COFINS_DESC_ANT) + Valor(r.VL_CRED_COFINS_DESC)
        + Valor(r.VL_CRED_COFINS_DESC_FUT));
}

QString TBloco_F::fimConsolidacao(const TRegistroConsolidacaoF &r, bool cfopVazio)
{
    // The common tail of F500, F510, F550 and F560. The cast to qint64 selects the integer form of
    // LFill explicitly, with 4 as the width of the CFOP.
    return LFill(r.COD_MOD) + LFill(qint64(r.CFOP), 4, cfopVazio) + LFill(r.COD_CTA) + LFill(r.INFO_COMPL);
}

QString TBloco_F::porAliquota(const TRegistroConsolidacaoF &r, const Currency &bcPis, const Currency &aliqPis,
                              const Currency &bcCofins, const Currency &aliqCofins)
{
    // Base and rate arrive as parameters and the remaining fields come from the shared record.
    // Four Currency values in a row let a swapped pair compile, so keep to the order PIS base, PIS
    // rate, COFINS base, COFINS rate.
    return LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_DESC_PIS) + Decimal(bcPis, 2) + Decimal(aliqPis, 4)
           + Valor(r.VL_PIS) + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_DESC_COFINS) + Decimal(bcCofins, 2)
           + Decimal(aliqCofins, 4) + Valor(r.VL_COFINS) + fimConsolidacao(r, true);
}

// Quantities keep their three decimals and rates per unit their four: the money mask would round
// them.
QString TBloco_F::porQuantidade(const TRegistroConsolidacaoF &r, const Currency &qtdPis, const Currency &aliqPis,
                                const Currency &qtdCofins, const Currency &aliqCofins, bool cfopVazio)
{
    // A quantity of 12.345 needs its third decimal, and a rate of 0.0375 per unit cut to two
    // decimals would become 0.04, no longer matching the tax amount beside it.
    return LFill(CstPisToText(r.CST_PIS)) + Valor(r.VL_DESC_PIS) + Decimal(qtdPis, 3) + Decimal(aliqPis, 4)
           + Valor(r.VL_PIS) + LFill(CstCofinsToText(r.CST_COFINS)) + Valor(r.VL_DESC_COFINS) + Decimal(qtdCofins, 3)
           + Decimal(aliqCofins, 4) + Valor(r.VL_COFINS) + fimConsolidacao(r, cfopVazio);
}

void TBloco_F::writeF500(const TRegistroF500 &r)
{
    Add(Reg("F500") + Valor(r.VL_REC_CAIXA) + porAliquota(r, r.VL_BC_PIS, r.ALIQ_PIS, r.VL_BC_COFINS, r.ALIQ_COFINS));
    for (const auto &c : r.RegistroF509)
        WriteProcesso("F509", *c);
}

void TBloco_F::writeF510(const TRegistroF510 &r)
{
    // Passing `false` means that a zero CFOP is not turned into an empty field.
    Add(Reg("F510") + Valor(r.VL_REC_CAIXA)
        + porQuantidade(r, r.QUANT_BC_PIS, r.ALIQ_PIS_QUANT, r.QUANT_BC_COFINS, r.ALIQ_COFINS_QUANT, false));
    for (const auto &c : r.RegistroF519)
        WriteProcesso("F519", *c);
}

void TBloco_F::writeF525(const TRegistroF525 &r)
{
    // Builds its own tail instead of calling fimConsolidacao, because here INFO_COMPL comes before
    // COD_CTA and there is no model or CFOP. It carries the two CST codes without bases, rates or
    // tax amounts.
    Add(Reg("F525") + Valor(r.VL_REC) + LFill(Ind_RecToText(r.IND_REC)) + LFill(r.CNPJ_CPF) + LFill(r.NUM_DOC)
        + LFill(r.COD_ITEM) + Valor(r.VL_REC_DET) + LFill(CstPisToText(r.CST_PIS)) + LFill(CstCofinsToText(r.CST_COFINS))
        + LFill(r.INFO_COMPL) + LFill(r.COD_CTA));
}

void TBloco_F::writeF550(const TRegistroF550 &r)
{
    // Same line as F500 after the first amount, so a change in porAliquota alters both registers.
    Add(Reg("F550") + Valor(r.VL_REC_COMP) + porAliquota(r, r.VL_BC_PIS, r.ALIQ_PIS, r.VL_BC_COFINS, r.ALIQ_COFINS));
    for (const auto &c : r.RegistroF559)
        WriteProcesso("F559", *c);
}

void TBloco_F::writeF560(const TRegistroF560 &r)
{
    // Shares porQuantidade with F510 but passes `true`, so a zero CFOP comes out empty here.
    Add(Reg("F560") + Valor(r.VL_REC_COMP)
        + porQuantidade(r, r.QUANT_BC_PIS, r.ALIQ_PIS_QUANT, r.QUANT_BC_COFINS, r.ALIQ_COFINS_QUANT, true));
    for (const auto &c : r.RegistroF569)
        WriteProcesso("F569", *c);
}

void TBloco_F::writeF600(const TRegistroF600 &r)
{
    // The retention base keeps four decimals while the retained amounts go through Valor.
    // IND_NAT_REC uses the same converter as IND_NAT_DED in F700, so a change to that converter
    // reaches both lines.
    Add(Reg("F600") + LFill(IndNatRetFonteToText(r.IND_NAT_RET)) + Data(r.DT_RET) + Decimal(r.VL_BC_RET, 4)
        + Valor(r.VL_RET) + LFill(r.COD_REC) + LFill(IndNatDeducaoToText(r.IND_NAT_REC)) + LFill(r.CNPJ)
        + Valor(r.VL_RET_PIS) + Valor(r.VL_RET_COFINS) + LFill(r.IND_DEC));
}

void TBloco_F::writeF700(const TRegistroF700 &r)
{
    Add(Reg("F700") + LFill(IndOrigemDiversasToText(r.IND_ORI_DED)) + LFill(IndNatDeducaoToText(r.IND_NAT_DED))
        + Valor(r.VL_DED_PIS) + Valor(r.VL_DED_COFINS) + Valor(r.VL_BC_OPER) + LFill(r.CNPJ) + LFill(r.INF_COMP));
}

void TBloco_F::writeF800(const TRegistroF800 &r)
{
    // PER_CRED_CIS goes through Valor like the credit amounts, not through the four-decimal format
    // used for tax rates.
    Add(Reg("F800") + LFill(r.IND_NAT_EVEN) + Data(r.DT_EVEN) + LFill(r.CNPJ_SUCED) + LFill(r.PA_CONT_CRED)
        + LFill(CodCredToText(r.COD_CRED)) + Valor(r.VL_CRED_PIS) + Valor(r.VL_CRED_COFINS) + Valor(r.PER_CRED_CIS));
}

} // namespace spedpiscofins
