// The registers of block P of the EFD Contribuições file: the social security contribution on
// gross revenue, per establishment and activity, and its consolidation with adjustments.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"

#include "platform/base/Currency.h"

#include <QDate>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

using base::Currency;

// REG is kept for callers that fill it; the writer writes each register's own code.
struct TRegistroP110 {
    QString REG, NUM_CAMPO, COD_DET;
    Currency DET_VALOR;
    QString INF_COMPL;
};

// In block P the process origin is plain text filled by the caller.
struct TRegistroP199 {
    QString REG, NUM_PROC, IND_PROC;
};

struct TRegistroP100 {
    QString REG;
    QDate DT_INI, DT_FIM;
    Currency VL_REC_TOT_EST;
    QString COD_ATIV_ECON;
    Currency VL_REC_ATIV_ESTAB, VL_EXC, VL_BC_CONT, ALIQ_CONT, VL_CONT_APU;
    QString COD_CTA, INFO_COMPL;
    TRegistroList<TRegistroP110> RegistroP110;
    TRegistroList<TRegistroP199> RegistroP199;
};

struct TRegistroP010 {
    QString REG, CNPJ;
    TRegistroList<TRegistroP100> RegistroP100;
};

struct TRegistroP210 {
    QString REG, IND_AJ;
    Currency VL_AJ;
    QString COD_AJ, NUM_DOC, DESCR_AJ;
    QDate DT_REF;
};

struct TRegistroP200 {
    QString REG, PER_REF;
    Currency VL_TOT_CONT_APU, VL_TOT_AJ_REDUC, VL_TOT_AJ_ACRES, VL_TOT_CONT_DEV;
    QString COD_REC;
    TRegistroList<TRegistroP210> RegistroP210;
};

struct TRegistroP001 : TOpenBlocos {
    TRegistroList<TRegistroP010> RegistroP010;
    TRegistroList<TRegistroP200> RegistroP200;
};

} // namespace spedpiscofins
