// The registers of block I of the EFD Contribuições file: establishments of financial and
// insurance companies, their revenue by CST, its deductions and exclusions, and their processes.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"
#include "sped/pis-cofins/RegistroProcesso.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

struct TRegistroI199 : TRegistroProcesso {};
struct TRegistroI299 : TRegistroProcesso {};
struct TRegistroI399 : TRegistroProcesso {};

struct TRegistroI300 {
    QString COD_COMP;
    double DET_VALOR = 0;
    QString COD_CTA, INFO_COMPL;
    TRegistroList<TRegistroI399> RegistroI399;
};

struct TRegistroI200 {
    QString NUM_CAMPO, COD_DET;
    double DET_VALOR = 0;
    QString COD_CTA, INFO_COMPL;
    TRegistroList<TRegistroI299> RegistroI299;
    TRegistroList<TRegistroI300> RegistroI300;
};

struct TRegistroI100 {
    double VL_REC = 0;
    TDAZuCstPisCofins CST_PIS_COFINS = stpiscofinsOperTribuComAliqBasica;
    double VL_TOT_DED_GER = 0, VL_TOT_DED_ESP = 0, VL_BC_PIS = 0, ALIQ_PIS = 0, VL_PIS = 0, VL_BC_COFINS = 0,
           ALIQ_COFINS = 0, VL_COFINS = 0;
    QString INFO_COMPL;
    TRegistroList<TRegistroI199> RegistroI199;
    TRegistroList<TRegistroI200> RegistroI200;
};

struct TRegistroI010 {
    QString CNPJ;
    int IND_ATIV = 0;
    QString INFO_COMPL;
    TRegistroList<TRegistroI100> RegistroI100;
};

struct TRegistroI001 : TOpenBlocos {
    TRegistroList<TRegistroI010> RegistroI010;
};

} // namespace spedpiscofins
