// A cashier terminal run as a process of its own on the shop's database: it types the items of
// each sale into the sale screen and concludes it with F10, the terminal's default action issuing
// the NFC-e at the local tax authority. The parent starts several at once and then checks the
// shop: numbers, stock, payments and cash book against what was sold.
#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace fiscal {
class TdmNFe;
}
namespace sale {
struct PassagemFechamento;
}

namespace checkoutterminais {

// What a terminal is told by its parent, through its environment.
struct OrdemTerminal {
    QString pasta;       // the program folder: Banco.ini, schemas, endpoint table, certificate
    QString ca;          // the local tax authority's CA file
    int usuario = 0;     // the operator, whose open register the terminal sells on
    int vendas = 0;
    QList<int> produtos; // the items of every sale, typed by code, one unit each

    // The order a parent left in this process's environment; an empty folder when none.
    static OrdemTerminal doAmbiente();
    void poeNo(QProcessEnvironment &ambiente) const;
};

// What a terminal did, printed on its standard output for the parent.
struct RelatorioTerminal {
    int vendas = 0;             // sales the closing finished
    int itens = 0;              // items the sale screen stored
    qint64 conflitos = 0;       // units of work run again after another terminal's change
    qint64 maiorEsperaMs = 0;   // the longest item entry or conclusion
    QStringList mensagens;      // every message shown to the cashier
    int saida = -1;             // the process's exit code (-1: it did not end by itself)

    QByteArray texto() const;
    static RelatorioTerminal de(const QByteArray &texto);
};

// The closing screen as the sale screen opens it for F7 (`p`), concluded with F10 on the sale's
// total in cash.
void concluiEmDinheiro(core::TDados &dados, core::TDMEstoque &estoque, fiscal::TdmNFe &nfe, sale::PassagemFechamento &p);

// Runs the terminal in this process on the order's database and tax authority.
RelatorioTerminal vende(const OrdemTerminal &ordem);

// The shop's rows for terminals of operators `usuarios` (users, open registers of their own,
// numbered as the users), the cash kind 1, a seller, and this computer's terminal issuing the
// NFC-e online at the conclusion and printing its DANFE to the file `impressora`.
void preparaTerminais(db::Connection &conexao, const QList<int> &usuarios, const QString &impressora);

// Starts one process per order (`programa` with `argumentos`, each order in its environment),
// waits for all of them at most `limiteMs` (killing the ones still running) and returns their
// reports in the orders' sequence.
QList<RelatorioTerminal> rodaTerminais(const QString &programa, const QStringList &argumentos,
                                       const QList<OrdemTerminal> &ordens, int limiteMs);

// The figures the checks read.
struct Conferencia {
    int vendas = 0, itens = 0, nfce = 0;
    QStringList falhas; // one text per discrepancy; empty when the shop is sound
};
// Checks the sales of registers `caixas` on `conexao` against `vendas` sales of `produtos` each:
// every sale finished once with its items, sale and NFC-e numbers unique and gapless, each NFC-e
// authorised with its protocol (`protocolo` gives what the authority holds for a key), stock and
// fiscal stock down by what was sold from `estoqueInicial`, payments and the register movement
// equal to each sale's total.
Conferencia confere(db::Connection &conexao, const QList<int> &caixas, int vendas, const QList<int> &produtos,
                    double estoqueInicial, const std::function<QString(const QString &chave)> &protocolo);

} // namespace checkoutterminais
