// TfrmListaPedidoImpNFe's logic: the company's finished sales of a period, searched by the chosen
// column, with a tick each; the ticked ones are handed back when left with "F3 - Importar".
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

#include <set>
#include <vector>

namespace core {
class TDados;
}

namespace fiscal {

class TfrmListaPedidoImpNFe {
public:
    explicit TfrmListaPedidoImpNFe(core::TDados &dados);

    static QString Caption() { return QStringLiteral("Lista Pedidos Importação NFe"); }
    QDate dtInicio, dtFim;
    QString edtLoc;
    int coluna = -1; // none before the first title click: 0 "Número" ("X" counts as it) ... 5 "Total"
    bool crescente = true;
    QStringList titulos;
    QString grpLocalizar;
    bool bImporta = false;
    db::Query qryVendas, qryItens, qryPagamentos;
    std::set<int> marcados;

    // "Filtrar" and title clicks load the list; it is not loaded on opening.
    void Filtrar();
    void TitleClick(int i);
    void Marca(int venda);
    // The selected sale's items (not cancelled) and payments.
    void MostraDetalhe();
    // The ticked sales in list order.
    std::vector<int> marcadas();

private:
    core::TDados &m_dados;
};

} // namespace fiscal
