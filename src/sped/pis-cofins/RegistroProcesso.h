// A judicial or administrative process a register refers to: the same two fields under
// service documents, goods documents, utility bills, SAT summaries and real-estate developments.
#pragma once

#include "sped/pis-cofins/Enums.h"

#include <QString>

namespace spedpiscofins {

struct TRegistroProcesso {
    QString NUM_PROC;
    TDAZuOrigemProcesso IND_PROC = opJusticaFederal;
};

} // namespace spedpiscofins
