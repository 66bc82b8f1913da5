// The registers of block D of the EFD Contribuições file: establishments and their transport and
// communication documents, the consolidations of tickets and services, and their processes.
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

using base::Currency;

// Holds the data of block D as plain structs with no behaviour: callers fill the fields and
// TBloco_D turns them into lines. The structs nest as the file does, from D001 to its D010
// establishments, from each D010 to its document registers, and from those to their tax and
// process children. The process registers add nothing to TRegistroProcesso; each exists as its own
// type so that a child list accepts only the process of its own parent. Nothing here adds up,
// checks or links values, so totals and their children agree only if the caller makes them agree.
struct TRegistroD111 : TRegistroProcesso {};
struct TRegistroD209 : TRegistroProcesso {};
struct TRegistroD309 : TRegistroProcesso {};
struct TRegistroD359 : TRegistroProcesso {};
struct TRegistroD509 : TRegistroProcesso {};
struct TRegistroD609 : TRegistroProcesso {};

// PIS (D101) or COFINS (D105) of a transport document.
struct TRegistroD101 {
    // The default is an ordinary enumerator, so a field the caller forgot cannot be told from one
    // set to this value on purpose.
    TDAZuNaturezaFrtContratado IND_NAT_FRT = nfcVendaOnusEstVendedor;
    Currency VL_ITEM;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

// Repeats the shape of D101 as a separate type, so a COFINS register cannot land in the PIS list;
// a field added to one usually needs its twin in the other.
struct TRegistroD105 {
    TDAZuNaturezaFrtContratado IND_NAT_FRT = nfcVendaOnusEstVendedor;
    Currency VL_ITEM;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroD100 {
    // Text here, while D500 uses an enumerator with a default: this one stays empty until the
    // caller sets it.
    QString IND_OPER;
    TDAZuIndEmit IND_EMIT = iedfProprio;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    // The number is text and keeps its leading zeros, unlike the int fields of D200 and D500.
    QString SER, SUB, NUM_DOC, CHV_CTE;
    QDate DT_DOC, DT_A_P;
    QString TP_CT_e, CHV_CTE_REF;
    Currency VL_DOC, VL_DESC;
    // Kept as an enumerator, not as its code, because TBloco_D picks the code by the layout in
    // force at the period start.
    TDAZuIndFrt IND_FRT = tfPorContaEmitente;
    Currency VL_SERV, VL_BC_ICMS, VL_ICMS, VL_NT;
    QString COD_INF, COD_CTA;
    // The New calls of TBloco_D add children to the last D100, so complete these three lists
    // before creating the next D100.
    TRegistroList<TRegistroD101> RegistroD101;
    TRegistroList<TRegistroD105> RegistroD105;
    TRegistroList<TRegistroD111> RegistroD111;
};

struct TRegistroD201 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_ITEM, VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

struct TRegistroD205 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_ITEM, VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroD200 {
    QString COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    QString SER, SUB;
    // Zero is both the starting value and a possible input, so an unset number looks the same as a
    // zero one.
    int NUM_DOC_INI = 0, NUM_DOC_FIN = 0, CFOP = 0;
    QDate DT_REF;
    Currency VL_DOC, VL_DESC;
    TRegistroList<TRegistroD201> RegistroD201;
    TRegistroList<TRegistroD205> RegistroD205;
    TRegistroList<TRegistroD209> RegistroD209;
};

// Carries both taxes in its own fields, where D200 hands them to D201 and D205 children. One D300
// therefore holds a single CST per tax, and a second CST takes another D300.
struct TRegistroD300 {
    QString COD_MOD, SER;
    // SUB is a number here but text in D200: "001" stays "001" there and becomes 1 here.
    int SUB = 0, NUM_DOC_INI = 0, NUM_DOC_FIN = 0, CFOP = 0;
    QDate DT_REF;
    Currency VL_DOC, VL_DESC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
    TRegistroList<TRegistroD309> RegistroD309;
};

struct TRegistroD350 {
    QString COD_MOD, ECF_MOD, ECF_FAB;
    QDate DT_DOC;
    int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
    Currency GT_FIN, VL_BRT;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    // Holds a base and rate by value next to a base and rate by quantity. Setting one pair does
    // not clear the other.
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
    TRegistroList<TRegistroD359> RegistroD359;
};

// PIS (D501) or COFINS (D505) of a communication document.
struct TRegistroD501 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    Currency VL_ITEM;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

struct TRegistroD505 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    Currency VL_ITEM;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroD500 {
    TDAZuIndOper IND_OPER = itoContratado;
    TDAZuIndEmit IND_EMIT = iedfProprio;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdfRegular;
    QString SER;
    int SUB = 0, NUM_DOC = 0;
    QDate DT_DOC, DT_A_P;
    Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF;
    Currency VL_PIS, VL_COFINS;
    // The key of the electronic communication document, in the line from April 2025.
    QString CHV_DOC_E;
    TRegistroList<TRegistroD501> RegistroD501;
    TRegistroList<TRegistroD505> RegistroD505;
    TRegistroList<TRegistroD509> RegistroD509;
};

// PIS (D601) or COFINS (D605) of a consolidation of communication services, by service class.
struct TRegistroD601 {
    // The class is stored again in D605, with no link between the two, so both must be given the
    // same number for the same service.
    int COD_CLASS = 0;
    TValorOpcional VL_ITEM, VL_DESC;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString COD_CTA;
};

struct TRegistroD605 {
    int COD_CLASS = 0;
    TValorOpcional VL_ITEM, VL_DESC;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroD600 {
    QString COD_MOD;
    int COD_MUN = 0;
    QString SER;
    int SUB = 0;
    TDAZuIndRec IND_REC = irPropServPrestados;
    int QTD_CONS = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    // VL_PIS and VL_COFINS are separate from the amounts in D601 and D605 and do not follow
    // changes made there.
    Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    TRegistroList<TRegistroD601> RegistroD601;
    TRegistroList<TRegistroD605> RegistroD605;
    TRegistroList<TRegistroD609> RegistroD609;
};

// Each document type has its own list, so the order of creation survives within a type but not
// between types: a D500 added before a D100 leaves no trace of having come first.
struct TRegistroD010 {
    QString CNPJ;
    TRegistroList<TRegistroD100> RegistroD100;
    TRegistroList<TRegistroD200> RegistroD200;
    TRegistroList<TRegistroD300> RegistroD300;
    TRegistroList<TRegistroD350> RegistroD350;
    TRegistroList<TRegistroD500> RegistroD500;
    TRegistroList<TRegistroD600> RegistroD600;
};

// Derives from TOpenBlocos so that TBloco_D can return it through Abertura() as the opening
// register.
struct TRegistroD001 : TOpenBlocos {
    TRegistroList<TRegistroD010> RegistroD010;
};

} // namespace spedpiscofins
