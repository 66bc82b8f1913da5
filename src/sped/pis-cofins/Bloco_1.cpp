// Block 1: the register tree, the creation of its registers and its lines in layout order.
#include "sped/pis-cofins/Bloco_1.h"

#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Turns a tree of registers, rooted at m_1001, into text lines. Callers fill it through the New
// methods, where a child joins the last parent in the list, so registers have to be created in the
// order they should nest. WriteRegistros then walks the lists, and shared helpers format the
// fields that PIS and COFINS registers inherit from common base structs. Writing leaves the tree
// as it was; DescartaRegistros frees it, and AlocaRegistros must run before the block is filled or
// written again.
TBloco_1::TBloco_1() : TBlocoPisCofins(QStringLiteral("1"))
{
    // Inside a constructor the virtual call resolves to this class's own version, so the tree
    // exists before a caller can ask for a register.
    AlocaRegistros();
}

TBloco_1::~TBloco_1() = default;

// Assigning a new root destroys the former one with its lists, so pointers and references to the
// old root must not be kept across this call.
void TBloco_1::AlocaRegistros()
{
    m_1001 = std::make_unique<TRegistro1001>();
    // The closing register lives outside the tree and needs its own reset, or it would keep the
    // values of the previous use.
    m_1990 = {};
}

// Leaves m_1001 null, while m_1990 keeps its values. WriteRegistros and the New methods that reach
// into a list dereference the root without a check, so they must wait for AlocaRegistros.
void TBloco_1::DescartaRegistros()
{
    m_1001.reset();
}

// `filho` is the register being created and `pai` the one searched for; both are passed on only to
// name them in the error.
template <class T>
T *TBloco_1::ultimo(const TRegistroList<T> &lista, const char *filho, const char *pai)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(lista, filho, pai);
}

TRegistro1011 *TBloco_1::Registro1011New() { return ultimo(m_1001->Registro1010, "1011", "1010")->Registro1011.New(); }
// With two 1100 registers in the tree the document goes to the second, so the documents of the
// first must be added before the second is created.
TRegistro1101 *TBloco_1::Registro1101New() { return ultimo(m_1001->Registro1100, "1101", "1100")->Registro1101.New(); }
TRegistro1210 *TBloco_1::Registro1210New() { return ultimo(m_1001->Registro1200, "1210", "1200")->Registro1210.New(); }
TRegistro1220 *TBloco_1::Registro1220New() { return ultimo(m_1001->Registro1200, "1220", "1200")->Registro1220.New(); }
TRegistro1501 *TBloco_1::Registro1501New() { return ultimo(m_1001->Registro1500, "1501", "1500")->Registro1501.New(); }
TRegistro1610 *TBloco_1::Registro1610New() { return ultimo(m_1001->Registro1600, "1610", "1600")->Registro1610.New(); }
TRegistro1620 *TBloco_1::Registro1620New() { return ultimo(m_1001->Registro1600, "1620", "1600")->Registro1620.New(); }
TRegistro1809 *TBloco_1::Registro1809New() { return ultimo(m_1001->Registro1800, "1809", "1800")->Registro1809.New(); }

// Both lookups pass "1102" as the child, so the error names the register the caller asked for
// whether the 1100 or the 1101 is absent. Nothing is appended: a second call for the same 1101
// returns the same object.
TRegistro1102 *TBloco_1::Registro1102New()
{
    TRegistro1100 *credito = ultimo(m_1001->Registro1100, "1102", "1100");
    return ultimo(credito->Registro1101, "1102", "1101")->Registro1102.get();
}

// The returned object stays owned by its 1501 through a unique_ptr, so callers must not delete it.
TRegistro1502 *TBloco_1::Registro1502New()
{
    TRegistro1500 *credito = ultimo(m_1001->Registro1500, "1502", "1500");
    return ultimo(credito->Registro1501, "1502", "1501")->Registro1502.get();
}

// Parents come before their children, in the same sequence in which WriteRegistros emits the
// lines; a register added to one has to be placed likewise in the other.
QStringList TBloco_1::OrdemRegistros() const
{
    return {"1001", "1010", "1011", "1020", "1050", "1100", "1101", "1102", "1200", "1210", "1220",
            "1300", "1500", "1501", "1502", "1600", "1610", "1620", "1700", "1800", "1809", "1900"};
}

namespace {

// The credit situations whose amount is split by the market it came from (1102, 1502).
bool rateiaCredito(int cst)
{
    // Both ranges include their ends: 53 and 66 pass, while 50, 52, 60 and 67 do not.
    return (cst >= 53 && cst <= 56) || (cst >= 63 && cst <= 66);
}

} // namespace

// Joins the amounts in list order with no field names, so a swapped pair at a call site would
// silently change the meaning of two columns.
QString TBloco_1::valores(std::initializer_list<base::Currency> lista)
{
    QString out;
    for (const base::Currency &v : lista)
        out += Valor(v);
    return out;
}

// Lines carry no reference to their parent, so a child belongs to the parent line above it and the
// nesting of the loops must be kept. The lists are not emptied, so a second call would emit the
// same registers again.
void TBloco_1::WriteRegistros()
{
    writeProcessos();
    // The total comes first, then the eleven amounts by CST. It is written as stored and not
    // compared with their sum.
    for (const auto &r : m_1001->Registro1050)
        Add(Reg("1050") + Data(r->DT_REF) + LFill(TabCodAjBaseCalcContribToText(r->IND_AJ_BC)) + LFill(r->CNPJ, 14)
            + valores({r->VL_AJ_TOT, r->VL_AJ_CST01, r->VL_AJ_CST02, r->VL_AJ_CST03, r->VL_AJ_CST04, r->VL_AJ_CST05,
                       r->VL_AJ_CST06, r->VL_AJ_CST07, r->VL_AJ_CST08, r->VL_AJ_CST09, r->VL_AJ_CST49, r->VL_AJ_CST99})
            + LFill(IndicadorApropAjusteToText(r->IND_APROP)) + LFill(r->NUM_REC) + LFill(r->INFO_COMPL));
    // PIS/Pasep (1100 to 1300) before COFINS (1500 to 1700), each credit, earlier period and
    // withholding in layout order.
    writeCreditosPis();
    writeAnterioresPis();
    for (const auto &r : m_1001->Registro1300)
        writeRetencoes("1300", *r);
    writeCreditosCofins();
    writeAnterioresCofins();
    for (const auto &r : m_1001->Registro1700)
        writeRetencoes("1700", *r);
    for (const auto &r : m_1001->Registro1800) {
        // ALIQ_RET shares the money formatting of the amounts around it, unlike the rates of 1210
        // and 1610, which ask for four decimals.
        Add(Reg("1800") + LFill(r->INC_IMOB)
            + valores({r->REC_RECEB_RET, r->REC_FIN_RET, r->BC_RET, r->ALIQ_RET, r->VL_REC_UNI})
            + Data(r->DT_REC_UNI) + LFill(r->COD_REC));
        for (const auto &p : r->Registro1809)
            Add(Reg("1809") + LFill(p->NUM_PROC) + LFill(OrigemProcessoToText(p->IND_PROC)));
    }
    // The CSTs are enums here and go through the converters, whereas 1011, 1101 and 1501 hold them
    // as plain integers.
    for (const auto &r : m_1001->Registro1900)
        Add(Reg("1900") + LFill(r->CNPJ) + LFill(r->COD_MOD) + LFill(r->SER) + LFill(r->SUB_SER)
            + LFill(CodSitFToText(r->COD_SIT)) + Valor(r->VL_TOT_REC) + inteiro(r->QUANT_DOC)
            + LFill(CstPisToText(r->CST_PIS)) + LFill(CstCofinsToText(r->CST_COFINS))
            + LFill(qint64(r->CFOP), 4, true) + LFill(r->INF_COMPL) + LFill(r->COD_CTA));
}

// The details of a proceeding follow it directly; the 1020 registers come after the last 1010
// group. In 1011 the sequence CST, base, rate and value occurs four times: PIS, COFINS, then the
// SUSP set of both, with four decimals for bases and rates and two for values.
void TBloco_1::writeProcessos()
{
    for (const auto &r : m_1001->Registro1010) {
        Add(Reg("1010") + LFill(r->NUM_PROC) + LFill(r->ID_SEC_JUD) + LFill(r->ID_VARA) + inteiro(r->IND_NAT_ACAO, 2)
            + LFill(r->DESC_DEC_JUD) + Data(r->DT_SENT_JUD));
        for (const auto &c : r->Registro1011)
            Add(Reg("1011") + LFill(c->REG_REF) + LFill(c->CHAVE_DOC) + LFill(c->COD_PART) + LFill(c->COD_ITEM)
                + Data(c->DT_OPER) + Valor(c->VL_OPER) + inteiro(c->CST_PIS, 2) + VDFill(c->VL_BC_PIS, 4)
                + VDFill(c->ALIQ_PIS, 4) + VDFill(c->VL_PIS, 2) + inteiro(c->CST_COFINS, 2)
                + VDFill(c->VL_BC_COFINS, 4) + VDFill(c->ALIQ_COFINS, 4) + VDFill(c->VL_COFINS, 2)
                + inteiro(c->CST_PIS_SUSP, 2) + VDFill(c->VL_BC_PIS_SUSP, 4) + VDFill(c->ALIQ_PIS_SUSP, 4)
                + VDFill(c->VL_PIS_SUSP, 2) + inteiro(c->CST_COFINS_SUSP, 2) + VDFill(c->VL_BC_COFINS_SUSP, 4)
                + VDFill(c->ALIQ_COFINS_SUSP, 4) + VDFill(c->VL_COFINS_SUSP, 2) + LFill(c->COD_CTA)
                + LFill(c->COD_CCUS) + LFill(c->DESC_DOC_OPER));
    }
    for (const auto &r : m_1001->Registro1020)
        Add(Reg("1020") + LFill(r->NUM_PROC) + inteiro(r->IND_NAT_ACAO, 2) + Data(r->DT_DEC_ADM));
}

void TBloco_1::writeCreditosPis()
{
    for (const auto &r : m_1001->Registro1100) {
        writeCreditoPeriodo("1100", *r);
        for (const auto &d : r->Registro1101) {
            // The four contribution fields are formatted here because their names differ between
            // 1101 and 1501, which lets the rest of the line be shared.
            writeDocumentoCredito("1101", *d, inteiro(d->CST_PIS, 2) + Decimal(d->VL_BC_PIS, 3)
                                                  + Decimal(d->ALIQ_PIS, 4) + Valor(d->VL_PIS));
            // The CST alone decides: 55 writes a 1102 even if its amounts were never set, and 50
            // writes none even if they were.
            if (rateiaCredito(d->CST_PIS))
                Add(Reg("1102") + VDFill(d->Registro1102->VL_CRED_PIS_TRIB_MI, 2)
                    + VDFill(d->Registro1102->VL_CRED_PIS_NT_MI, 2) + VDFill(d->Registro1102->VL_CRED_PIS_EXP, 2));
        }
    }
}

// Follows the same path as writeCreditosPis, with the COFINS CST deciding whether a 1502 comes
// after the document.
void TBloco_1::writeCreditosCofins()
{
    for (const auto &r : m_1001->Registro1500) {
        writeCreditoPeriodo("1500", *r);
        for (const auto &d : r->Registro1501) {
            writeDocumentoCredito("1501", *d, inteiro(d->CST_COFINS, 2) + Decimal(d->VL_BC_COFINS, 3)
                                                  + Decimal(d->ALIQ_COFINS, 4) + Valor(d->VL_COFINS));
            if (rateiaCredito(d->CST_COFINS))
                Add(Reg("1502") + VDFill(d->Registro1502->VL_CRED_COFINS_TRIB_MI, 2)
                    + VDFill(d->Registro1502->VL_CRED_COFINS_NT_MI, 2)
                    + VDFill(d->Registro1502->VL_CRED_COFINS_EXP, 2));
        }
    }
}

void TBloco_1::writeAnterioresPis()
{
    for (const auto &r : m_1001->Registro1200) {
        // The deducted credit travels as a separate argument because it belongs to TRegistro1200
        // and not to the base struct the helper receives.
        writeContribuicaoAnterior("1200", *r, r->VL_CRED_PIS_DESC);
        // Rates keep the four decimals of the layout instead of the two of the money mask.
        for (const auto &c : r->Registro1210)
            Add(Reg("1210") + LFill(c->CNPJ) + LFill(CstPisToText(c->CST_PIS)) + LFill(c->COD_PART)
                + Data(c->DT_OPER) + valores({c->VL_OPER, c->VL_BC_PIS})
                + VLFillDecimais(QVariant::fromValue(c->ALIQ_PIS), 4) + Valor(c->VL_PIS) + LFill(c->COD_CTA)
                + LFill(c->DESC_COMPL));
        for (const auto &c : r->Registro1220)
            writeCreditoUtilizado("1220", *c);
    }
}

// Under one 1600, the 1610 lines all come before the 1620 lines, whatever order they were created
// in.
void TBloco_1::writeAnterioresCofins()
{
    for (const auto &r : m_1001->Registro1600) {
        writeContribuicaoAnterior("1600", *r, r->VL_CRED_COFINS_DESC);
        for (const auto &c : r->Registro1610)
            Add(Reg("1610") + LFill(c->CNPJ) + LFill(CstCofinsToText(c->CST_COFINS)) + LFill(c->COD_PART)
                + Data(c->DT_OPER) + Valor(c->VL_OPER) + Decimal(c->VL_BC_COFINS, 3) + Decimal(c->ALIQ_COFINS, 4)
                + Valor(c->VL_COFINS) + LFill(c->COD_CTA) + LFill(c->DESC_COMPL));
        for (const auto &c : r->Registro1620)
            writeCreditoUtilizado("1620", *c);
    }
}

// The thirteen amounts are positional, and totals and balances are written as the caller stored
// them. An int cannot hold a leading zero: a period such as 012024 arrives as 12024, hence the
// explicit width of 6.
void TBloco_1::writeCreditoPeriodo(const char *registro, const TRegistroCreditoPeriodo &r)
{
    Add(Reg(QString::fromLatin1(registro)) + inteiro(r.PER_APU_CRED, 6) + inteiro(r.ORIG_CRED, 2) + LFill(r.CNPJ_SUC)
        + inteiro(r.COD_CRED, 3)
        + valores({r.VL_CRED_APU, r.VL_CRED_EXT_APU, r.VL_TOT_CRED_APU, r.VL_CRED_DESC_PA_ANT, r.VL_CRED_PER_PA_ANT,
                   r.VL_CRED_DCOMP_PA_ANT, r.SD_CRED_DISP_EFD, r.VL_CRED_DESC_EFD, r.VL_CRED_PER_EFD,
                   r.VL_CRED_DCOMP_EFD, r.VL_CRED_TRANS, r.VL_CRED_OUT, r.SLD_CRED_FIM}));
}

// `contribuicao` lands between IND_ORIG_CRED and COD_CTA and must hold exactly four formatted
// fields, or the columns after it shift.
void TBloco_1::writeDocumentoCredito(const char *registro, const TRegistroDocumentoCredito &r,
                                     const QString &contribuicao)
{
    Add(Reg(QString::fromLatin1(registro)) + LFill(r.COD_PART) + LFill(r.COD_ITEM) + LFill(r.COD_MOD) + LFill(r.SER)
        + LFill(r.SUB_SER) + inteiro(r.NUM_DOC) + Data(r.DT_OPER) + LFill(r.CHV_NFE) + Valor(r.VL_OPER)
        + inteiro(r.CFOP, 4) + LFill(r.NAT_BC_CRED) + inteiro(r.IND_ORIG_CRED) + contribuicao + LFill(r.COD_CTA)
        + LFill(r.COD_CCUS) + LFill(r.DESC_COMPL) + inteiro(r.PER_ESCRIT, 6) + LFill(r.CNPJ));
}

// `credito` takes the second place among the seven amounts, right after the assessed contribution.
void TBloco_1::writeContribuicaoAnterior(const char *registro, const TRegistroContribuicaoAnterior &r,
                                         const base::Currency &credito)
{
    Add(Reg(QString::fromLatin1(registro)) + inteiro(r.PER_APUR_ANT, 6) + LFill(r.NAT_CONT_REC)
        + valores({r.VL_CONT_APUR, credito, r.VL_CONT_DEV, r.VL_OUT_DED, r.VL_CONT_EXT, r.VL_MUL, r.VL_JUR})
        + Data(r.DT_RECOL));
}

// Serves 1220 and 1620, whose structs add no fields of their own, so only the register code tells
// their lines apart.
void TBloco_1::writeCreditoUtilizado(const char *registro, const TRegistroCreditoUtilizado &r)
{
    Add(Reg(QString::fromLatin1(registro)) + inteiro(r.PER_APU_CRED, 6) + inteiro(r.ORIG_CRED, 2)
        + inteiro(r.COD_CRED, 3) + Valor(r.VL_CRED));
}

// Serves 1300 and 1700; the closing balance SLD_RET is written as given, not derived from the four
// amounts before it.
void TBloco_1::writeRetencoes(const char *registro, const TRegistroRetencao &r)
{
    Add(Reg(QString::fromLatin1(registro)) + inteiro(r.IND_NAT_RET, 2) + inteiro(r.PR_REC_RET, 6)
        + valores({r.VL_RET_APU, r.VL_RET_DED, r.VL_RET_PER, r.VL_RET_DCOMP, r.SLD_RET}));
}

} // namespace spedpiscofins
