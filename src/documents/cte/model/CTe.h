// TCTe: one CT-e, CT-e OS, GTV-e or simplified CT-e as plain data, filled by the issuing screens and
// the reader, written by the writer. Each kind fills only its own groups; the model checks nothing.
#pragma once

#include "documents/cte/ProcCTe.h"
#include "documents/cte/model/CTeGrupos.h"
#include "documents/dfe/Signature.h"

namespace cte {

// Copying one copies everything it holds: the lists copy their items.
class TCTe {
public:
    TInfCTe infCTe;
    TIde ide;
    TCompl Compl; // "compl" is a C++ keyword (the operator ~)
    TEmit Emit; // "emit" is a Qt keyword macro
    TToma toma; // CT-e OS and simplified CT-e
    TRem rem;
    TExped exped;
    TReceb receb;
    TDest dest;
    TautXMLCollection autXML;
    TinfRespTec infRespTec;
    TinfCTeSupl infCTeSupl;
    TEnderEmit origem;  // GTV-e
    TEnderEmit destino; // GTV-e
    TProcCTe procCTe;
    dfe::TSignature signature;
};

} // namespace cte
