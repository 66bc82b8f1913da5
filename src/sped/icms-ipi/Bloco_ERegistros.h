// The registers of block E of the EFD ICMS/IPI file: the assessments of ICMS on own operations
// (E100 to E116), of ICMS-ST (E200 to E250), of DIFAL/FCP (E300 to E316) and of IPI (E500 to E531).
#pragma once

#include "platform/base/Currency.h"
#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Money is the exact four-decimal amount.
using base::Currency;

struct TRegistroE112 {
    QString NUM_DA, NUM_PROC;
    TDAZuOrigemProcesso IND_PROC = opNenhum;
    QString PROC, TXT_COMPL;
};

struct TRegistroE113 {
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};

struct TRegistroE111 {
    QString COD_AJ_APUR, DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroList<TRegistroE112> RegistroE112;
    TRegistroList<TRegistroE113> RegistroE113;
};

struct TRegistroE115 {
    QString COD_INF_ADIC;
    Currency VL_INF_ADIC;
    QString DESCR_COMPL_AJ;
};

// The obligations to pay of E116, E250 and E316 share their fields.
struct TObrigacaoRecolher {
    QString COD_OR;
    Currency VL_OR;
    QDate DT_VCTO;
    QString COD_REC, NUM_PROC;
    TDAZuOrigemProcesso IND_PROC = opNenhum;
    QString PROC, TXT_COMPL, MES_REF;
};

struct TRegistroE116 : TObrigacaoRecolher {};

struct TRegistroE110 {
    Currency VL_TOT_DEBITOS, VL_AJ_DEBITOS, VL_TOT_AJ_DEBITOS, VL_ESTORNOS_CRED, VL_TOT_CREDITOS, VL_AJ_CREDITOS,
        VL_TOT_AJ_CREDITOS, VL_ESTORNOS_DEB, VL_SLD_CREDOR_ANT, VL_SLD_APURADO, VL_TOT_DED, VL_ICMS_RECOLHER,
        VL_SLD_CREDOR_TRANSPORTAR, DEB_ESP;
    TRegistroList<TRegistroE111> RegistroE111;
    TRegistroList<TRegistroE115> RegistroE115;
    TRegistroList<TRegistroE116> RegistroE116;
};

struct TRegistroE100 {
    QDate DT_INI, DT_FIN;
    // The single assessment of the period, there from the moment the period is created.
    TRegistroE110 RegistroE110;
};

// The information on an adjustment of E230 and E312 (the process origin written as a number).
struct TInfoAjuste {
    QString NUM_DA, NUM_PROC;
    TDAZuOrigemProcesso IND_PROC = opNenhum;
    QString PROC, TXT_COMPL;
};

struct TRegistroE230 : TInfoAjuste {};

struct TRegistroE240 {
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};

struct TRegistroE220 {
    QString COD_AJ_APUR, DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroList<TRegistroE230> RegistroE230;
    TRegistroList<TRegistroE240> RegistroE240;
};

struct TRegistroE250 : TObrigacaoRecolher {};

struct TRegistroE210 {
    TDAZuMovimentoST IND_MOV_ST = mstSemOperacaoST;
    Currency VL_SLD_CRED_ANT_ST, VL_DEVOL_ST, VL_RESSARC_ST, VL_OUT_CRED_ST, VL_AJ_CREDITOS_ST, VL_RETENCAO_ST,
        VL_OUT_DEB_ST, VL_AJ_DEBITOS_ST, VL_SLD_DEV_ANT_ST, VL_DEDUCOES_ST, VL_ICMS_RECOL_ST,
        VL_SLD_CRED_ST_TRANSPORTAR, DEB_ESP_ST;
    TRegistroList<TRegistroE220> RegistroE220;
    TRegistroList<TRegistroE250> RegistroE250;
};

struct TRegistroE200 {
    QString UF;
    QDate DT_INI, DT_FIN;
    TRegistroList<TRegistroE210> RegistroE210;
};

struct TRegistroE312 : TInfoAjuste {};

struct TRegistroE313 {
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC, CHV_DOCe;
    QDate DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
};

struct TRegistroE311 {
    QString COD_AJ_APUR, DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroList<TRegistroE312> RegistroE312;
    TRegistroList<TRegistroE313> RegistroE313;
};

struct TRegistroE316 : TObrigacaoRecolher {};

struct TRegistroE310 {
    TDAZuMovimentoDIFAL IND_MOV_DIFAL = mDifalSemOperacaoICMS;
    Currency VL_SLD_CRED_ANT_DIF, VL_TOT_DEBITOS_DIFAL, VL_OUT_DEB_DIFAL, VL_TOT_CREDITOS_DIFAL, VL_OUT_CRED_DIFAL,
        VL_SLD_DEV_ANT_DIFAL, VL_DEDUCOES_DIFAL, DEB_ESP_DIFAL, VL_RECOL_DIFAL, VL_SLD_CRED_TRANSPORTAR_DIFAL,
        VL_SLD_CRED_ANT_FCP, VL_TOT_DEB_FCP, VL_OUT_DEB_FCP, VL_TOT_CRED_FCP, VL_OUT_CRED_FCP, VL_SLD_DEV_ANT_FCP,
        VL_DEDUCOES_FCP, VL_RECOL_FCP, VL_SLD_CRED_TRANSPORTAR_FCP, DEB_ESP_FCP, VL_RECOL, VL_SLD_CRED_TRANSPORTAR;
    TRegistroList<TRegistroE311> RegistroE311;
    TRegistroList<TRegistroE316> RegistroE316;
};

struct TRegistroE300 {
    QString UF;
    QDate DT_INI, DT_FIN;
    TRegistroList<TRegistroE310> RegistroE310;
};

struct TRegistroE510 {
    QString CFOP, CST_IPI;
    Currency VL_CONT_IPI, VL_BC_IPI, VL_IPI;
};

struct TRegistroE531 {
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_NFE;
};

struct TRegistroE530 {
    TDAZuTipoAjuste IND_AJ = ajDebito;
    Currency VL_AJ;
    QString COD_AJ;
    TDAZuOrigemDocto IND_DOC = odPorcessoJudicial;
    QString NUM_DOC, DESCR_AJ;
    TRegistroList<TRegistroE531> RegistroE531;
};

struct TRegistroE520 {
    Currency VL_SD_ANT_IPI, VL_DEB_IPI, VL_CRED_IPI, VL_OD_IPI, VL_OC_IPI, VL_SC_IPI, VL_SD_IPI;
    TRegistroList<TRegistroE530> RegistroE530;
};

struct TRegistroE500 {
    TDAZuApuracaoIPI IND_APUR = iaMensal;
    QDate DT_INI, DT_FIN;
    TRegistroList<TRegistroE510> RegistroE510;
    TRegistroList<TRegistroE520> RegistroE520;
};

struct TRegistroE001 : TOpenBlocos {
    TRegistroList<TRegistroE100> RegistroE100;
    TRegistroList<TRegistroE200> RegistroE200;
    TRegistroList<TRegistroE300> RegistroE300;
    TRegistroList<TRegistroE500> RegistroE500;
};

} // namespace spedfiscal
