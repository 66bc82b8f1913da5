// Fixture rows of the shop's documents for the SPED staging tests, and readers of what was staged.
#pragma once

#include "bookkeeping/DadosSped.h"

#include "support/TestDatabase.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <ostream>

// Readable failures: the rows as text, not as the bytes of their characters.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace bookkeepingtest {

// Inserts one row: the table's defaults (the NOT NULL columns a screen would fill) overridden by
// `campos`. Not committed: the caller commits.
void insere(db::Connection &c, const QString &tabela, const QVariantMap &campos);

void empresa(db::Connection &c, int codigo, int cidade);
// Company 1 in Curitiba (4106902) and company 2 in São Paulo (3550308).
void duasEmpresas(db::Connection &c);
// A person: `documento` as typed (with its mask), `municipio` 0 for none.
void pessoa(db::Connection &c, int codigo, const QString &documento, const QString &ie, int municipio,
            const QString &endereco, const QString &adm = QStringLiteral("N"));
void unidade(db::Connection &c, const QString &codigo, const QString &descricao);
// A product with its unit, cost, ICMS situations and rate.
void produto(db::Connection &c, int codigo, const QString &unidade, double custo = 0, double aliqIcm = 0,
             const QString &cst = QStringLiteral("000"), const QString &csosn = QStringLiteral("102"));
// The run row of a company and period; returns its code.
int execucao(db::Connection &c, int codigo, int empresa, const QDate &ini, const QDate &fim);
void configSped(db::Connection &c, int empresa, const QVariantMap &campos);

void compra(db::Connection &c, const QVariantMap &campos);
void itemCompra(db::Connection &c, const QVariantMap &campos);
void nfe(db::Connection &c, const QVariantMap &campos);
void itemNFe(db::Connection &c, const QVariantMap &campos);
void nfce(db::Connection &c, const QVariantMap &campos);
void itemNFCe(db::Connection &c, const QVariantMap &campos);

// Each row of the select as its columns joined by "|" (NULL as empty), in the select's order.
QStringList linhas(db::Connection &c, const QString &sql);
int conta(db::Connection &c, const QString &sql);

// The SPED Fiscal dialog's staging sequence for a company and period, as one run.
void estagia(bookkeeping::TDadosSped &sped, int empresa, const QDate &ini, const QDate &fim,
             const QString &tela = QStringLiteral("F"));

inline const QDate kInicio{2026, 3, 1};
inline const QDate kFim{2026, 3, 31};

} // namespace bookkeepingtest
