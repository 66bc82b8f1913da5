// The numbers of CTE_MASTER: road CT-e, CT-e OS and voiding placeholders of one company and series
// count in one sequence, which the database keeps unique (company, series, number). A number is
// taken as the largest plus one inside the inserting transaction and taken again when another
// terminal committed it first, so two users issuing at the same moment never share one.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace transport {

struct NumeroCTe {
    int codigo = 0;
    int numero = 0;
};

class NumeracaoCTe {
public:
    explicit NumeracaoCTe(db::Connection &conexao) : m_conexao(conexao) {}

    // The number the next document of the series takes as this connection sees the table:
    // the largest plus one, or `primeiro` while the series has none (largest empty or 0).
    int ProximoNumero(int empresa, int serie, int primeiro);
    // Inserts a new CTE_MASTER row: `insere` writes it with the key and number it is given, and
    // runs again with fresh ones when another terminal took either first. Nothing is committed:
    // the action's unit of work does.
    NumeroCTe Insere(int empresa, int serie, int primeiro, const std::function<void(const NumeroCTe &)> &insere);

    // The first number of a road CT-e series: VENDAS_PARAMETROS.CTE_NUMERO, 1 when it is empty,
    // not a number or not above 0. A CT-e OS series starts at 1.
    static int PrimeiroRodoviario(const QVariant &cteNumero);
    // VENDAS_PARAMETROS.CTE_SERIE (text holding the series); raises base::Error naming the
    // column when it holds no number.
    static int Serie(const QVariant &cteSerie);

private:
    db::Connection &m_conexao;
};

} // namespace transport
