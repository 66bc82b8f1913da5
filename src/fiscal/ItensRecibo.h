// The items page of the consumer-receipt screens (NFC-e and SAT): a receipt's NFCE_DETALHE rows
// with the product's DESCRICAO, and the product registration opened from an item.
#pragma once

#include <functional>

namespace core {
class TDados;
}
namespace db {
class Query;
}

namespace fiscal {

// The items of receipt `codigo` (NFCE_MASTER.CODIGO) in ITEM order.
void AbreItensRecibo(db::Query &itens, int codigo);
// The product registration on the current item's product (`abreCadastro`), for a user who may
// change products ("Usuário não tem permissão..." otherwise); the items are read again after it,
// on the same item.
void EditaProdutoDoItem(core::TDados &dados, db::Query &itens, int codigo, const std::function<void(int produto)> &abreCadastro);

} // namespace fiscal
