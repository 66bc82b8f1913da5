// The fixed rules of the supplier-note import: the entry CFOP proposed for a supplier's CFOP,
// the tax codes a product made from a staged item takes, and its cost.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace purchase {

// The entry CFOP for the CFOP the supplier wrote on an item; empty for one outside the map
// (the user fills it by hand or with "+").
QString CfopEntrada(const QString &cfopFornecedor);

// The company's tax codes, the fallback of a product made from an item.
struct CodigosEmpresa {
    QString cfop, cstIcms, csosn, cfopExterno, cstExterno, csosnExterno, cstEntrada, cstSaida, cstIpi;
};

// The tax columns of a new product (PRODUTO).
struct CodigosProduto {
    QString CFOP, CSTICMS, CSOSN, CFOP_EXTERNO, CST_EXTERNO, CSOSN_EXTERNO, CSTE, CSTS, CSTIPI;
};

// "Cadastrar": by the supplier's CFOP of the item and whether the item has a CEST.
CodigosProduto codigosCadastrar(const QString &cfopFornecedor, bool temCest, const CodigosEmpresa &empresa);
// "Cadastrar Todos": by the staged ICMS code and the staged entry CFOP. The ICMS codes are
// written as origin + situation ("060", "041"), as every other reader of CSTICMS takes them.
CodigosProduto codigosCadastrarTodos(const QString &cstIcms, const QString &cfopEntrada, const CodigosEmpresa &empresa);

// What a staged item costs per local unit, with the extras spread over its quantity when the
// company adds them (NT_COMPRA_IMP_CUSTO 'S').
struct CustoItem {
    base::Currency precoS, frete, seguro, despesas, ipi, st, desconto, qtdTotal;
};
struct CustoProduto {
    base::Currency PR_CUSTO, PR_CUSTO2, PERC_CUSTO;
};
// Raises base::Error before dividing by a quantity of 0 or less when the extras are added.
CustoProduto custoNovoProduto(const CustoItem &item, bool somaDespesas);

} // namespace purchase
