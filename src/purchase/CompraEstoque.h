// The stock a purchase item moves: the product's real stock and, for a product with variants,
// the chosen variant. Every purchase screen moves it through here, so that what the editor adds
// is exactly what a cancellation or a new import of the same note takes back.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace purchase {

// `movimento` "E" adds `qtd`, "S" takes it out; the variant moves only when the product has
// variants (GRADE 'S') and `grade` names one. Joins the caller's unit of work.
void moveItemCompra(core::TDados &dados, core::TDMEstoque &estoque, int produto, int grade, const base::Currency &qtd,
                    const QString &movimento);
// The same for every item of purchase `compra`.
void moveItensCompra(core::TDados &dados, core::TDMEstoque &estoque, int compra, const QString &movimento);

} // namespace purchase
