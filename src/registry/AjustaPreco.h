// TFrmAjustaPreco: the bulk price adjustment: purchase price, cost percentage, margin and sale
// price of the active products of every company edited in one grid, with the search box, the
// column choice by title and the rights of the registration screens (no editor page, no new,
// delete or print).
#pragma once

#include "registry/Cadastro.h"

#include "platform/base/Currency.h"

namespace registry {

namespace detail {
// Holds the screen's own query, built before the pattern that lists it.
struct ConsultaAjuste {
    explicit ConsultaAjuste(db::Connection &conexao) : qryAjusta(conexao) {}
    db::Query qryAjusta;
};
} // namespace detail

class TFrmAjustaPreco : private detail::ConsultaAjuste, public Cadastro {
public:
    explicit TFrmAjustaPreco(core::TDados &dados);

    static const QString kAviso;

    // The sale price of the row when its edit began.
    base::Currency vPrecoAnterior;

    // The grid takes changes only with the EDITAR right.
    bool somenteLeitura() const { return !bbAlterarVisivel; }
    // On show: the search without a chosen title, the focus in the search box.
    void FormShow();
    // The title click of the pattern, always ascending; a column after the fourth is chosen
    // without a search and leaves the next ones without filter and order.
    void DBGrid1TitleClick(int coluna);
    // The grid's title of column `c` (the first four as the search column shows them).
    QString tituloGrade(int c) const;

    // The message that refuses a purchase price above the sale price.
    static const QString kCompraAcimaDaVenda;

protected:
    db::Clause filtro(int c, const QString &t) const override;

private:
    void recalcula(db::Field &alterado);
    bool m_titulosDaBusca = false;
};

} // namespace registry
