// Block M: the register tree, the creation of its registers and the lines of the assessment, the
// PIS side first and the COFINS side in the same shape.
#include "sped/pis-cofins/Bloco_M.h"

#include "sped/pis-cofins/Bloco_0.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Builds the register tree of block M and turns it into file lines, without computing any amount.
// Callers create registers through the New methods, which hang a child on the last parent added,
// so creation order decides the tree. Writing then walks the tree, the PIS half first and the
// COFINS half after it, with each parent line ahead of its children. Both halves share the helpers
// that return runs of fields, so a change to one of these alters the two taxes together. Layout
// version and legal nature come from register 0000 of block 0, which must be filled in before
// writing.
TBloco_M::TBloco_M() : TBlocoPisCofins(QStringLiteral("M"))
{
    // The New methods dereference m_m001 without a test, so the tree has to exist from
    // construction on. A virtual call made in a constructor reaches this class's own version, not
    // that of a class derived from it.
    AlocaRegistros();
}

TBloco_M::~TBloco_M() = default;

// Starts an empty tree. The previous one is freed by the assignment, so pointers obtained earlier
// from the New methods are no longer valid.
void TBloco_M::AlocaRegistros()
{
    // M200, M350 and M600 are held by value inside the tree, so they exist as soon as M001 does
    // and need no creation call.
    m_m001 = std::make_unique<TRegistroM001>();
    m_m990 = {};
}

// Frees the whole tree and leaves m_m001 null. AlocaRegistros has to run again before a register
// is created or written; m_m990 keeps its contents.
void TBloco_M::DescartaRegistros()
{
    m_m001.reset();
}

// The child goes under the last M100: the sequence M100, M105, M105, M100, M105 gives the first
// credit two details and the second one. An M100 must therefore exist first.
TRegistroM105 *TBloco_M::RegistroM105New() { return Pai(m_m001->RegistroM100, "M105", "M100")->RegistroM105.New(); }
TRegistroM110 *TBloco_M::RegistroM110New() { return Pai(m_m001->RegistroM100, "M110", "M100")->RegistroM110.New(); }
TRegistroM115 *TBloco_M::RegistroM115New()
{
    // Looks for the last M110 of the last M100 only. Once a new M100 is opened, it needs an M110
    // of its own before it can take an M115, even if an earlier M100 has one.
    return Pai(Pai(m_m001->RegistroM100, "M115", "M100")->RegistroM110, "M115", "M110")->RegistroM115.New();
}
// Creates nothing: M211 is a value member of M210, so this returns the address of the one record
// that came with it. A second call for the same M210 returns the same record with the values
// already set.
TRegistroM211 *TBloco_M::RegistroM211New() { return &Pai(m_m001->RegistroM200.RegistroM210, "M211", "M210")->RegistroM211; }
TRegistroM215 *TBloco_M::RegistroM215New() { return Pai(m_m001->RegistroM200.RegistroM210, "M215", "M210")->RegistroM215.New(); }
TRegistroM220 *TBloco_M::RegistroM220New() { return Pai(m_m001->RegistroM200.RegistroM210, "M220", "M210")->RegistroM220.New(); }
TRegistroM225 *TBloco_M::RegistroM225New()
{
    return Pai(Pai(m_m001->RegistroM200.RegistroM210, "M225", "M210")->RegistroM220, "M225", "M220")->RegistroM225.New();
}
TRegistroM230 *TBloco_M::RegistroM230New() { return Pai(m_m001->RegistroM200.RegistroM210, "M230", "M210")->RegistroM230.New(); }
TRegistroM410 *TBloco_M::RegistroM410New() { return Pai(m_m001->RegistroM400, "M410", "M400")->RegistroM410.New(); }
// The COFINS registers hang on COFINS parents alone. An M100 does not stand in for the M500 needed
// here, so the caller builds both sides.
TRegistroM505 *TBloco_M::RegistroM505New() { return Pai(m_m001->RegistroM500, "M505", "M500")->RegistroM505.New(); }
TRegistroM510 *TBloco_M::RegistroM510New() { return Pai(m_m001->RegistroM500, "M510", "M500")->RegistroM510.New(); }
TRegistroM515 *TBloco_M::RegistroM515New()
{
    return Pai(Pai(m_m001->RegistroM500, "M515", "M500")->RegistroM510, "M515", "M510")->RegistroM515.New();
}
// As with M211, this is the single record inside the last M610 and not a new one.
TRegistroM611 *TBloco_M::RegistroM611New() { return &Pai(m_m001->RegistroM600.RegistroM610, "M611", "M610")->RegistroM611; }
TRegistroM615 *TBloco_M::RegistroM615New() { return Pai(m_m001->RegistroM600.RegistroM610, "M615", "M610")->RegistroM615.New(); }
TRegistroM620 *TBloco_M::RegistroM620New() { return Pai(m_m001->RegistroM600.RegistroM610, "M620", "M610")->RegistroM620.New(); }
TRegistroM625 *TBloco_M::RegistroM625New()
{
    return Pai(Pai(m_m001->RegistroM600.RegistroM610, "M625", "M610")->RegistroM620, "M625", "M620")->RegistroM625.New();
}
TRegistroM630 *TBloco_M::RegistroM630New() { return Pai(m_m001->RegistroM600.RegistroM610, "M630", "M610")->RegistroM630.New(); }
TRegistroM810 *TBloco_M::RegistroM810New() { return Pai(m_m001->RegistroM800, "M810", "M800")->RegistroM810.New(); }

// Lists the registers in the order WriteRegistros emits them, children right after their parent. A
// register added to one has to be added to the other at the same place.
QStringList TBloco_M::OrdemRegistros() const
{
    return {"M001", "M100", "M105", "M110", "M115", "M200", "M205", "M210", "M211", "M215", "M220",
            "M225", "M230", "M300", "M350", "M400", "M410", "M500", "M505", "M510", "M515", "M600",
            "M605", "M610", "M611", "M615", "M620", "M625", "M630", "M700", "M800", "M810"};
}

bool TBloco_M::comAjusteBase() const
{
    // The versions are matched one by one, not by range. A later layout that keeps the base
    // adjustments has to be added here, otherwise its M210 and M610 lines come out three fields
    // shorter.
    const TDAZuCodVer versao = Bloco_0()->Registro0000().COD_VER;
    return versao == vlVersao310 || versao == vlVersao320;
}

// Decides whether M211 and M611 are written. Values set in them for any other legal nature stay in
// memory and do not reach the file.
bool TBloco_M::cooperativa() const
{
    return Bloco_0()->Registro0000().IND_NAT_PJ == indNatPJSocCooperativa;
}

// Adds the lines in file order, which is also the order of OrdemRegistros. The tree is neither
// cleared nor marked as written, so a second call would add the same lines again.
void TBloco_M::WriteRegistros()
{
    writeCreditosPis();
    writeContribuicaoPis();
    for (const auto &r : m_m001->RegistroM300)
        writeM300("M300", *r);
    // The payroll PIS is declared only by who has a payroll.
    const TRegistroM350 &folha = m_m001->RegistroM350;
    // The comparison is strict: a total of 0.00 gives no line, while 0.01 gives one. The other
    // payroll fields are not looked at, so filling only those writes nothing.
    if (folha.VL_TOT_FOL > Currency())
        Add(Reg("M350") + Valor(folha.VL_TOT_FOL) + Valor(folha.VL_EXC_BC) + Valor(folha.VL_TOT_BC)
            + Valor(folha.ALIQ_PIS_FOL) + Valor(folha.VL_TOT_CONT_FOL));
    for (const auto &r : m_m001->RegistroM400) {
        Add(Reg("M400") + LFill(CstPisToText(r->CST_PIS)) + Valor(r->VL_TOT_REC) + LFill(r->COD_CTA)
            + LFill(r->DESC_COMPL));
        for (const auto &c : r->RegistroM410)
            writeM410("M410", *c);
    }
    // From here on the PIS steps repeat for COFINS, M500 to M810, except that the payroll line has
    // no counterpart.
    writeCreditosCofins();
    writeContribuicaoCofins();
    for (const auto &r : m_m001->RegistroM700)
        writeM300("M700", *r);
    for (const auto &r : m_m001->RegistroM800) {
        Add(Reg("M800") + LFill(CstCofinsToText(r->CST_COFINS)) + Valor(r->VL_TOT_REC) + LFill(r->COD_CTA)
            + LFill(r->DESC_COMPL));
        for (const auto &c : r->RegistroM810)
            writeM410("M810", *c);
    }
}

// Quantities keep their three decimals and rates their four: the money mask would round them.
QString TBloco_M::credito(const TCreditoM &r, const QVariant &bc, const QVariant &aliq, const QVariant &quant,
                          const QVariant &aliqQuant, const Currency &dif)
{
    // Produces the fourteen fields after the register code, shared by M100 and M500. Fields that
    // are named differently on the two sides come in as parameters. Base, rate and quantities are
    // QVariant because, unlike a plain amount, it can hold no value: a credit computed by rate can
    // leave its quantity pair unset instead of declaring zero.
    return LFill(r.COD_CRED) + LFill(IndCredOriToText(r.IND_CRED_ORI)) + VLFill(bc, 0) + VDFill(aliq, 4)
           + VDFill(quant, 3) + VDFill(aliqQuant, 4) + Valor(r.VL_CRED) + Valor(r.VL_AJUS_ACRES)
           + Valor(r.VL_AJUS_REDUC) + Valor(dif) + Valor(r.VL_CRED_DISP) + LFill(IndDescCredToText(r.IND_DESC_CRED))
           + VLFill(r.VL_CRED_DESC, 0) + Valor(r.SLD_CRED);
}

QString TBloco_M::ajuste(const TAjusteM &r)
{
    return LFill(IndAJToText(r.IND_AJ)) + Valor(r.VL_AJ) + LFill(CodAjToText(r.COD_AJ)) + LFill(r.NUM_DOC)
           + LFill(r.DESCR_AJ) + Data(r.DT_REF);
}

// The status code arrives already converted to text because PIS and COFINS use different enums.
// The base goes out with three decimals since it may be a quantity: 12.345 keeps its last digit,
// which the money mask would round away.
QString TBloco_M::detalheAjuste(const Currency &valor, const QString &cst, const Currency &bc, const Currency &aliq,
                                const QDate &data, const QString &desc, const QString &conta, const QString &info)
{
    return Valor(valor) + LFill(cst, 2, true) + Decimal(bc, 3) + Decimal(aliq, 4) + Data(data) + LFill(desc)
           + LFill(conta) + LFill(info);
}

void TBloco_M::writeCreditosPis()
{
    // The child lines carry no key of their M100; position alone ties them to it. Each credit must
    // therefore be written with its whole subtree before the next one starts.
    for (const auto &r : m_m001->RegistroM100) {
        Add(Reg("M100") + credito(*r, r->VL_BC_PIS, r->ALIQ_PIS, r->QUANT_BC_PIS, r->ALIQ_PIS_QUANT, r->VL_CRED_DIF));
        for (const auto &c : r->RegistroM105)
            Add(Reg("M105") + LFill(NatBcCredToText(c->NAT_BC_CRED)) + LFill(CstPisToText(c->CST_PIS))
                + VLFill(c->VL_BC_PIS_TOT, 0) + VLFill(c->VL_BC_PIS_CUM, 0) + VLFill(c->VL_BC_PIS_NC, 0)
                + VLFill(c->VL_BC_PIS, 0) + VDFill(c->QUANT_BC_PIS_TOT, 3) + VDFill(c->QUANT_BC_PIS, 3)
                + LFill(c->DESC_CRED));
        for (const auto &a : r->RegistroM110) {
            Add(Reg("M110") + ajuste(*a));
            // These details belong to the M110 line just written, so the loop has to stay inside
            // that of the adjustments.
            for (const auto &d : a->RegistroM115)
                Add(Reg("M115") + detalheAjuste(d->DET_VALOR_AJ, CstPisToText(d->CST_PIS), d->DET_BC_CRED, d->DET_ALIQ,
                                                d->DT_OPER_AJ, d->DESC_AJ, d->COD_CTA, d->INFO_COMPL));
        }
    }
}

void TBloco_M::writeCreditosCofins()
{
    for (const auto &r : m_m001->RegistroM500) {
        Add(Reg("M500")
            + credito(*r, r->VL_BC_COFINS, r->ALIQ_COFINS, r->QUANT_BC_COFINS, r->ALIQ_COFINS_QUANT, r->VL_CRED_DIFER));
        for (const auto &c : r->RegistroM505)
            Add(Reg("M505") + LFill(NatBcCredToText(c->NAT_BC_CRED)) + LFill(CstCofinsToText(c->CST_COFINS))
                + VLFill(c->VL_BC_COFINS_TOT, 0) + VLFill(c->VL_BC_COFINS_CUM, 0) + VLFill(c->VL_BC_COFINS_NC, 0)
                + VLFill(c->VL_BC_COFINS, 0) + VDFill(c->QUANT_BC_COFINS_TOT, 3) + VDFill(c->QUANT_BC_COFINS, 3)
                + LFill(c->DESC_CRED));
        for (const auto &a : r->RegistroM510) {
            Add(Reg("M510") + ajuste(*a));
            for (const auto &d : a->RegistroM515)
                Add(Reg("M515") + detalheAjuste(d->DET_VALOR_AJ, CstCofinsToText(d->CST_COFINS), d->DET_BC_CRED,
                                                d->DET_ALIQ, d->DT_OPER_AJ, d->DESC_AJ, d->COD_CTA, d->INFO_COMPL));
        }
    }
}

QString TBloco_M::consolidacao(const TConsolidacaoM &r)
{
    QString out;
    // The order of this list is the order of the fields in the line: seven non-cumulative amounts,
    // four cumulative ones and the total. The total is not added up here: with 70.00 in
    // VL_CONT_NC_REC and 5.00 in VL_CONT_CUM_REC, the caller has to put 75.00 in VL_TOT_CONT_REC.
    // Pointers spare a copy of each amount.
    for (const Currency *v : {&r.VL_TOT_CONT_NC_PER, &r.VL_TOT_CRED_DESC, &r.VL_TOT_CRED_DESC_ANT, &r.VL_TOT_CONT_NC_DEV,
                              &r.VL_RET_NC, &r.VL_OUT_DED_NC, &r.VL_CONT_NC_REC, &r.VL_TOT_CONT_CUM_PER, &r.VL_RET_CUM,
                              &r.VL_OUT_DED_CUM, &r.VL_CONT_CUM_REC, &r.VL_TOT_CONT_REC})
        out += Valor(*v);
    return out;
}

QString TBloco_M::contribuicao(const TContribuicaoM &r, const Currency &acresBc, const Currency &reducBc,
                               const QVariant &aliq, const QVariant &quant, const QVariant &aliqQuant)
{
    // The base adjustments joined the line in layout 3.10; earlier files do not have them.
    const QString ajusteBase = comAjusteBase() ? Valor(acresBc) + Valor(reducBc) + Valor(r.VL_BC_CONT_AJUS) : QString();
    // Gives twelve fields after the register code, or fifteen with the base adjustments. When the
    // layout lacks them, ajusteBase is an empty string and adds no separators either, so the rate
    // directly follows VL_BC_CONT.
    return LFill(CodContToText(r.COD_CONT)) + Valor(r.VL_REC_BRT) + Valor(r.VL_BC_CONT) + ajusteBase + VDFill(aliq, 4)
           + VDFill(quant, 3) + VDFill(aliqQuant, 4) + Valor(r.VL_CONT_APUR) + Valor(r.VL_AJUS_ACRES)
           + Valor(r.VL_AJUS_REDUC) + VLFill(r.VL_CONT_DIFER, 0) + VLFill(r.VL_CONT_DIFER_ANT, 0) + Valor(r.VL_CONT_PER);
}

void TBloco_M::writeContribuicaoPis()
{
    const TRegistroM200 &m200 = m_m001->RegistroM200;
    // Written unconditionally, unlike M350: the M200 line comes out even when no contribution was
    // added, and only the M205 and M210 lines depend on their lists.
    Add(Reg("M200") + consolidacao(m200));
    for (const auto &r : m200.RegistroM205)
        Add(Reg("M205") + LFill(r->NUM_CAMPO, 2) + LFill(r->COD_REC, 6) + Valor(r->VL_DEBITO));
    for (const auto &r : m200.RegistroM210) {
        Add(Reg("M210") + contribuicao(*r, r->VL_AJUS_ACRES_BC_PIS, r->VL_AJUS_REDUC_BC_PIS, r->ALIQ_PIS,
                                       r->QUANT_BC_PIS, r->ALIQ_PIS_QUANT));
        // Only a cooperative excludes from its base what it passes on to its members.
        if (cooperativa())
            writeM211("M211", r->RegistroM211);
        for (const auto &c : r->RegistroM215)
            writeM215("M215", *c);
        for (const auto &a : r->RegistroM220) {
            Add(Reg("M220") + ajuste(*a));
            for (const auto &d : a->RegistroM225)
                Add(Reg("M225") + detalheAjuste(d->DET_VALOR_AJ, CstPisToText(d->CST_PIS), d->DET_BC_CRED, d->DET_ALIQ,
                                                d->DT_OPER_AJ, d->DESC_AJ, d->COD_CTA, d->INFO_COMPL));
        }
        // The M230 lines come after all adjustments of the same M210, each with its own M225
        // details, so this loop stays outside the one above.
        for (const auto &c : r->RegistroM230)
            writeM230("M230", *c);
    }
}

void TBloco_M::writeContribuicaoCofins()
{
    // Taken by reference: the record owns the M605 and M610 lists that are walked below.
    const TRegistroM600 &m600 = m_m001->RegistroM600;
    Add(Reg("M600") + consolidacao(m600));
    for (const auto &r : m600.RegistroM605)
        Add(Reg("M605") + LFill(r->NUM_CAMPO, 2) + LFill(r->COD_REC, 6) + Valor(r->VL_DEBITO));
    for (const auto &r : m600.RegistroM610) {
        Add(Reg("M610") + contribuicao(*r, r->VL_AJUS_ACRES_BC_COFINS, r->VL_AJUS_REDUC_BC_COFINS, r->ALIQ_COFINS,
                                       r->QUANT_BC_COFINS, r->ALIQ_COFINS_QUANT));
        // Same condition as on the PIS side, so M211 and M611 appear or are left out together.
        if (cooperativa())
            writeM211("M611", r->RegistroM611);
        for (const auto &c : r->RegistroM615)
            writeM215("M615", *c);
        for (const auto &a : r->RegistroM620) {
            Add(Reg("M620") + ajuste(*a));
            for (const auto &d : a->RegistroM625)
                Add(Reg("M625") + detalheAjuste(d->DET_VALOR_AJ, CstCofinsToText(d->CST_COFINS), d->DET_BC_CRED,
                                                d->DET_ALIQ, d->DT_OPER_AJ, d->DESC_AJ, d->COD_CTA, d->INFO_COMPL));
        }
        for (const auto &c : r->RegistroM630)
            writeM230("M630", *c);
    }
}

// Serves M211 and M611, with the code as the only difference in the line. TRegistroM611 must stay
// usable as a TRegistroM211, so a field needed by one tax alone does not belong here.
void TBloco_M::writeM211(const char *codigo, const TRegistroM211 &r)
{
    Add(Reg(QString::fromLatin1(codigo)) + LFill(IndTipCoopToText(r.IND_TIP_COOP)) + Valor(r.VL_BC_CONT_ANT_EXC_COOP)
        + Valor(r.VL_EXC_COOP_GER) + Valor(r.VL_EXC_ESP_COOP) + Valor(r.VL_BC_CONT));
}

void TBloco_M::writeM215(const char *codigo, const TRegistroM215 &r)
{
    Add(Reg(QString::fromLatin1(codigo)) + LFill(IndAJToText(r.IND_AJ_BC)) + Valor(r.VL_AJ_BC)
        + LFill(TabCodAjBaseCalcContribToText(r.COD_AJ_BC)) + LFill(r.NUM_DOC) + LFill(r.DESCR_AJ_BC) + Data(r.DT_REF)
        + LFill(r.COD_CTA) + LFill(r.CNPJ) + LFill(r.INFO_COMPL));
}

// COD_CRED is written as it stands, without a converter such as those used for the enum codes, so
// the caller supplies the final code.
void TBloco_M::writeM230(const char *codigo, const TRegistroM230 &r)
{
    Add(Reg(QString::fromLatin1(codigo)) + LFill(r.CNPJ) + Valor(r.VL_VEND) + Valor(r.VL_NAO_RECEB) + Valor(r.VL_CONT_DIF)
        + Valor(r.VL_CRED_DIF) + LFill(r.COD_CRED));
}

// Shared by M300 and M700. PER_APUR goes out unchanged, while DT_RECEB is formatted as a date, so
// the period must already be in the form the layout expects.
void TBloco_M::writeM300(const char *codigo, const TRegistroM300 &r)
{
    Add(Reg(QString::fromLatin1(codigo)) + LFill(CodContToText(r.COD_CONT)) + Valor(r.VL_CONT_APUR_DIFER)
        + LFill(NatCredDescToText(r.NAT_CRED_DESC)) + Valor(r.VL_CRED_DESC_DIFER) + Valor(r.VL_CONT_DIFER_ANT)
        + LFill(r.PER_APUR) + Data(r.DT_RECEB));
}

// Shared by the details of M400 and M800. The line does not repeat the parent's status code, so it
// must directly follow its parent or another detail of the same parent.
void TBloco_M::writeM410(const char *codigo, const TRegistroM410 &r)
{
    Add(Reg(QString::fromLatin1(codigo)) + LFill(r.NAT_REC) + Valor(r.VL_REC) + LFill(r.COD_CTA) + LFill(r.DESC_COMPL));
}

} // namespace spedpiscofins
