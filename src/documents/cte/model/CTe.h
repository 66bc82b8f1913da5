// TCTe: one CT-e, CT-e OS, GTV-e or simplified CT-e as plain data, filled by the issuing screens and
// the reader, written by the writer. Each kind fills only its own groups; the model checks nothing.
#pragma once

#include "documents/cte/ProcCTe.h"
#include "documents/cte/model/CTeGrupos.h"
#include "documents/cte/model/CTeNormal.h"
#include "documents/dfe/ElementosLidos.h"
#include "documents/dfe/Signature.h"

#include <QHash>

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
    TVPrest vPrest;
    TImp imp;
    TInfCTeNorm infCTeNorm;
    TInfCteComp infCteComp;
    TInfCteCompCollection infCteComp10;
    TInfCteAnu infCteAnu;
    TautXMLCollection autXML;
    TinfRespTec infRespTec;
    TinfCTeSupl infCTeSupl;
    TEnderEmit origem;  // GTV-e
    TEnderEmit destino; // GTV-e
    TdetGTV detGTV;     // GTV-e
    // The simplified CT-e's own groups: its cobr, infCteSub and modes are apart from infCTeNorm's.
    TInfCarga infCarga;
    TdetCollection det;
    TinfModal infModal;
    TCobr cobr;
    TInfCteSub infCteSub;
    Ttotal total;
    TProcCTe procCTe;
    dfe::TSignature signature;
    // What a document read from outside had: empty for one built here. The writer writes a read
    // document back with its own key and elements.
    dfe::TElementosLidos ElementosLidos;
    // The offsets the date-times of a document read carried, by tag: written back as read.
    QHash<QString, QString> FusosLidos;
};

} // namespace cte
