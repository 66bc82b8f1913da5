// The cash register's and cash book's fixtures: the general cash, a bank account and two
// sub-cash registers, charts of accounts (credit and debit), cash and card payment kinds, and
// builders of cash-book rows and batch movements.
#pragma once

#include "CheckoutFixture.h"

namespace checkouttest {

class CaixaTest : public CheckoutTest {
protected:
    void SetUp() override;

    // A CAIXA row of company 1 (other columns as given: "FKCOMPRA" => 7 ...); its code.
    int linhaCaixa(int codigo, const QDate &emissao, int conta, const char *entrada, const char *saida,
                   const QVariantMap &outros = {});
    // A movement of the register's batch (FKVENDA 0 unless given).
    void movimento(int codigo, int lote, const char *entrada, const char *saida, int venda = 0,
                   const QString &historico = QStringLiteral("MOVIMENTO"));
    base::Currency dinheiroDe(const QString &sql, const QVariantMap &params = {});
};

} // namespace checkouttest
