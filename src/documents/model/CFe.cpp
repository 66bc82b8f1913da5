// The CF-e document model: its reset to the state after construction.
#include "documents/model/CFe.h"

namespace docfiscal {

void TCFe::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    XMLOriginal.clear();
    NomeArquivo.clear();
    Dest = {};
    Entrega = {};
    Det.Clear();
    Total = {};
    Pagto.Clear();
    InfAdic = {};
    obsFisco.Clear();
    signature.Clear();
}

} // namespace docfiscal
