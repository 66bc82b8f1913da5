// The registers of block C for retail sales: consumer sale notes by number range (C380),
// acquisition notes that give a credit right (C395), receipt printers with their day summaries
// (C400) and the consolidation of receipt-printer documents (C490).
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

#include <functional>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

struct TRegistroC381 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    QString COD_ITEM;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC385 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    QString COD_ITEM;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC380 {
    QString COD_MOD;
    QDate DT_DOC_INI, DT_DOC_FIN;
    int NUM_DOC_INI = 0, NUM_DOC_FIN = 0;
    base::Currency VL_DOC, VL_DOC_CANC;
    TRegistroList<TRegistroC381> RegistroC381;
    TRegistroList<TRegistroC385> RegistroC385;
};

struct TRegistroC396 {
    QString COD_ITEM;
    base::Currency VL_ITEM, VL_DESC;
    TDAZuNatBcCred NAT_BC_CRED = bccVazio;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    base::Currency VL_BC_PIS, ALIQ_PIS, VL_PIS;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    base::Currency VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC395 {
    QString COD_MOD, COD_PART, SER, SUB_SER, NUM_DOC;
    QDate DT_DOC;
    base::Currency VL_DOC;
    TRegistroList<TRegistroC396> RegistroC396;
};

struct TRegistroC481 {
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    QString COD_ITEM, COD_CTA;
};

struct TRegistroC485 {
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_ITEM, COD_CTA;
};

struct TRegistroC405 {
    QDate DT_DOC;
    int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
    base::Currency GT_FIN, VL_BRT;
    TRegistroList<TRegistroC481> RegistroC481;
    TRegistroList<TRegistroC485> RegistroC485;
};

struct TRegistroC489 : TRegistroProcesso {};
struct TRegistroC499 : TRegistroProcesso {};

struct TRegistroC400 {
    QString COD_MOD, ECF_MOD, ECF_FAB;
    int ECF_CX = 0;
    TRegistroList<TRegistroC405> RegistroC405;
    TRegistroList<TRegistroC489> RegistroC489;
};

struct TRegistroC491 {
    QString COD_ITEM;
    TDAZuCstPis CST_PIS = stpisValorAliquotaNormal;
    int CFOP = 0;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS;
    QString COD_CTA;
};

struct TRegistroC495 {
    QString COD_ITEM;
    TDAZuCstCofins CST_COFINS = stcofinsValorAliquotaNormal;
    int CFOP = 0;
    base::Currency VL_ITEM;
    TValorOpcional VL_BC_COFINS, ALIQ_COFINS, QUANT_BC_COFINS, ALIQ_COFINS_QUANT, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroC490 {
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString COD_MOD;
    TRegistroList<TRegistroC491> RegistroC491;
    TRegistroList<TRegistroC495> RegistroC495;
    TRegistroList<TRegistroC499> RegistroC499;
};

// The handler a caller sets to choose, register by register, which of the five contribution
// values are written empty when zero (base, rate, quantity, rate per unit, value). The flags it
// sets stay set for the following registers of the same list.
template <class T>
using TWriteRegistroNulosEvent = std::function<void(T &, bool &, bool &, bool &, bool &, bool &)>;
using TWriteRegistroC481Event = TWriteRegistroNulosEvent<TRegistroC481>;
using TWriteRegistroC485Event = TWriteRegistroNulosEvent<TRegistroC485>;
using TWriteRegistroC491Event = TWriteRegistroNulosEvent<TRegistroC491>;
using TWriteRegistroC495Event = TWriteRegistroNulosEvent<TRegistroC495>;

} // namespace spedpiscofins
