// The product sales histories: in general, by customer and by seller, each in a summary (totals
// per product) or in detail (one line per sale item).
#pragma once

#include "bookkeeping/relatorios/ParRelatorio.h"

namespace bookkeeping {

class THistoricoVendaProduto : public TParRelatorio {
public:
    db::Query qryHistoricoR, qryHistorico;

protected:
    enum class Familia { Geral, Cliente, Vendedor };
    THistoricoVendaProduto(core::TDados &dados, Familia familia);
    bool monta() override;

private:
    const Familia m_familia;
};

// "Relatório de Vendas por Produtos - Geral".
class TfrmHistoricoVendaProduto : public THistoricoVendaProduto {
public:
    explicit TfrmHistoricoVendaProduto(core::TDados &dados) : THistoricoVendaProduto(dados, Familia::Geral) {}
};

// "Relatório de Vendas de Produtos - Clientes".
class TfrmHistoricoVendaProduto_Cliente : public THistoricoVendaProduto {
public:
    explicit TfrmHistoricoVendaProduto_Cliente(core::TDados &dados) : THistoricoVendaProduto(dados, Familia::Cliente) {}
};

// "Relatório de Vendas de Produtos - Vendedores".
class TfrmHistoricoVendaProduto_VDD : public THistoricoVendaProduto {
public:
    explicit TfrmHistoricoVendaProduto_VDD(core::TDados &dados) : THistoricoVendaProduto(dados, Familia::Vendedor) {}
};

} // namespace bookkeeping
