// The registers of block C of the EFD ICMS/IPI file after the goods documents: consumer sales notes
// and fiscal printers (C300 to C495), utility bills and their consolidations (C500 to C791) and the
// CF-e of SAT equipment (C800 to C897), under the opening register that owns every group.
#pragma once

#include "sped/icms-ipi/Bloco_CRegistros.h"

namespace spedfiscal {

// Money, rates, unit values and conversion quantities are exact four-decimal amounts; item
// quantities are reals; an optional number (TValorOpcional, empty while unassigned) gives an empty field.

// Restitution or complement of ICMS withheld by substitution for one item: C330 under a consumer
// note summary item; C380, C430 and C480 carry the item's CST and CFOP as well.
struct TRegistroC330 {
    QString COD_MOT_REST_COMPL;
    base::Currency QUANT_CONV;
    QString UNID;
    base::Currency VL_UNIT_CONV, VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
        VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV;
    TValorOpcional VL_UNIT_ICMS_ST_CONV_REST, VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

struct TRegistroC380 : TRegistroC330 {
    QString CST_ICMS, CFOP;
};
struct TRegistroC430 : TRegistroC380 {};
struct TRegistroC480 : TRegistroC380 {};

// Consumer sales notes (model 02): the daily summary C300 and the single note C350.

struct TRegistroC310 {
    QString NUM_DOC_CANC;
};

struct TRegistroC321 {
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    TRegistroList<TRegistroC330> RegistroC330;
};

struct TRegistroC320 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;
    TRegistroList<TRegistroC321> RegistroC321;
};

struct TRegistroC300 {
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroList<TRegistroC310> RegistroC310;
    TRegistroList<TRegistroC320> RegistroC320;
};

struct TRegistroC370 {
    QString NUM_ITEM, COD_ITEM;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    TRegistroList<TRegistroC380> RegistroC380;
};

struct TRegistroC390 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;
};

struct TRegistroC350 {
    QString SER, SUB_SER, NUM_DOC;
    QDate DT_DOC;
    QString CNPJ_CPF;
    base::Currency VL_MERC, VL_DOC, VL_DESC, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroList<TRegistroC370> RegistroC370;
    TRegistroList<TRegistroC390> RegistroC390;
};

// Fiscal printers (ECF): the equipment C400, its reductions Z and what they summarise.

struct TRegistroC410 {
    base::Currency VL_PIS, VL_COFINS;
};

struct TRegistroC425 {
    QString COD_ITEM;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_PIS, VL_COFINS;
    TRegistroList<TRegistroC430> RegistroC430;
};

struct TRegistroC420 {
    QString COD_TOT_PAR;
    base::Currency VLR_ACUM_TOT;
    int NR_TOT = 0;
    QString DESCR_NR_TOT;
    TRegistroList<TRegistroC425> RegistroC425;
};

struct TRegistroC465 {
    QString CHV_CFE, NUM_CCF;
};

struct TRegistroC470 {
    QString COD_ITEM;
    double QTD = 0, QTD_CANC = 0;
    QString UNID;
    base::Currency VL_ITEM;
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_PIS, VL_COFINS;
    TRegistroList<TRegistroC480> RegistroC480;
};

struct TRegistroC460 {
    QString COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString NUM_DOC;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_PIS, VL_COFINS;
    QString CPF_CNPJ, NOM_ADQ;
    TRegistroList<TRegistroC465> RegistroC465;
    TRegistroList<TRegistroC470> RegistroC470;
};

struct TRegistroC490 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};

struct TRegistroC405 {
    QDate DT_DOC;
    int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
    base::Currency GT_FIN, VL_BRT;
    TRegistroList<TRegistroC410> RegistroC410;
    TRegistroList<TRegistroC420> RegistroC420;
    TRegistroList<TRegistroC460> RegistroC460;
    TRegistroList<TRegistroC490> RegistroC490;
};

struct TRegistroC400 {
    QString COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
    TRegistroList<TRegistroC405> RegistroC405;
};

// Searched by the equipment's serial number (ECF_FAB), letter case counting.
using TRegistroC400List = TRegistroListChave<TRegistroC400, &TRegistroC400::ECF_FAB>;

struct TRegistroC495 {
    base::Currency ALIQ_ICMS;
    QString COD_ITEM;
    double QTD = 0, QTD_CANC = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC, VL_CANC, VL_ACMO, VL_BC_ICMS, VL_ICMS, VL_ISEN, VL_NT, VL_ICMS_ST;
};

// Utility bills: the bill C500 (electricity, gas, water; model 66 the electronic energy bill),
// the daily consolidation C600 and the consolidation of single-copy bills C700.

struct TRegistroC510 {
    QString NUM_ITEM, COD_ITEM, COD_CLASS;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    TDAZuIndRec IND_REC = trPropria;
    QString COD_PART;
    base::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC591 {
    base::Currency VL_FCP_OP, VL_FCP_ST;
};

struct TRegistroC590 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC;
    QString COD_OBS;
    TRegistroList<TRegistroC591> RegistroC591;
};

struct TRegistroC597 {
    QString COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};

struct TRegistroC595 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroC597> RegistroC597;
};

struct TRegistroC500 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, SUB, COD_CONS, NUM_DOC;
    QDate DT_DOC, DT_E_S;
    base::Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST,
        VL_ICMS_ST;
    QString COD_INF;
    base::Currency VL_PIS, VL_COFINS;
    TDAZuTpLigacao TP_LIGACAO = tlNenhum;
    TDAZuGrupoTensao COD_GRUPO_TENSAO = gtNenhum;
    // Layout 014 on.
    QString CHV_DOCe;
    TDAZuFinalidadeEmissaoDocumentoEletronico FIN_DOCe = fedcNaoDefinida;
    QString CHV_DOCe_REF;
    TDAZuIndicadorDestinatarioAcessante IND_DEST = iedaContribuinteICMS;
    QString COD_MUN_DEST, COD_CTA;
    // Layout 016 on; the line writes ENER_INJET before OUTRAS_DED.
    QString COD_MOD_DOC_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF;
    TValorOpcional OUTRAS_DED, ENER_INJET;

    TRegistroList<TRegistroC510> RegistroC510;
    TRegistroList<TRegistroC590> RegistroC590;
    TRegistroList<TRegistroC595> RegistroC595;
};

struct TRegistroC601 {
    QString NUM_DOC_CANC;
};

struct TRegistroC610 {
    QString COD_CLASS, COD_ITEM;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC690 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC, VL_BC_ICMS_ST, VL_ICMS_ST;
    QString COD_OBS;
};

struct TRegistroC600 {
    QString COD_MOD, COD_MUN, SER, SUB, COD_CONS;
    int QTD_CONS = 0, QTD_CANC = 0;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_DESC;
    int CONS = 0;
    base::Currency VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_PIS,
        VL_COFINS;
    TRegistroList<TRegistroC601> RegistroC601;
    TRegistroList<TRegistroC610> RegistroC610;
    TRegistroList<TRegistroC690> RegistroC690;
};

struct TRegistroC791 {
    QString UF;
    base::Currency VL_BC_ICMS_ST, VL_ICMS_ST;
};

struct TRegistroC790 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC;
    QString COD_OBS;
    TRegistroList<TRegistroC791> RegistroC791;
};

struct TRegistroC700 {
    QString COD_MOD, SER;
    int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString NOM_MEST, CHV_COD_DIG;
    TRegistroList<TRegistroC790> RegistroC790;
};

// CF-e of SAT equipment (model 59): the coupon C800 and the equipment day C860.

// Restitution or complement of ICMS-ST for a coupon item (C815) or an equipment-day item (C880).
// It exists with its item and reaches the file only when something in it is filled.
struct TRegistroC815 {
    QString COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0;
    TValorOpcional VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
        VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
        VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};
struct TRegistroC880 : TRegistroC815 {};

struct TRegistroC810 {
    QString NUM_ITEM, COD_ITEM;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM;
    QString CST_ICMS, CFOP;
    TRegistroC815 RegistroC815;
};

struct TRegistroC850 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};

// Adjustment linked to an observation: C857 under a coupon's C855, C897 under an equipment day's C895.
struct TRegistroC857 {
    base::Currency ALIQ_ICMS;
    QString COD_AJ, COD_ITEM, DESCR_COMPL_AJ;
    base::Currency VL_BC_ICMS, VL_ICMS, VL_OUTROS;
};
struct TRegistroC897 : TRegistroC857 {};

struct TRegistroC855 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroC857> RegistroC857;
};

struct TRegistroC895 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroC897> RegistroC897;
};

struct TRegistroC800 {
    QString COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString NUM_CFE;
    QDate DT_DOC;
    base::Currency VL_CFE;
    TValorOpcional VL_PIS, VL_COFINS;
    QString CNPJ_CPF, NR_SAT, CHV_CFE;
    base::Currency VL_DESC, VL_MERC, VL_OUT_DA, VL_ICMS;
    TValorOpcional VL_PIS_ST, VL_COFINS_ST;
    TRegistroList<TRegistroC810> RegistroC810;
    TRegistroList<TRegistroC850> RegistroC850;
    TRegistroList<TRegistroC855> RegistroC855;
};

struct TRegistroC870 {
    QString COD_ITEM;
    double QTD = 0;
    QString UNID, CST_ICMS, CFOP;
    TRegistroC880 RegistroC880;
};

struct TRegistroC890 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};

struct TRegistroC860 {
    QString COD_MOD, NR_SAT;
    QDate DT_DOC;
    QString DOC_INI, DOC_FIN;
    TRegistroList<TRegistroC870> RegistroC870;
    TRegistroList<TRegistroC890> RegistroC890;
    TRegistroList<TRegistroC895> RegistroC895;
};

// The opening of block C owns every group, in the order the block writes them.
struct TRegistroC001 : TOpenBlocos {
    TRegistroList<TRegistroC100> RegistroC100;
    TRegistroList<TRegistroC300> RegistroC300;
    TRegistroList<TRegistroC350> RegistroC350;
    TRegistroC400List RegistroC400;
    TRegistroList<TRegistroC495> RegistroC495;
    TRegistroList<TRegistroC500> RegistroC500;
    TRegistroList<TRegistroC600> RegistroC600;
    TRegistroList<TRegistroC700> RegistroC700;
    TRegistroList<TRegistroC800> RegistroC800;
    TRegistroList<TRegistroC860> RegistroC860;
};

} // namespace spedfiscal
