// The registers of block A of the EFD Contribuições file: establishments and their service
// documents subject to ISS, with complementary information, processes, imports and items.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

struct TRegistroA110 {
    QString COD_INF, TXT_COMPL;
};

struct TRegistroA111 : TRegistroProcesso {};

struct TRegistroA120 {
    TValorOpcional VL_TOT_SERV, VL_BC_PIS, VL_PIS_IMP;
    QDate DT_PAG_PIS;
    TValorOpcional VL_BC_COFINS, VL_COFINS_IMP;
    QDate DT_PAG_COFINS;
    TDAZuLocalExecServico LOC_EXE_SERV = lesExecutPais;
};

struct TRegistroA170 {
    int NUM_ITEM = 0;
    QString COD_ITEM, DESCR_COMPL;
    TValorOpcional VL_ITEM, VL_DESC;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuIndOrigCred IND_ORIG_CRED = opcMercadoInterno;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA, COD_CCUS;
};

struct TRegistroA100 {
    TDAZuIndOper IND_OPER = itoContratado;
    TDAZuIndEmit IND_EMIT = iedfProprio;
    QString COD_PART;
    TDAZuCodSit COD_SIT = sdfRegular;
    QString SER, SUB, NUM_DOC, CHV_NFSE;
    QDate DT_DOC, DT_EXE_SERV;
    TValorOpcional VL_DOC;
    TDAZuIndPgto IND_PGTO = tpVista;
    TValorOpcional VL_DESC, VL_BC_PIS, VL_PIS, VL_BC_COFINS, VL_COFINS, VL_PIS_RET, VL_COFINS_RET, VL_ISS;
    TRegistroList<TRegistroA110> RegistroA110;
    TRegistroList<TRegistroA111> RegistroA111;
    TRegistroList<TRegistroA120> RegistroA120;
    TRegistroList<TRegistroA170> RegistroA170;
};

struct TRegistroA010 {
    QString CNPJ;
    TRegistroList<TRegistroA100> RegistroA100;
};

struct TRegistroA001 : TOpenBlocos {
    TRegistroList<TRegistroA010> RegistroA010;
};

} // namespace spedpiscofins
