// TfrmTrocaPDV, "Troca": finds a sale from a product for the return editor: the products matching
// the search, the finished sales of the current product in a period, and the sale chosen.
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
}

namespace orders {

class TfrmTrocaPDV {
public:
    explicit TfrmTrocaPDV(core::TDados &dados);

    static QString caption() { return QStringLiteral("Troca"); }

    QString edtPesquisa;
    QDate dtInicio, dtFim; // "Data" and "Até"
    // The products found (CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA) and the sales of the
    // current one (CODIGO, DATA_SAIDA, QTD, PRECO, TOTAL, ID_CLIENTE, RAZAO).
    db::Query qryProdutos, qryVendas;
    // The sale handed to the return editor; 0 while none was chosen.
    int vendaEscolhida = 0;
    bool fechar = false;

    // The period from the first of the month to today.
    void FormShow();
    // Every change of the search box: a whole number matches the code or the texts, any other
    // text the barcode, description or reference only.
    void Pesquisa(const QString &texto);
    // The sales of the current product (after the product list moved or a date changed).
    void AtualizaVendas();
    // A double click or Enter on the sales grid.
    void EscolheVenda();

private:
    core::TDados &m_dados;
};

} // namespace orders
