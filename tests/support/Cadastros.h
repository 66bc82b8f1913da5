// The row builders of the tests for what they insert over and over: people (customers, staff,
// suppliers), sellers, sales and their items, each as the registration or sale screens leave it.
// Every builder writes on the connection and commits, as every write of the programs is committed
// at once.
#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace testsupport {

// Columns a test sets beyond a builder's fields, by column name (checked to be a plain name).
using Colunas = QVariantMap;

// A PESSOA row. The fields tests vary; the rest take the values of an active customer of company
// 1, a legal person registered on 02/01/2026 with no other role.
struct Pessoa {
    int codigo = 0;
    QString razao = {};  // empty: "PESSOA <codigo>"
    QString fantasia = {};  // empty: NULL
    QString tipo = QStringLiteral("JURIDICA");
    QString cnpj = {};  // CNPJ or CPF; empty: NULL
    int empresa = 1;
    QString cli = QStringLiteral("S");
    QString fun = QStringLiteral("N");
    QString forn = QStringLiteral("N");
    QString tran = QStringLiteral("N");
    QString ativo = QStringLiteral("S");
    QDate cadastro = QDate(2026, 1, 2);
    Colunas outras = {};
};
void makePessoa(db::Connection &conexao, const Pessoa &p);

// A VENDEDORES row: an active seller of company 1 with no commission.
struct Vendedor {
    int codigo = 0;
    QString nome = {};  // empty: "VENDEDOR <codigo>"
    int empresa = 1;
    QString ativo = QStringLiteral("S");
    Colunas outras = {};
};
void makeVendedor(db::Connection &conexao, const Vendedor &v);

// A VENDAS_MASTER row: a sale of company 1 at the counter (type V), open (situation X) and
// without a total unless told.
struct Venda {
    int codigo = 0;
    QDate emissao = QDate(2026, 1, 2);
    int cliente = 0;   // ID_CLIENTE; 0: NULL
    int vendedor = 0;  // FK_VENDEDOR; 0: NULL
    int usuario = 0;   // FK_USUARIO; 0: NULL
    QString total = QStringLiteral("0");
    QString situacao = QStringLiteral("X");
    QString tipo = QStringLiteral("V");
    int empresa = 1;  // FKEMPRESA and EMPRESA
    Colunas outras = {};
};
void makeVenda(db::Connection &conexao, const Venda &v);

// A VENDAS_DETALHE row of a sale as the sale screen writes an item (its stock not moved): the
// value and total are quantity times price rounded by ABNT, no discount.
struct ItemVenda {
    int venda = 0;
    int item = 1;
    int produto = 0;
    QString qtd = QStringLiteral("1");
    QString preco = QStringLiteral("0");
    Colunas outras = {};
};
void makeItemVenda(db::Connection &conexao, const ItemVenda &i);

} // namespace testsupport
