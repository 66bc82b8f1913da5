// The product builder of the tests: a PRODUTO row as the registration screen leaves it.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace testsupport {

// The fields tests vary; the rest take the values of a plain resale item of company 1, group 1,
// unit UN, registered on 02/01/2026 with no purchase, cost or tax rates.
struct Produto {
    int codigo = 0;
    double qtd = 0;
    std::optional<double> fiscal = 0.0; // nullopt stores NULL
    QString servico = QStringLiteral("N");
    QString composicao = QStringLiteral("N");
    QString percCusto = QStringLiteral("0");
    QString margem = QStringLiteral("0");
    QString venda = QStringLiteral("0");
    QString descricao = {}; // empty: "PRODUTO <codigo>"
    QString tipo = QStringLiteral("REVENDA");
    QString ncm = QStringLiteral("00000000");
};

// Writes the product on `conexao` and commits, as every write of the programs is committed at once.
void makeProduto(db::Connection &conexao, const Produto &p);

} // namespace testsupport
