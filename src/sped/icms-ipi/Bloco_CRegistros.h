// The registers of block C of the EFD ICMS/IPI file: the goods documents (C100) with their
// document details (C101 to C165), items (C170 to C181) and totals and adjustments (C185 to C197).
#pragma once

#include "platform/base/Currency.h"
#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Money is the exact four-decimal amount; quantities and unit values are reals; an optional number
// (TValorOpcional, empty while unassigned) gives an empty field.

// The document details: what completes one C100 at document level.

struct TRegistroC101 {
    base::Currency VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};

// Enumerations in these registers carry a start value because a plain enum member has none of its
// own: without it, a field the caller never sets would hold an indeterminate value.
struct TRegistroC105 {
    TDAZuIndTipoOperacaoST OPER = toCombustiveisLubrificantes;
    QString UF;
};

// C111 to C116 hang on a C110 and not on the C100, so the document reaches them only through its
// C110 list.
struct TRegistroC111 {
    QString NUM_PROC;
    TDAZuOrigemProcesso IND_PROC = opSefaz;
};

struct TRegistroC112 {
    TDAZuDoctoArrecada COD_DA = daEstadualArrecadacao;
    QString UF, NUM_DA, COD_AUT;
    base::Currency VL_DA;
    QDate DT_VCTO, DT_PGTO;
};

// Starts as an incoming document of own issue; a referenced document of another kind has to set
// both indicators, not just one of them.
struct TRegistroC113 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString CHV_DOCe; // layout 011 on
};

struct TRegistroC114 {
    QString COD_MOD, ECF_FAB, ECF_CX, NUM_DOC;
    QDate DT_DOC;
};

struct TRegistroC115 {
    TDAZuTipoTransporte IND_CARGA = ttRodoviario;
    QString CNPJ_COL, IE_COL, CPF_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, CPF_ENTG, COD_MUN_ENTG;
};

struct TRegistroC116 {
    QString COD_MOD, NR_SAT, CHV_CFE, NUM_CFE;
    QDate DT_DOC;
};

// The six lists are members by value, so the children live and die with their C110. The child
// types are declared above it because the lists need their names.
struct TRegistroC110 {
    QString COD_INF, TXT_COMPL;
    TRegistroList<TRegistroC111> RegistroC111;
    TRegistroList<TRegistroC112> RegistroC112;
    TRegistroList<TRegistroC113> RegistroC113;
    TRegistroList<TRegistroC114> RegistroC114;
    TRegistroList<TRegistroC115> RegistroC115;
    TRegistroList<TRegistroC116> RegistroC116;
};

struct TRegistroC120 {
    TDAZuDoctoImporta COD_DOC_IMP = diImportacao;
    QString NUM_DOC__IMP;
    base::Currency PIS_IMP, COFINS_IMP;
    QString NUM_ACDRAW;
};

struct TRegistroC130 {
    base::Currency VL_SERV_NT, VL_BC_ISSQN, VL_ISSQN, VL_BC_IRRF, VL_IRRF, VL_BC_PREV, VL_PREV;
};

struct TRegistroC141 {
    QString NUM_PARC;
    QDate DT_VCTO;
    base::Currency VL_PARC;
};

// QTD_PARC is a field of its own and is not counted from RegistroC141: adding three instalments
// leaves it at 0 until the caller sets it.
struct TRegistroC140 {
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    TDAZuTipoTitulo IND_TIT = tcDuplicata;
    QString DESC_TIT, NUM_TIT;
    int QTD_PARC = 0;
    base::Currency VL_TIT;
    TRegistroList<TRegistroC141> RegistroC141;
};

// The weights are base::Currency although quantities elsewhere are reals, so they hold at most
// four decimals: 1.23456 does not fit exactly.
struct TRegistroC160 {
    QString COD_PART, VEIC_ID;
    int QTD_VOL = 0;
    base::Currency PESO_BRT, PESO_LIQ;
    QString UF_ID;
};

// HORA and TEMPER are text, so whoever fills the register also chooses their format.
struct TRegistroC165 {
    QString COD_PART, VEIC_ID, COD_AUT, NR_PASSE, HORA, TEMPER;
    int QTD_VOL = 0;
    base::Currency PESO_BRT, PESO_LIQ;
    QString NOM_MOT, CPF, UF_ID;
};

// The items and what completes them.

struct TRegistroC171 {
    QString NUM_TANQUE;
    // A real written with three decimals: 12.5 goes out as twelve and 500 thousandths.
    double QTDE = 0;
};

struct TRegistroC172 {
    base::Currency VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN;
};

// Both dates start null, as a QDate does, until the caller sets them.
struct TRegistroC173 {
    QString LOTE_MED;
    double QTD_ITEM = 0;
    QDate DT_FAB, DT_VAL;
    // IND_MED and TP_PROD are written as the number of the enum value, so the enum's numbering is
    // the file's code: reordering the values changes the output.
    TDAZuTipoBaseMedicamento IND_MED = bmCalcTabeladoSugerido;
    TDAZuTipoProduto TP_PROD = tpSimilar;
    base::Currency VL_TAB_MAX;
};

// IND_ARM also goes out as its enum number, so the same care with the numbering applies.
struct TRegistroC174 {
    TDAZuTipoArmaFogo IND_ARM = tafPermitido;
    QString NUM_ARM, DESCR_COMPL;
};

// Unlike the indicators of C173 and C174, IND_VEIC_OPER goes through the table of veicOperToText,
// because its codes are not consecutive.
struct TRegistroC175 {
    TDAZuIndVeicOper IND_VEIC_OPER = tovVendaPConcess;
    QString CNPJ, UF, CHASSI_VEIC;
};

// The members fall into three groups by period. writeC176 decides by the date and the layout which
// groups go out; values in a group that is not due are left out without a report.
struct TRegistroC176 {
    QString COD_MOD_ULT_E, NUM_DOC_ULT_E, SER_ULT_E;
    QDate DT_ULT_E;
    QString COD_PART_ULT_E;
    double QUANT_ULT_E = 0, VL_UNIT_ULT_E = 0, VL_UNIT_BC_ST = 0;
    // From 2017 on.
    QString CHAVE_NFE_ULT_E, NUM_ITEM_ULT_E;
    // These are exact amounts where the unit values of the first group are reals. A zero in any of
    // the six is written as an empty field.
    base::Currency VL_UNIT_BC_ICMS_ULT_E, ALIQ_ICMS_ULT_E, VL_UNIT_LIMITE_BC_ICMS_ULT_E, VL_UNIT_ICMS_ULT_E,
        ALIQ_ST_ULT_E, VL_UNIT_RES;
    QString COD_RESP_RET;
    // It starts from a bare 0, so its type takes an integer, unlike the indicators that start from
    // a named value. MotivoRessarcimentoToText turns it into the text of the field.
    TDAZuMotivoRessarcimento COD_MOT_RES = 0;
    QString CHAVE_NFE_RET, COD_PART_NFE_RET, SER_NFE_RET, NUM_NFE_RET, ITEM_NFE_RET, COD_DA, NUM_DA;
    // From 2017 and layout 013 on.
    base::Currency VL_UNIT_RES_FCP_ST;
};

// Holds both shapes of the register, and the layout version picks one at writing. From 013 on, a
// filled COD_SELO_IPI is ignored; before it, a filled COD_INF_ITEM is.
struct TRegistroC177 {
    QString COD_INF_ITEM;          // layout 013 on
    QString COD_SELO_IPI;          // before layout 013
    base::Currency QT_SELO_IPI;    // before layout 013
};

struct TRegistroC178 {
    QString CL_ENQ;
    base::Currency VL_UNID;
    double QUANT_PAD = 0;
};

struct TRegistroC179 {
    base::Currency BC_ST_ORIG_DEST, ICMS_ST_REP, ICMS_ST_COMPL, BC_RET, ICMS_RET;
};

// The unit values are reals because they go out with six decimals: 0.123456 would lose its last
// two digits in a four-decimal base::Currency.
struct TRegistroC180 {
    QString COD_RESP_RET;
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0, VL_UNIT_ICMS_OP_CONV = 0, VL_UNIT_BC_ICMS_ST_CONV = 0, VL_UNIT_ICMS_ST_CONV = 0,
           VL_UNIT_FCP_ST_CONV = 0;
    QString COD_DA, NUM_DA;
};

struct TRegistroC181 {
    QString COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID, COD_MOD_SAIDA, SERIE_SAIDA, ECF_FAB_SAIDA, NUM_DOC_SAIDA, CHV_DFE_SAIDA;
    QDate DT_DOC_SAIDA;
    QString NUM_ITEM_SAIDA;
    double VL_UNIT_CONV_SAIDA = 0;
    // Optional, so that an assigned zero can be told from a value nobody gave. The names tie each
    // value to its position in the line, so writeC181 and this list have to change together.
    TValorOpcional VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA, VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA,
        VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA, VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA, VL_UNIT_ICMS_OP_CONV_SAIDA,
        VL_UNIT_ICMS_ST_CONV_REST, VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

// One item with its own fields and eleven child lists, C171 to C181. The writer only reads it:
// rates, bases and amounts go out as stored, and nothing here recalculates one from another.
struct TRegistroC170 {
    QString NUM_ITEM, COD_ITEM, DESCR_COMPL;
    double QTD = 0;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    // Written as its enum number, so the numbering of TDAZuIndMovFisica is part of the file
    // format.
    TDAZuIndMovFisica IND_MOV = mfSim;
    QString CST_ICMS, CFOP, COD_NAT;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    // The start value means an item with an IPI period, so an item without IPI has to change it to
    // get the blank code.
    TDAZuApuracaoIPI IND_APUR = iaMensal;
    QString CST_IPI, COD_ENQ;
    base::Currency VL_BC_IPI, ALIQ_IPI, VL_IPI;
    QString CST_PIS;
    base::Currency VL_BC_PIS, ALIQ_PIS_PERC;
    // The quantity way of PIS: a real base with three decimals and a real rate with four. It
    // stands beside the percentage way above, and a zero in either goes out empty.
    double QUANT_BC_PIS = 0, ALIQ_PIS_R = 0;
    base::Currency VL_PIS;
    QString CST_COFINS;
    base::Currency VL_BC_COFINS, ALIQ_COFINS_PERC;
    double QUANT_BC_COFINS = 0, ALIQ_COFINS_R = 0;
    base::Currency VL_COFINS;
    QString COD_CTA;
    base::Currency VL_ABAT_NT; // layout 013 on

    // Filled lists are not equal in effect: C177 is written only for PE, and C180 and C181 are
    // checked against the document's direction and the profile.
    TRegistroList<TRegistroC171> RegistroC171;
    TRegistroList<TRegistroC172> RegistroC172;
    TRegistroList<TRegistroC173> RegistroC173;
    TRegistroList<TRegistroC174> RegistroC174;
    TRegistroList<TRegistroC175> RegistroC175;
    TRegistroList<TRegistroC176> RegistroC176;
    TRegistroList<TRegistroC177> RegistroC177;
    TRegistroList<TRegistroC178> RegistroC178;
    TRegistroList<TRegistroC179> RegistroC179;
    TRegistroList<TRegistroC180> RegistroC180;
    TRegistroList<TRegistroC181> RegistroC181;
};

// The optional unit values of C185 (and, for the outgoing item, of C181): null is an empty field.
struct TRegistroC185 {
    // The register hangs on the document and not on a C170, so it names its item by NUM_ITEM and
    // COD_ITEM. Nothing here ties these to an existing item; the caller keeps them in step.
    QString NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0;
    TValorOpcional VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
        VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
        VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

// Like C185 it names its item itself. Its unit values are plain reals, so an unset one and a zero
// look the same, unlike the optional values of C185.
struct TRegistroC186 {
    QString NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID, COD_MOD_ENTRADA, SERIE_ENTRADA, NUM_DOC_ENTRADA, CHV_DFE_ENTRADA;
    QDate DT_DOC_ENTRADA;
    QString NUM_ITEM_ENTRADA;
    double VL_UNIT_CONV_ENTRADA = 0, VL_UNIT_ICMS_OP_CONV_ENTRADA = 0, VL_UNIT_BC_ICMS_ST_CONV_ENTRADA = 0,
           VL_UNIT_ICMS_ST_CONV_ENTRADA = 0, VL_UNIT_FCP_ST_CONV_ENTRADA = 0;
};

struct TRegistroC191 {
    base::Currency VL_FCP_OP, VL_FCP_ST, VL_FCP_RET;
};

// A summary line by CST, CFOP and rate. The amounts are not summed from the items: writeC190
// writes what is stored, so the caller has to add them up.
struct TRegistroC190 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI;
    QString COD_OBS;
    TRegistroList<TRegistroC191> RegistroC191;
};

struct TRegistroC197 {
    QString COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};

// An observation with its adjustments; a C197 can exist only inside a C195.
struct TRegistroC195 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroC197> RegistroC197;
};

// A goods document: NF-e (55), NFC-e (65) and the other models of the layout, with its details,
// items and totals in the order they are written.
struct TRegistroC100 {
    // The start values describe a regular incoming document of own issue, so any other kind has to
    // set its indicators itself.
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, NUM_DOC, CHV_NFE;
    QDate DT_DOC, DT_E_S;
    base::Currency VL_DOC;
    TDAZuIndPgto IND_PGTO = tpVista;
    base::Currency VL_DESC, VL_ABAT_NT, VL_MERC;
    TDAZuIndFrt IND_FRT = tfPorContaEmitente;
    base::Currency VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS,
        VL_COFINS, VL_PIS_ST, VL_COFINS_ST;

    // Only the direct children stand here: C111 to C116 are reached through C110, C141 through
    // C140, C171 to C181 through C170, C191 through C190 and C197 through C195.
    TRegistroList<TRegistroC101> RegistroC101;
    TRegistroList<TRegistroC105> RegistroC105;
    TRegistroList<TRegistroC110> RegistroC110;
    TRegistroList<TRegistroC120> RegistroC120;
    TRegistroList<TRegistroC130> RegistroC130;
    TRegistroList<TRegistroC140> RegistroC140;
    TRegistroList<TRegistroC160> RegistroC160;
    TRegistroList<TRegistroC165> RegistroC165;
    TRegistroList<TRegistroC170> RegistroC170;
    TRegistroList<TRegistroC185> RegistroC185;
    TRegistroList<TRegistroC186> RegistroC186;
    TRegistroList<TRegistroC190> RegistroC190;
    TRegistroList<TRegistroC195> RegistroC195;
};

} // namespace spedfiscal
