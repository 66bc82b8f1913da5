// The one stock rule: how each kind of document row moves a product's real or fiscal stock,
// read back by the balance recomputation, the zeroing of negative balances and the history.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QString>

#include <map>
#include <vector>

namespace db {
class Connection;
}

namespace purchase {

// One kind of document row. Every row counts as the live moves moved it when it was saved, so
// that a recomputation finds the balance the moves left: purchases open or closed (batch-imported
// lines, BLOQUEADO 'S', never moved), sales and their kit components (a cancelled item moved
// nothing back out), service-order parts as exits while the order stands, NF-e items only when
// their save moved stock (GERA_ES 'S'; a note made from a sale never does), purchase returns at
// their close, NFC-e in the fiscal stock only once transmitted ('T'). A document cancelled after
// its move counts both ways, so it nets to zero and still shows in the history.
struct MovimentoEstoque {
    const char *tipo;     // the history's TIPO
    const char *origem;   // the rows and their header: "from ... join ..."
    const char *produto;  // the product column
    const char *data;     // the history's DATA
    const char *numero;   // the history's NUMERO
    const char *condicao; // which rows
    const char *entrada;  // quantity in
    const char *saida;    // quantity out
};

enum class Saldo { Real, Fiscal };

// The rows of each balance, in the history's order of kinds.
const std::vector<MovimentoEstoque> &movimentosEstoque(Saldo saldo);

// The document balance (entries minus exits) of every product that has a document row, read
// with one grouped query per kind of row.
std::map<int, base::Currency> saldosDocumentos(db::Connection &conexao, Saldo saldo);

// The history's select: TIPO, CODIGO, DESCRICAO, DATA, NUMERO, QTDRENTRADA, QTDRSAIDA of the
// real-stock rows with DATA between :DATA1 and :DATA2 and the product between :COD1 and :COD2,
// ordered by CODIGO, DATA, TIPO.
QString sqlHistorico();

// Products whose stock the moves change: goods, not kits and not services.
QString condicaoMercadoria(const QString &alias);

} // namespace purchase
