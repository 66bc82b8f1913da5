// The purchase side over the supplier-note fixture: the stock service, a supplier, products with
// PIS/COFINS rates, a purchase editor and list, and the builders the purchase tests share.
#pragma once

#include "PurchaseFixture.h"

#include "purchase/CadCompra.h"
#include "purchase/Compra.h"

#include "core/DMEstoque.h"

#include "platform/base/Clock.h"

namespace purchasetest {

using base::Currency;

class CompraTest : public PurchaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Currency qtdAtual(int produto);
    Currency grade(int codigo);
    // A hand-typed purchase of supplier 50 with one line per (product, quantity, price), stored
    // through the editor; its ID.
    int compraDigitada(const QList<std::tuple<int, QString, QString>> &linhas, bool geraCp = false);
    // The staged note linked: every item to `produto` + its position (1, 2, ...), the staging reread.
    void vinculaTodos(int produto);
    // A closed purchase of company 1 and supplier 50 entered on `data`, with a key and its XML.
    void fechada(int id, const QDate &data, const QString &chave, const QString &xml);
    // isql-fb's reading (another program's view of what was committed).
    QString umValor(const QString &sql) { return isql(sql).value(0); }

    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<purchase::TfrmCadCompra> editor;
    std::unique_ptr<purchase::TfrmCompra> lista;
};

ItemNota itemNota(const QString &codigo, const QString &qtd, const QString &preco, const QString &total);

} // namespace purchasetest
