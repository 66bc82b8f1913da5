// What the NF-e item rules read from the database: the item's product with its IBPT rates, and
// the company, recipient and ICMS table of the note.
#pragma once

#include "fiscal/ImpostosNFe.h"

namespace core {
class TDados;
}

namespace fiscal {

// The product with its IBPT row (IBPT.CODIGO = PRODUTO.NCM); a missing product or row leaves
// its fields empty, as the rules then take nothing from it.
ProdutoNFe LeProdutoNFe(core::TDados &dados, int idProduto);
// The company's regime, CFOP choice and DIFAL shares, the recipient's state and taxpayer flag,
// and the rates between states through TDados::BuscaIcms (the module must outlive the result).
ContextoImpostos LeContextoImpostos(core::TDados &dados, int idEmpresa, int idCliente);

} // namespace fiscal
