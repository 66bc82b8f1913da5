// The statements of the Sintegra file and of the fiscal inventory: which rows of the shop's
// documents each register and the inventory read (internal header).
#pragma once

#include <QString>

namespace bookkeeping::sintegra::sql {

// Parameters: :empresa, :dt1, :dt2 (the period), :data (the inventory date; the movements take
// the period's dates too).
extern const QString kEmpresa;
extern const QString kItensCompras;
extern const QString kItensNFe;
extern const QString kItensNFCe;
extern const QString kCfops;
extern const QString kPessoas;
extern const QString kRegistro53;
extern const QString kMovimentosCompras;
extern const QString kMovimentosNFCe;
extern const QString kMovimentosNFe;
extern const QString kProdutos;      // :primeiro, :ultimo

// The fiscal inventory's balance per product before :data (the date itself not counted), with
// the product's own classification code and description; :simples 1 takes the CSOSN, 0 the CST.
extern const QString kInventario;

} // namespace bookkeeping::sintegra::sql
