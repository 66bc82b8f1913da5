// The product and people registers as the order editors open them for a new row ("F8 | Produtos",
// "F9 | Pessoas"; the clothing editor's "F6 | Produtos", "F7 | Pessoas"), shown only when the
// session allows them.
#pragma once

class QWidget;

namespace core {
class TDados;
}

namespace ordersui {

void novoProduto(core::TDados &dados);
void novaPessoa(core::TDados &dados, QWidget *dono);

} // namespace ordersui
