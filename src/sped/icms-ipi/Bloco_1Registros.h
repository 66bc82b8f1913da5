// The registers of block 1 of the EFD ICMS/IPI file: the other information of the period, from
// the presence flags (1010) to the supplementary registers of Pernambuco (1960 to 1980).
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

// Money and the mill's quantities are exact four-decimal amounts; the other quantities are reals.
using base::Currency;

// Each flag "S" or "N", as the caller sets it.
struct TRegistro1010 {
    // The strings start empty and no default of "N" is given, so a flag the caller forgets stays
    // empty instead of becoming a "no".
    QString IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, IND_CART, IND_FORM, IND_AER;
    QString IND_GIAF1, IND_GIAF3, IND_GIAF4;       // layout 013 on
    QString IND_REST_RESSARC_COMPL_ICMS;          // layout 014 on
};

// Lowest level of 1100, 1105 and 1110. Children are declared before their parents in this header,
// because the parent's list has to name the child's type.
struct TRegistro1110 {
    QString COD_PART, COD_MOD, SER, NUM_DOC;
    QDate DT_DOC;
    QString CHV_NFE, NR_MEMO;
    // The real needs its explicit zero, as a plain double would start with an indeterminate value;
    // strings and dates start null through their own constructors.
    double QTD = 0;
    QString UNID;
};

struct TRegistro1105 {
    QString COD_MOD, SERIE, NUM_DOC, CHV_NFE;
    QDate DT_DOC;
    QString COD_ITEM;
    TRegistroList<TRegistro1110> Registro1110;
};

struct TRegistro1100 {
    // The enum fields start at a real code, not at a "not set" value. A caller who forgets one
    // gets an export declaration, a direct export or an air waybill, with nothing to show that it
    // was never chosen.
    TDAZuTipoDocto IND_DOC = docDeclaracaoExportacao;
    QString NRO_DE;
    QDate DT_DE;
    TDAZuExportacao NAT_EXP = exDireta;
    QString NRO_RE;
    QDate DT_RE;
    QString CHC_EMB;
    QDate DT_CHC, DT_AVB;
    TDAZuConhecEmbarque TP_CHC = ceAWB;
    QString PAIS;
    TRegistroList<TRegistro1105> Registro1105;
};

struct TRegistro1210 {
    QString TIPO_UTIL, NR_DOC;
    Currency VL_CRED_UTIL;
    QString CHV_DOCe;
};

struct TRegistro1200 {
    QString COD_AJ_APUR;
    // The closing balance is stored like the other amounts. Nothing in the structure derives it
    // from the opening balance and the movements, nor CRED_UTIL from the 1210 list.
    Currency SLD_CRED, CRED_APR, CRED_RECEB, CRED_UTIL, SLD_CRED_FIM;
    TRegistroList<TRegistro1210> Registro1210;
};

// Repeats the five amounts of the 1250, here with the suffix _MOT, for one reason code. The
// parent's amounts are separate fields and do not follow changes made here.
struct TRegistro1255 {
    QString COD_MOT_REST_COMPL;
    Currency VL_CREDITO_ICMS_OP_MOT, VL_ICMS_ST_REST_MOT, VL_FCP_ST_REST_MOT, VL_ICMS_ST_COMPL_MOT,
        VL_FCP_ST_COMPL_MOT;
};

struct TRegistro1250 {
    Currency VL_CREDITO_ICMS_OP, VL_ICMS_ST_REST, VL_FCP_ST_REST, VL_ICMS_ST_COMPL, VL_FCP_ST_COMPL;
    TRegistroList<TRegistro1255> Registro1255;
};

// The eight volumes of the fuel movement, of the day (1300) and of a tank (1310).
struct TMovimentoCombustivel {
    // As a common base, these fields let a day and a tank be handled through the same reference. A
    // volume added here appears in both 1300 and 1310.
    double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0, VAL_AJ_PERDA = 0,
           VAL_AJ_GANHO = 0, FECH_FISICO = 0;
};

struct TRegistro1320 {
    QString NUM_BICO, NR_INTERV, MOT_INTERV, NOM_INTERV, CNPJ_INTERV, CPF_INTERV;
    double VAL_FECHA = 0, VAL_ABERT = 0, VOL_AFERI = 0, VOL_VENDAS = 0;
};

// Adds the tank's number and its nozzles to the inherited volumes. The day's register does the
// same one level up, which gives the chain 1300, 1310, 1320.
struct TRegistro1310 : TMovimentoCombustivel {
    QString NUM_TANQUE;
    TRegistroList<TRegistro1320> Registro1320;
};

struct TRegistro1300 : TMovimentoCombustivel {
    QString COD_ITEM;
    QDate DT_FECH;
    TRegistroList<TRegistro1310> Registro1310;
};

struct TRegistro1360 {
    QString NUM_LACRE;
    QDate DT_APLICACAO;
};

// Ties nozzle, product and tank by their codes alone. There is no pointer to the 1310 or 1320
// registers, so a code changed there has to be changed here too.
struct TRegistro1370 {
    QString NUM_BICO, COD_ITEM, NUM_TANQUE;
};

struct TRegistro1350 {
    QString SERIE, FABRICANTE, MODELO;
    TDAZuMedicao TIPO_MEDICAO = medAnalogico;
    // Two sibling lists, independent of each other: a seal belongs to the pump and not to one of
    // its nozzles.
    TRegistroList<TRegistro1360> Registro1360;
    TRegistroList<TRegistro1370> Registro1370;
};

struct TRegistro1391 {
    QDate DT_REGISTRO;
    // Currency keeps these quantities exact to four decimals. The residue quantities further down
    // are reals, so the two groups should not be mixed in sums expected to match to the last
    // digit.
    Currency QTD_MOID, ESTQ_INI, QTD_PRODUZ, ENT_ANID_HID, OUTR_ENTR, PERDA, CONS, SAI_ANI_HID, SAIDAS, ESTQ_FIN,
        ESTQ_INI_MEL, PROD_DIA_MEL, UTIL_MEL, PROD_ALC_MEL;
    QString OBS;
    QString COD_ITEM;               // layout 014 on
    int TP_RESIDUO = 0;             // layout 014 on
    double QTD_RESIDUO = 0;         // layout 014 on
    double QTD_RESIDUO_DDG = 0, QTD_RESIDUO_WDG = 0, QTD_RESIDUO_CANA = 0; // layout 018 on
};

struct TRegistro1390 {
    QString COD_PROD;
    TRegistroList<TRegistro1391> Registro1391;
};

struct TRegistro1400 {
    QString COD_ITEM_IPM, COD_ITEM, MUN;
    Currency VALOR;
};

// Rates are Currency as well, so a rate holds at most four decimals. IND_REC starts at trPropria,
// and COD_PART is free text beside it: the structure does not require one when the other changes.
struct TRegistro1510 {
    QString NUM_ITEM, COD_ITEM, COD_CLASS;
    double QTD = 0;
    QString UNID;
    Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    TDAZuIndRec IND_REC = trPropria;
    QString COD_PART;
    Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistro1500 {
    QString IND_OPER, IND_EMIT, COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, SUB;
    TDAZuClasseConsumo COD_CONS = ccComercial;
    QString NUM_DOC;
    QDate DT_DOC, DT_E_S;
    Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST;
    QString COD_INF;
    Currency VL_PIS, VL_COFINS;
    // With tlNenhum, write1500 leaves the connection field empty, so a caller who does not report
    // a connection needs to set nothing.
    TDAZuTpLigacao TP_LIGACAO = tlNenhum;
    TDAZuGrupoTensao COD_GRUPO_TENSAO = gtNenhum;
    TRegistroList<TRegistro1510> Registro1510;
};

struct TRegistro1600 {
    QString COD_PART;
    Currency TOT_CREDITO, TOT_DEBITO;
};

struct TRegistro1601 {
    QString COD_PART_IP, COD_PART_IT;
    Currency TOT_VS, TOT_ISS, TOT_OUTROS;
};

// The ends of the range are text, which keeps leading zeros. It also lets in anything else, hence
// the digit check that write1700 makes on both.
struct TRegistro1710 {
    QString NUM_DOC_INI, NUM_DOC_FIN;
};

struct TRegistro1700 {
    TDAZuDispositivo COD_DISP = cdaFormSeguranca;
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, NUM_AUT;
    TRegistroList<TRegistro1710> Registro1710;
};

// A zero in these amounts is written as an empty field, so the file cannot tell an amount of zero
// from one that was never set.
struct TRegistro1800 {
    Currency VL_CARGA, VL_PASS, VL_FAT, IND_RAT, VL_ICMS_ANT, VL_BC_ICMS, VL_ICMS_APUR, VL_BC_ICMS_APUR, VL_DIF;
};

struct TRegistro1922 {
    QString NUM_DA, NUM_PROC, IND_PROC, PROC, TXT_COMPL;
};

struct TRegistro1923 {
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString COD_ITEM;
    Currency VL_AJ_ITEM;
    QString CHV_DOCe;
};

// With two 1922 and two 1923 registers, the lines come out as 1922, 1922, 1923, 1923: the two
// lists keep no order between them.
struct TRegistro1921 {
    QString COD_AJ_APUR, DESCR_COMPL_AJ;
    Currency VL_AJ_APUR;
    TRegistroList<TRegistro1922> Registro1922;
    TRegistroList<TRegistro1923> Registro1923;
};

struct TRegistro1925 {
    QString COD_INF_ADIC;
    Currency VL_INF_ADIC;
    QString DESCR_COMPL_AJ;
};

struct TRegistro1926 {
    QString COD_OR;
    Currency VL_OR;
    QDate DT_VCTO;
    QString COD_REC, NUM_PROC, IND_PROC, PROC, TXT_COMPL, MES_REF;
};

// The three lists are written in the order in which they stand here, each 1921 together with its
// own children.
struct TRegistro1920 {
    Currency VL_TOT_TRANSF_DEBITOS_OA, VL_TOT_AJ_DEBITOS_OA, VL_ESTORNOS_CRED_OA, VL_TOT_TRANSF_CREDITOS_OA,
        VL_TOT_AJ_CREDITOS_OA, VL_ESTORNOS_DEB_OA, VL_SLD_CREDOR_ANT_OA, VL_SLD_APURADO_OA, VL_TOT_DED,
        VL_ICMS_RECOLHER_OA, VL_SLD_CREDOR_TRANSP_OA, DEB_ESP_OA;
    TRegistroList<TRegistro1921> Registro1921;
    TRegistroList<TRegistro1925> Registro1925;
    TRegistroList<TRegistro1926> Registro1926;
};

// One 1900 may hold several periods, each with its own assessments; nothing here checks that the
// dates do not overlap.
struct TRegistro1910 {
    QDate DT_INI, DT_FIN;
    TRegistroList<TRegistro1920> Registro1920;
};

struct TRegistro1900 {
    QString IND_APUR_ICMS, DESCR_COMPL_OUT_APUR;
    TRegistroList<TRegistro1910> Registro1910;
};

struct TRegistro1960 {
    QString IND_AP;
    Currency G1_01, G1_02, G1_03, G1_04, G1_05, G1_06, G1_07, G1_08, G1_09, G1_10, G1_11;
};

struct TRegistro1975 {
    Currency ALIQ_IMP_BASE, G3_10, G3_11, G3_12;
};

// Has no G3_10 to G3_12: those belong to the 1975, which repeats them for each ALIQ_IMP_BASE.
struct TRegistro1970 {
    QString IND_AP;
    Currency G3_01, G3_02, G3_03, G3_04, G3_05, G3_06, G3_07, G3_T, G3_08, G3_09;
    TRegistroList<TRegistro1975> Registro1975;
};

struct TRegistro1980 {
    QString IND_AP;
    Currency G4_01, G4_02, G4_03, G4_04, G4_05, G4_06, G4_07, G4_08, G4_09, G4_10, G4_11, G4_12;
};

// Root of the tree, and owner of the top-level registers only; deeper ones are reached through
// their parents. The base holds the opening indicator, IND_MOV.
struct TRegistro1001 : TOpenBlocos {
    TRegistroList<TRegistro1010> Registro1010;
    TRegistroList<TRegistro1100> Registro1100;
    TRegistroList<TRegistro1200> Registro1200;
    TRegistroList<TRegistro1250> Registro1250;
    TRegistroList<TRegistro1300> Registro1300;
    TRegistroList<TRegistro1350> Registro1350;
    TRegistroList<TRegistro1390> Registro1390;
    TRegistroList<TRegistro1400> Registro1400;
    TRegistroList<TRegistro1500> Registro1500;
    TRegistroList<TRegistro1600> Registro1600;
    TRegistroList<TRegistro1601> Registro1601;
    TRegistroList<TRegistro1700> Registro1700;
    TRegistroList<TRegistro1800> Registro1800;
    TRegistroList<TRegistro1900> Registro1900;
    TRegistroList<TRegistro1960> Registro1960;
    TRegistroList<TRegistro1970> Registro1970;
    TRegistroList<TRegistro1980> Registro1980;
};

} // namespace spedfiscal
