// TCFeCancR: reads the XML of a CF-e cancellation (the device's signed document or a request)
// into a TCFeCanc with TLeitor.
#pragma once

#include "documents/model/CFeCanc.h"
#include "documents/dfe/Leitor.h"

namespace docfiscal {

class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc &cfeCanc) : CFeCanc(cfeCanc) {}

    dfe::TLeitor Leitor;
    TCFeCanc &CFeCanc;

    // Reads Leitor.Arquivo into the model, cleared first; a missing group leaves its fields
    // cleared. Always true.
    bool LerXml();

private:
    void lerInfCFe();
    void lerIde();
    void lerEmit();
};

} // namespace docfiscal
