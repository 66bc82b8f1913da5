// The value of the service and its taxes: the components of the value, the ICMS groups, the
// destination state's share and the federal taxes. Plain data, as the model root's groups.
#pragma once

#include "documents/cte/model/CTeGrupos.h"
#include "documents/dfe/Tipos.h"

namespace cte {

struct TCompCollectionItem {
    QString xNome;
    Currency vComp;
};
// Serves the service value and each leg of the simplified CT-e.
using TCompCollection = TListaCTe<TCompCollectionItem>;

struct TVPrest {
    Currency vTPrest;
    Currency vRec;
    TCompCollection Comp;
};

// Each ICMS group carries its own CST; nothing ties it to TICMS.SituTrib, which the writer reads.
// vICMSDeson is an amount like the others, so it is money here as well.
struct TCST00 {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
};

struct TCST20 {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    Currency vICMSDeson;
    QString cBenef;
};

// Exempt, not taxed or deferred (cst40, cst41, cst51).
struct TCST45 {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency vICMSDeson;
    QString cBenef;
};

struct TCST60 {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    Currency pICMSSTRet;
    Currency vCred;
    Currency vICMSDeson;
    QString cBenef;
};

struct TCST90 {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    Currency vCred;
    Currency vICMSDeson;
    QString cBenef;
};

struct TICMSOutraUF {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    Currency pRedBCOutraUF;
    Currency vBCOutraUF;
    Currency pICMSOutraUF;
    Currency vICMSOutraUF;
    Currency vICMSDeson;
    QString cBenef;
};

struct TICMSSN {
    dfe::TpcnCSTIcms CST = dfe::cst00;
    int indSN = 0;
};

// Every situation's group is held at all times; SituTrib says which one is meant.
struct TICMS {
    dfe::TpcnCSTIcms SituTrib = dfe::cst00;
    TCST00 ICMS00;
    TCST20 ICMS20;
    TCST45 ICMS45;
    TCST60 ICMS60;
    TCST90 ICMS90;
    TICMSOutraUF ICMSOutraUF;
    TICMSSN ICMSSN;
};

struct TICMSUFFim {
    Currency vBCUFFim;
    Currency pFCPUFFim;
    Currency pICMSUFFim;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFFim;
    Currency vICMSUFFim;
    Currency vICMSUFIni;
};

struct TinfTribFed {
    Currency vPIS;
    Currency vCOFINS;
    Currency vIR;
    Currency vINSS;
    Currency vCSLL;
};

struct TImp {
    TICMS ICMS;
    Currency vTotTrib;
    QString infAdFisco;
    TICMSUFFim ICMSUFFim;
    TinfTribFed infTribFed;
};

} // namespace cte
