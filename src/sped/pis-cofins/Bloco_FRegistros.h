// The registers of block F of the EFD Contribuições file: establishments and their operations
// outside the documents of the other blocks, fixed-asset and stock credits, real estate, the
// consolidations of presumed-profit companies, withholdings, deductions and corporate events.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include "platform/base/Currency.h"

#include <QDate>

#include <memory>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

using base::Currency;

// Holds block F in memory as a tree of plain records that compute nothing: an amount stays as the
// caller set it. The opening register owns the establishments, an establishment owns one list per
// kind of operation, and several kinds own a list of processes below them. Code fields typed as
// enums start at a definite value, so one left untouched still declares something. PIS and COFINS
// have separate status codes, and setting one side leaves the other unchanged. The process
// registers share one shape but are distinct types, so a process of one parent cannot land in the
// list of another.
struct TRegistroF111 : TRegistroProcesso {};
struct TRegistroF129 : TRegistroProcesso {};
struct TRegistroF139 : TRegistroProcesso {};
struct TRegistroF211 : TRegistroProcesso {};
struct TRegistroF509 : TRegistroProcesso {};
struct TRegistroF519 : TRegistroProcesso {};
struct TRegistroF559 : TRegistroProcesso {};
struct TRegistroF569 : TRegistroProcesso {};

struct TRegistroF100 {
    TDAZuIndTpOperacaoReceita IND_OPER = indRepCustosDespesasEncargos;
    QString COD_PART, COD_ITEM;
    QDate DT_OPER;
    Currency VL_OPER;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    // Starts at bccVazio, while the other codes of this register start at a concrete one, so an
    // operation that has a credit nature must set it.
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuIndOrigCred IND_ORIG_CRED = opcMercadoInterno;
    QString COD_CTA, COD_CCUS, DESC_DOC_OPER;
    TRegistroList<TRegistroF111> RegistroF111;
};

// The fields F120 (depreciation) and F130 (acquisition value) share.
struct TRegistroBemImobilizado {
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuIdentBemImob IDENT_BEM_IMOB = iocEdificacoesBenfeitorias;
    TDAZuIndOrigCred IND_ORIG_CRED = opcMercadoInterno;
    TDAZuIndUtilBemImob IND_UTIL_BEM_IMOB = ubiProducaoBensDestinadosVenda;
    Currency PARC_OPER_NAO_BC_CRED;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA, COD_CCUS, DESC_BEM_IMOB;
};

// The base has no virtual destructor: a function may take a TRegistroBemImobilizado reference to
// fill or read the shared fields, but the record must not be deleted through a base pointer.
struct TRegistroF120 : TRegistroBemImobilizado {
    Currency VL_OPER_DEP;
    TRegistroList<TRegistroF129> RegistroF129;
};

struct TRegistroF130 : TRegistroBemImobilizado {
    // Kept as text, so a leading zero survives: 012024 held as an integer would become 12024.
    QString MES_OPER_AQUIS;
    Currency VL_OPER_AQUIS, VL_BC_CRED;
    TDAZuIndNrParc IND_NR_PARC = inrIntegral;
    TRegistroList<TRegistroF139> RegistroF139;
};

// Unlike F100, there is one base for both taxes, VL_BC_MEN_EST; only the status code, rate and
// credit are held per tax.
struct TRegistroF150 {
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    Currency VL_TOT_EST, EST_IMP, VL_BC_EST, VL_BC_MEN_EST;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency ALIQ_PIS, VL_CRED_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency ALIQ_COFINS, VL_CRED_COFINS;
    QString DESC_EST, COD_CTA;
};

// At most one exists per F200, which owns it through a pointer. It is defined ahead of F200
// because destroying that pointer needs the complete type. One base, VL_BC_CUS_INC, serves both
// taxes, followed by a separate set of credit amounts for each.
struct TRegistroF205 {
    Currency VL_CUS_INC_ACUM_ANT, VL_CUS_INC_PER_ESC, VL_CUS_INC_ACUM, VL_EXC_BC_CUS_INC_ACUM, VL_BC_CUS_INC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency ALIQ_PIS, VL_CRED_PIS_ACUM, VL_CRED_PIS_DESC_ANT, VL_CRED_PIS_DESC, VL_CRED_PIS_DESC_FUT;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency ALIQ_COFINS, VL_CRED_COFINS_ACUM, VL_CRED_COFINS_DESC_ANT, VL_CRED_COFINS_DESC, VL_CRED_COFINS_DESC_FUT;
};

struct TRegistroF210 {
    Currency VL_CUS_ORC, VL_EXC, VL_CUS_ORC_AJU, VL_BC_CRED;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency ALIQ_PIS, VL_CRED_PIS_UTIL;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency ALIQ_COFINS, VL_CRED_COFINS_UTIL;
};

// The unique_ptr member makes this record movable but not copyable, so pass it by reference or
// pointer. RegistroF205 is null until it is created and has to be tested before it is read.
struct TRegistroF200 {
    // IND_OPER is text here but an enum in F100, so the two fields of that name are not
    // interchangeable.
    QString IND_OPER, UNID_IMOB, IDENT_EMP, DESC_UNID_IMOB, NUM_CONT, CPF_CNPJ_ADQU;
    QDate DT_OPER;
    Currency VL_TOT_VEND, VL_REC_ACUM, VL_TOT_REC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS, PERC_REC_RECEB;
    QString IND_NAT_EMP, INF_COMP;
    // The costs incurred of the unit sold: only when the caller asked for them (RegistroF205New),
    // never a line of zeros made up for it.
    std::unique_ptr<TRegistroF205> RegistroF205;
    TRegistroList<TRegistroF210> RegistroF210;
    TRegistroList<TRegistroF211> RegistroF211;
};

// A consolidation of a presumed-profit company: by rate (F500 cash basis, F550 accrual basis) or
// by quantity (F510, F560). `VL_REC` is VL_REC_CAIXA or VL_REC_COMP of the layout.
struct TRegistroConsolidacaoF {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_DESC_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_DESC_COFINS, VL_COFINS;
    QString COD_MOD;
    // An int member has no value of its own, so without the initializer an unset CFOP would be
    // indeterminate. Real CFOP codes have four digits, so 0 cannot be taken for one.
    int CFOP = 0;
    QString COD_CTA, INFO_COMPL;
};

// Revenue, bases and rates live here and not in the base record, so code that handles F500 and
// F550 through TRegistroConsolidacaoF has to receive those amounts separately.
struct TRegistroF500 : TRegistroConsolidacaoF {
    Currency VL_REC_CAIXA, VL_BC_PIS, ALIQ_PIS, VL_BC_COFINS, ALIQ_COFINS;
    TRegistroList<TRegistroF509> RegistroF509;
};

// The quantity fields take the place of the VL_BC and ALIQ pairs of F500; the tax amounts
// themselves still come from the base record.
struct TRegistroF510 : TRegistroConsolidacaoF {
    Currency VL_REC_CAIXA, QUANT_BC_PIS, ALIQ_PIS_QUANT, QUANT_BC_COFINS, ALIQ_COFINS_QUANT;
    TRegistroList<TRegistroF519> RegistroF519;
};

struct TRegistroF550 : TRegistroConsolidacaoF {
    Currency VL_REC_COMP, VL_BC_PIS, ALIQ_PIS, VL_BC_COFINS, ALIQ_COFINS;
    TRegistroList<TRegistroF559> RegistroF559;
};

struct TRegistroF560 : TRegistroConsolidacaoF {
    Currency VL_REC_COMP, QUANT_BC_PIS, ALIQ_PIS_QUANT, QUANT_BC_COFINS, ALIQ_COFINS_QUANT;
    TRegistroList<TRegistroF569> RegistroF569;
};

// Carries both status codes but no tax base, rate or tax amount. VL_REC and VL_REC_DET are
// independent fields, and both are for the caller to fill.
struct TRegistroF525 {
    Currency VL_REC;
    TDAZuInd_Rec IND_REC = crCliente;
    QString CNPJ_CPF, NUM_DOC, COD_ITEM;
    Currency VL_REC_DET;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    QString INFO_COMPL, COD_CTA;
};

struct TRegistroF600 {
    TDAZuIndNatRetFonte IND_NAT_RET = indRetOrgAutarquiasFundFederais;
    QDate DT_RET;
    Currency VL_BC_RET, VL_RET;
    QString COD_REC;
    // Nature of the revenue withheld on: non-cumulative ("0", also when left unset) or
    // cumulative ("1").
    TDAZuIndNatDeducao IND_NAT_REC = indNaoAcumulativa;
    QString CNPJ;
    // These do not update VL_RET: for 3.65 withheld as 0.65 and 3.00, the caller sets the three
    // amounts itself.
    Currency VL_RET_PIS, VL_RET_COFINS;
    QString IND_DEC;
};

struct TRegistroF700 {
    TDAZuIndOrigemDiversas IND_ORI_DED = indCredPreMed;
    // Uses the same enum as IND_NAT_REC of F600, so a change to its values or their order affects
    // both registers.
    TDAZuIndNatDeducao IND_NAT_DED = indNaoAcumulativa;
    Currency VL_DED_PIS, VL_DED_COFINS, VL_BC_OPER;
    QString CNPJ, INF_COMP;
};

struct TRegistroF800 {
    QString IND_NAT_EVEN;
    QDate DT_EVEN;
    QString CNPJ_SUCED, PA_CONT_CRED;
    // The default is a concrete credit code, not an empty one, so a caller has to set it whenever
    // the credit is of another type.
    TDAZuCodCred COD_CRED = ccRTMIAliqBasica;
    Currency VL_CRED_PIS, VL_CRED_COFINS, PER_CRED_CIS;
};

// Each kind of operation has its own list, so the order in which different kinds were added is not
// recorded, only the order within a kind. The lists belong to this establishment, and a register
// goes under the CNPJ it was added to.
struct TRegistroF010 {
    QString CNPJ;
    TRegistroList<TRegistroF100> RegistroF100;
    TRegistroList<TRegistroF120> RegistroF120;
    TRegistroList<TRegistroF130> RegistroF130;
    TRegistroList<TRegistroF150> RegistroF150;
    TRegistroList<TRegistroF200> RegistroF200;
    TRegistroList<TRegistroF500> RegistroF500;
    TRegistroList<TRegistroF510> RegistroF510;
    TRegistroList<TRegistroF525> RegistroF525;
    TRegistroList<TRegistroF550> RegistroF550;
    TRegistroList<TRegistroF560> RegistroF560;
    TRegistroList<TRegistroF600> RegistroF600;
    TRegistroList<TRegistroF700> RegistroF700;
    TRegistroList<TRegistroF800> RegistroF800;
};

struct TRegistroF001 : TOpenBlocos {
    TRegistroList<TRegistroF010> RegistroF010;
};

} // namespace spedpiscofins
