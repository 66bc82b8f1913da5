// TFrmParametros: the sales history by customer (vtipo "1"), by seller ("2") and in general
// ("4"), counter sales and stand-alone NF-e in one list with their items and payments, and the
// purchase history ("3") in a summary and a detailed layout.
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

namespace bookkeeping {

class TFrmParametros : public TParRelatorio {
public:
    explicit TFrmParametros(core::TDados &dados);

    QString vtipo;
    int Height = 360;

    db::Query qryRel, qryItensV, qryItensNFe, qryFPG, qryFPG_NFE, qryCompraD, qryItensCO;

    // The selector's caption, choices and order entries.
    void FormCreate() override;
    // Every activation: the lists again, every choice on "all", the default period.
    void FormActivate() override;
    // The items and payments of the list's row `linha` (counter sale or NF-e, by the row's key).
    void abreItens(int linha);
    // The items of the detailed purchase list's row `linha`.
    void abreItensCompra(int linha);

protected:
    bool monta() override;
    void liga(report::Report &relatorio) override;

private:
    bool vendas();
    bool compras();
};

} // namespace bookkeeping
