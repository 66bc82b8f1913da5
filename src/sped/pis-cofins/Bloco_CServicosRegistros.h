// The registers of block C for utility bills and CF-e summaries: acquisitions of electricity,
// water, gas and the like (C500), their consolidation when issued (C600), CF-e of SAT (C800,
// which the layout of this file does not take) and the daily summaries of a SAT device (C860).
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

struct TRegistroC509 : TRegistroProcesso {};
struct TRegistroC609 : TRegistroProcesso {};
struct TRegistroC830 : TRegistroProcesso {};
struct TRegistroC890 : TRegistroProcesso {};

struct TRegistroC501 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    base::Currency VL_ITEM;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    base::Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC505 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    base::Currency VL_ITEM;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    base::Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC500 {
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    QString SER;
    int SUB = 0, NUM_DOC = 0;
    QDate DT_DOC, DT_ENT;
    base::Currency VL_DOC, VL_ICMS;
    QString COD_INF;
    base::Currency VL_PIS, VL_COFINS;
    QString CHV_DOCe;
    TRegistroList<TRegistroC501> RegistroC501;
    TRegistroList<TRegistroC505> RegistroC505;
    TRegistroList<TRegistroC509> RegistroC509;
};

struct TRegistroC601 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    base::Currency VL_ITEM, VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC605 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    base::Currency VL_ITEM, VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC600 {
    QString COD_MOD;
    int COD_MUN = 0;
    QString SER;
    int SUB = 0, COD_CONS = 0, QTD_CONS = 0, QTD_CANC = 0;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_DESC;
    int CONS = 0;
    base::Currency VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS,
        VL_COFINS;
    TRegistroList<TRegistroC601> RegistroC601;
    TRegistroList<TRegistroC605> RegistroC605;
    TRegistroList<TRegistroC609> RegistroC609;
};

struct TRegistroC810 {
    QString CFOP;
    base::Currency VL_ITEM;
    QString COD_ITEM;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC820 {
    QString CFOP;
    base::Currency VL_ITEM;
    QString COD_ITEM;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
};

// Held for callers that fill it; this file's layout has no place for it, so it is reported and
// never written.
struct TRegistroC800 {
    QString COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    int NUM_CFE = 0;
    QDate DT_DOC;
    TValorOpcional VL_CFE, VL_PIS, VL_COFINS;
    QString CNPJ_CPF, NR_SAT, CHV_CFE;
    TValorOpcional VL_DESC, VL_MERC, VL_OUT_DA, VL_ICMS, VL_PIS_ST, VL_COFINS_ST;
    TRegistroList<TRegistroC810> RegistroC810;
    TRegistroList<TRegistroC820> RegistroC820;
    TRegistroList<TRegistroC830> RegistroC830;
};

struct TRegistroC870 {
    QString COD_ITEM, CFOP;
    TValorOpcional VL_ITEM, VL_DESC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC880 {
    QString COD_ITEM, CFOP;
    TValorOpcional VL_ITEM;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC860 {
    QString COD_MOD;
    int NR_SAT = 0;
    QDate DT_DOC;
    int DOC_INI = 0, DOC_FIM = 0;
    TRegistroList<TRegistroC870> RegistroC870;
    TRegistroList<TRegistroC880> RegistroC880;
    TRegistroList<TRegistroC890> RegistroC890;
};

} // namespace spedpiscofins
