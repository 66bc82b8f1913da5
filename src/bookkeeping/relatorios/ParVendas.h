// The sales-side report forms: the ABC curve of products, the product ranking and profitability
// (by Tag), the quote history, the sellers' commissions and the products whose price changed.
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

namespace bookkeeping {

// "Curva ABC": the period's finished sales by product, classed into CURVA_ABC and printed from
// there. The whole run is one transaction that a second workstation's run waits for.
class TfrmParCurvaABC : public TParRelatorio {
public:
    explicit TfrmParCurvaABC(core::TDados &dados);
    db::Query qryVendas, qryCurva;

    // The class of a product from the cumulative share up to and including it; the first
    // product (the largest) is always A.
    static QChar classe(int posicao, const base::Currency &percentual);

protected:
    bool monta() override;
};

// The best and worst sellers (Tag 1, 2), the most and least profitable (3, 4) and the
// profitability list (5).
class TfrmParProduto : public TParRelatorio {
public:
    explicit TfrmParProduto(core::TDados &dados);
    int Tag = 0;
    db::Query qryVendas, qryLucro, qrySomaLucro;

    // Shows and hides the choices the Tag uses.
    void FormCreate() override;
    void MaskInicioExit() override { fimNoMesDoInicio(); }

protected:
    bool monta() override;
};

// "Histórico de Orçamentos".
class TfrmParOrcamento : public TParRelatorio {
public:
    explicit TfrmParOrcamento(core::TDados &dados);
    db::Query qryOrcamento;
    void FormActivate() override {}

protected:
    bool monta() override;
};

// "Relatório Comissão de  Vendedores  ": the seller's percentage of the finished sales and of the
// authorised stock-moving NF-e.
class TfrmParComissao : public TParRelatorio {
public:
    explicit TfrmParComissao(core::TDados &dados);
    db::Query qryResumido, qryDetalhado;

protected:
    bool monta() override;
};

// "Relatório de Produtos com Preço Alterado": the current company's products by price date.
class TfrmPrecoAlterado : public TParRelatorio {
public:
    explicit TfrmPrecoAlterado(core::TDados &dados);
    db::Query qryProduto;
    void FormActivate() override {}

protected:
    bool monta() override;
};

} // namespace bookkeeping
