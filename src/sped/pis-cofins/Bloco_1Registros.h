// The registers of block 1 of the EFD Contribuições file: proceedings, base adjustments, credits
// carried between periods, contributions of earlier periods, withholdings, real-estate
// developments and the consolidated documents of the period.
#pragma once

#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

#include <memory>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

struct TRegistro1011 {
    QString REG_REF, CHAVE_DOC, COD_PART, COD_ITEM;
    QDate DT_OPER;
    base::Currency VL_OPER;
    int CST_PIS = 0;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, VL_PIS;
    int CST_COFINS = 0;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    int CST_PIS_SUSP = 0;
    TValorOpcional VL_BC_PIS_SUSP, ALIQ_PIS_SUSP, VL_PIS_SUSP;
    int CST_COFINS_SUSP = 0;
    TValorOpcional VL_BC_COFINS_SUSP, ALIQ_COFINS_SUSP, VL_COFINS_SUSP;
    QString COD_CTA, COD_CCUS, DESC_DOC_OPER;
};

struct TRegistro1010 {
    QString NUM_PROC, ID_SEC_JUD, ID_VARA;
    int IND_NAT_ACAO = 0;
    QString DESC_DEC_JUD;
    QDate DT_SENT_JUD;
    TRegistroList<TRegistro1011> Registro1011;
};

struct TRegistro1020 {
    QString NUM_PROC;
    int IND_NAT_ACAO = 0;
    QDate DT_DEC_ADM;
};

struct TRegistro1050 {
    QDate DT_REF;
    TDAZuTabCodAjBaseCalcContrib IND_AJ_BC = tcaVendasCanceladas;
    QString CNPJ;
    base::Currency VL_AJ_TOT, VL_AJ_CST01, VL_AJ_CST02, VL_AJ_CST03, VL_AJ_CST04, VL_AJ_CST05, VL_AJ_CST06, VL_AJ_CST07,
        VL_AJ_CST08, VL_AJ_CST09, VL_AJ_CST49, VL_AJ_CST99;
    TDAZuIndicadorApropAjuste IND_APROP = iaaRefPisCofins;
    QString NUM_REC, INFO_COMPL;
};

// A credit carried between periods (1100 for PIS/Pasep, 1500 for COFINS share it).
struct TRegistroCreditoPeriodo {
    int PER_APU_CRED = 0, ORIG_CRED = 0;
    QString CNPJ_SUC;
    int COD_CRED = 0;
    base::Currency VL_CRED_APU, VL_CRED_EXT_APU, VL_TOT_CRED_APU, VL_CRED_DESC_PA_ANT, VL_CRED_PER_PA_ANT,
        VL_CRED_DCOMP_PA_ANT, SD_CRED_DISP_EFD, VL_CRED_DESC_EFD, VL_CRED_PER_EFD, VL_CRED_DCOMP_EFD, VL_CRED_TRANS,
        VL_CRED_OUT, SLD_CRED_FIM;
};

struct TRegistro1102 {
    TValorOpcional VL_CRED_PIS_TRIB_MI, VL_CRED_PIS_NT_MI, VL_CRED_PIS_EXP;
};

struct TRegistro1502 {
    TValorOpcional VL_CRED_COFINS_TRIB_MI, VL_CRED_COFINS_NT_MI, VL_CRED_COFINS_EXP;
};

// The fields a credit document (1101, 1501) shares around its contribution.
struct TRegistroDocumentoCredito {
    QString COD_PART, COD_ITEM, COD_MOD, SER, SUB_SER;
    int NUM_DOC = 0;
    QDate DT_OPER;
    QString CHV_NFE;
    base::Currency VL_OPER;
    int CFOP = 0;
    QString NAT_BC_CRED;
    int IND_ORIG_CRED = 0;
    QString COD_CTA, COD_CCUS, DESC_COMPL;
    int PER_ESCRIT = 0;
    QString CNPJ;
};

struct TRegistro1101 : TRegistroDocumentoCredito {
    int CST_PIS = 0;
    base::Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    // Created with the document, written only for the credit situations that need it.
    std::unique_ptr<TRegistro1102> Registro1102 = std::make_unique<TRegistro1102>();
};

struct TRegistro1501 : TRegistroDocumentoCredito {
    int CST_COFINS = 0;
    base::Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    std::unique_ptr<TRegistro1502> Registro1502 = std::make_unique<TRegistro1502>();
};

struct TRegistro1100 : TRegistroCreditoPeriodo {
    TRegistroList<TRegistro1101> Registro1101;
};

struct TRegistro1500 : TRegistroCreditoPeriodo {
    TRegistroList<TRegistro1501> Registro1501;
};

struct TRegistro1210 {
    QString CNPJ;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    QString COD_PART;
    QDate DT_OPER;
    base::Currency VL_OPER, VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA, DESC_COMPL;
};

struct TRegistro1610 {
    QString CNPJ;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    QString COD_PART;
    QDate DT_OPER;
    base::Currency VL_OPER, VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA, DESC_COMPL;
};

// A credit used against a contribution of an earlier period (1220, 1620).
struct TRegistroCreditoUtilizado {
    int PER_APU_CRED = 0, ORIG_CRED = 0, COD_CRED = 0;
    base::Currency VL_CRED;
};
struct TRegistro1220 : TRegistroCreditoUtilizado {};
struct TRegistro1620 : TRegistroCreditoUtilizado {};

// A contribution of an earlier period paid now (1200, 1600); the credit deducted from it is the
// field each register names after its own contribution.
struct TRegistroContribuicaoAnterior {
    int PER_APUR_ANT = 0;
    QString NAT_CONT_REC;
    base::Currency VL_CONT_APUR, VL_CONT_DEV, VL_OUT_DED, VL_CONT_EXT, VL_MUL, VL_JUR;
    QDate DT_RECOL;
};

struct TRegistro1200 : TRegistroContribuicaoAnterior {
    base::Currency VL_CRED_PIS_DESC;
    TRegistroList<TRegistro1210> Registro1210;
    TRegistroList<TRegistro1220> Registro1220;
};

struct TRegistro1600 : TRegistroContribuicaoAnterior {
    base::Currency VL_CRED_COFINS_DESC;
    TRegistroList<TRegistro1610> Registro1610;
    TRegistroList<TRegistro1620> Registro1620;
};

// Withholdings at source (1300 for PIS/Pasep, 1700 for COFINS).
struct TRegistroRetencao {
    int IND_NAT_RET = 0, PR_REC_RET = 0;
    base::Currency VL_RET_APU, VL_RET_DED, VL_RET_PER, VL_RET_DCOMP, SLD_RET;
};
struct TRegistro1300 : TRegistroRetencao {};
struct TRegistro1700 : TRegistroRetencao {};

struct TRegistro1809 : TRegistroProcesso {};

struct TRegistro1800 {
    QString INC_IMOB;
    base::Currency REC_RECEB_RET, REC_FIN_RET, BC_RET, ALIQ_RET, VL_REC_UNI;
    QDate DT_REC_UNI;
    QString COD_REC;
    TRegistroList<TRegistro1809> Registro1809;
};

struct TRegistro1900 {
    QString CNPJ, COD_MOD, SER, SUB_SER;
    TDAZuCodSitF COD_SIT = csffRegular;
    base::Currency VL_TOT_REC;
    int QUANT_DOC = 0;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    int CFOP = 0;
    QString INF_COMPL, COD_CTA;
};

struct TRegistro1001 : TOpenBlocos {
    TRegistroList<TRegistro1010> Registro1010;
    TRegistroList<TRegistro1020> Registro1020;
    TRegistroList<TRegistro1050> Registro1050;
    TRegistroList<TRegistro1100> Registro1100;
    TRegistroList<TRegistro1200> Registro1200;
    TRegistroList<TRegistro1300> Registro1300;
    TRegistroList<TRegistro1500> Registro1500;
    TRegistroList<TRegistro1600> Registro1600;
    TRegistroList<TRegistro1700> Registro1700;
    TRegistroList<TRegistro1800> Registro1800;
    TRegistroList<TRegistro1900> Registro1900;
};

} // namespace spedpiscofins
