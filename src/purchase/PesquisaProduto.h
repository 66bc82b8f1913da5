// TfrmPesquisaProduto: the product search of the supplier-note import ("Pesquisa de Produtos"):
// products by code, barcode or description, the chosen one handed back, asking before a link
// that the same supplier already has from another code of its own is replaced.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace purchase {

class TfrmPesquisaProduto {
public:
    explicit TfrmPesquisaProduto(core::TDados &dados);

    // Set by the caller: the supplier (PESSOA.CODIGO), the supplier's code of the item and the
    // column searched (0 code, 1 barcode, 2 description).
    int FFornecedor = 0;
    QString FProduto;
    int idx = 2;

    // code, barcode, description, group and sale price of the products found.
    db::Query qryProduto;
    // The search text (upper case, at most 35 typed characters).
    QString texto;
    static constexpr int kTamanhoBusca = 35;

    // The caption of the search box and the three column titles, the chosen one marked.
    QString captionBusca() const;
    QString tituloColuna(int coluna) const;

    // Opening: the search on column idx.
    void FormShow();
    // A click on a column title: that column is searched.
    void ColunaClick(int coluna);
    // A change of the search text.
    void Pesquisa(const QString &novoTexto);
    // "F2 | Vincular" (Enter, double-click): true when the dialog closes with the current
    // product chosen; false when the user kept the dialog open, or there was none to choose.
    bool btnVincularClick();
    // "Esc | Sair": nothing chosen.
    void btnSairClick();

    // The answer: the chosen product (0 for none), its group and its sale price.
    int produto = 0;
    int grupo = 0;
    base::Currency prVenda;

private:
    core::TDados &m_dados;
};

} // namespace purchase
