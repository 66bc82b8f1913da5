// TfrmEstoque_FI_Insuficiente, "Lista de Produtos com Estoque Fiscal Insuficiente": the items of a
// sale whose product's fiscal stock is below the quantity sold, each linked by the operator to
// a product whose fiscal stock covers that quantity, which the consumer receipt then carries.
#pragma once

#include "platform/base/Currency.h"

#include <QList>
#include <QString>

#include <functional>

namespace core {
class TDados;
}

namespace checkout {

class TfrmEstoque_FI_Insuficiente {
public:
    explicit TfrmEstoque_FI_Insuficiente(core::TDados &dados);

    static QString caption() { return QStringLiteral("Lista de Produtos com Estoque Fiscal Insuficiente"); }

    // A product that may stand in for an item: its fiscal stock covers the item's quantity.
    struct Substituto {
        int codigo = 0;
        QString descricao;
        base::Currency qtdFiscal;
    };
    // A short item (VENDAS_DETALHE), its product and the substitute the operator chose.
    struct ItemCurto {
        int codigo = 0;
        int item = 0;
        int idProduto = 0;
        QString descricao;
        base::Currency qtd, qtdFiscal, preco, total;
        QList<Substituto> substitutos;
        int escolhido = 0; // CODIGO of the chosen substitute; the first offered at opening
    };

    QList<ItemCurto> itens;
    bool btnCorrigirHabilitado = true;
    bool fechar = false;

    // How the dialog is shown modally: the window of checkout_ui, handed down by the screen that
    // closes the sale. Without one the dialog reads as closed with Esc.
    using Mostra = std::function<void(TfrmEstoque_FI_Insuficiente &)>;

    // The sale's short items, each with the products that can stand in for it.
    void abre(int venda);
    // "F5  Corrigir Produtos": every listed item linked to its chosen substitute in one unit;
    // refused with "Não existem produtos com Estoque Fiscal!" while an item has none.
    void btnCorrigirClick();
    void TrocaPorSimilar(int itemCodigo, int produto);

    static bool TemEstoqueFiscalInsuficiente(core::TDados &dados, int venda);
    // Shows the dialog when the sale has short items.
    static void VerificaEstoqueFiscal(core::TDados &dados, int venda, const Mostra &mostra);
    // Before a consumer receipt of a company that keeps a fiscal stock: the dialog when items are
    // short, then "Existem produtos sem estoque fiscal!" unless they were linked.
    static void ChecaEstoqueFiscal(core::TDados &dados, int venda, const Mostra &mostra);

private:
    core::TDados &m_dados;
};

} // namespace checkout
