// The fiscal listings: items by CSOSN and CST, the fiscal stock balance of products, the sales by
// CFOP, CSOSN and CST, and the sales of products with single-phase PIS/COFINS.
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

namespace bookkeeping {

// "Inventário por CSOSN / CST": the current company's entries and exits of the period.
class TfrmParCSOSNCST : public TParRelatorio {
public:
    explicit TfrmParCSOSNCST(core::TDados &dados);
    db::Query qryInventario;

protected:
    bool monta() override;
};

// "Relatório de Estoque Fiscal": purchases, adjustments, NFC-e and NF-e per product, blocked
// items left out.
class TfrmParEstoqueFI : public TParRelatorio {
public:
    explicit TfrmParEstoqueFI(core::TDados &dados);
    db::Query qryInventarioR, qryInventarioD;

protected:
    bool monta() override;
};

// "Relatório de Vendas Por CFOP/CSOSN".
class TfrmParCSOSN_CFOP : public TParRelatorio {
public:
    explicit TfrmParCSOSN_CFOP(core::TDados &dados);
    db::Query qryVendas;
    void MaskInicioExit() override { fimNoMesDoInicio(); }

protected:
    bool monta() override;
};

// "Relatório de Vendas de Produtos c/ Trib.Monofásica".
class TfrmParProdutoMono : public TParRelatorio {
public:
    explicit TfrmParProdutoMono(core::TDados &dados);
    db::Query qryVendasR, qryVendasD;
    void MaskInicioExit() override { fimNoMesDoInicio(); }

protected:
    bool monta() override;
};

} // namespace bookkeeping
