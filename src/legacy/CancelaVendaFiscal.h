// The sales list's cancel blocked while the sale has a fiscal document: behind the company's
// switch EMPRESA.MULTI_IDIOMA ('S'), a sale with an NFC-e or an NF-e that is not cancelled is
// not cancelled.
#pragma once

namespace core {
class TDados;
}

namespace legacy {

// An NFC-e of the sale that is not cancelled ('C').
bool TemNFCe(core::TDados &dados, int venda);
// An NF-e of the sale that is not cancelled ('3').
bool TemNFe(core::TDados &dados, int venda);
// The two checks before the cancel: false with the message when the company blocks the cancel
// and the sale has such a document; true otherwise (the cancel goes on with its own checks).
bool PodeCancelarVenda(core::TDados &dados, int venda);

} // namespace legacy
