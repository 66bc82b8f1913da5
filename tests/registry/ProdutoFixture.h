// Products for the product screens' tests: a signed-in data module whose company has its tax
// codes, builders of product rows, variants and documents, and isql-fb for reading the database
// from outside the program.
#pragma once

#include "RegistryFixture.h"

#include "platform/base/Currency.h"

namespace registrytest {

class ProdutoTest : public RegistryTest {
protected:
    void SetUp() override;

    // A product of company `empresa`, with the columns of `colunas` over a plain resale item.
    void produto(int codigo, const QString &descricao, const QVariantMap &colunas = {}, int empresa = 1);
    void variante(int codigo, int produto, const QString &descricao, double qtd, const QString &preco = QStringLiteral("0"));
    // A sale (situation 'A', 'F' or 'C') with one item of `produto`.
    void venda(int codigo, const QString &situacao, int produto, const QString &total);
    // An NFC-e (situation 'T', 'C', ...) with one item, issued for sale `venda` (0: none).
    void nfce(int codigo, const QString &situacao, int venda, int produto, const QString &total);
    void nfe(int codigo, const QString &situacao, int venda, int produto, const QString &total);
    void compra(int codigo, int produto, const QString &qtd, const QString &unitario, const QString &total);

    // Runs isql-fb on the suite's database with `sql`; the output's lines without blanks at
    // the ends and without empty lines.
    QStringList isql(const QString &sql);
    static base::Currency dinheiro(const QVariant &v) { return v.value<base::Currency>(); }
};

} // namespace registrytest
