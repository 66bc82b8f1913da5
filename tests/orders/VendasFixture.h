// Finished sales made as the shop makes them: items keyed on the sale screen (the item service
// moves the stock), closed on the sale-closing screen in cash, card or instalments. Products:
// 11 "CAMISETA" 10,00 and 12 "BERMUDA" 15,00 (20 in stock each), 13 "KIT PRAIA" a kit of one of
// each at 25,00, 14 "TOALHA" 50,00 (10 in stock, barcode 7891234500014, reference REF-TOA);
// customer 5 "MARIA DA SILVA"; payment kinds 1 cash, 2 debit card, 3 instalments.
#pragma once

#include "support/venda/VendaAbertaFixture.h"

#include "platform/base/Clock.h"

#include <functional>

namespace checkout {
class TfrmCRParcela;
}

namespace orderstest {

using base::Currency;
using Kind = testsupport::ScriptedDialogs::Kind;

inline const QDate kDia(2026, 12, 18);

class VendasTest : public saletest::VendaAbertaTest {
protected:
    enum Forma { Dinheiro = 1, Debito = 2, Crediario = 3 };
    struct Item {
        int produto;
        const char *qtd;
    };
    struct Pagamento {
        int forma;
        const char *valor;
    };

    void SetUp() override;
    void TearDown() override;

    // A sale keyed and finished through the screens; `parcelas` plays the instalment window.
    int vendaFinalizada(std::initializer_list<Item> itens, std::initializer_list<Pagamento> pagamentos,
                        const std::function<void(checkout::TfrmCRParcela &)> &parcelas = {});
    // The instalment window answering with these values, highest code last.
    static std::function<void(checkout::TfrmCRParcela &)> parcelasDe(const QStringList &valores);

    // What another program reading the file sees, through isql-fb.
    QString isqlValor(const QString &sql);
    Currency saldo(int produto);
    Currency moeda(const QString &sql);

    std::unique_ptr<base::ClockOverride> relogio;
};

} // namespace orderstest
