// TfrmMesas ("Mesas"): the register of restaurant tables and command cards: the list with its
// search and order by title, "F2 | Gerar" that makes a number of new free tables and "F3 |
// Alterar". It works on a list of its own, so a search here never narrows the sale screen's
// tables.
#pragma once

#include "registry/Cadastro.h"

namespace sale {

namespace detalhe {
// The register's own list, built before the registration pattern that uses it.
struct ListaMesas {
    explicit ListaMesas(db::Connection &conexao);
    db::Query qryMesas;
};
} // namespace detalhe

class TfrmMesas : private detalhe::ListaMesas, public registry::Cadastro {
public:
    explicit TfrmMesas(core::TDados &dados);

    using detalhe::ListaMesas::qryMesas;

    // "F2 | Gerar": asks, asks how many, and makes that many free tables one by one. Returns how
    // many were made.
    int Gerar();
    // One new table (GeraMesa): the next number, free, named "MESA " and the number; committed.
    int GeraMesa();
};

} // namespace sale
