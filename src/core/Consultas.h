// One-value lookups of the data module: people, products, cities, accounts, payment methods, a
// sale's payments and instalments. Each call runs on a statement of its own, so a lookup made
// while another one's rows are being read (from a handler, a picker) never moves them.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace db {
class Query;
}

namespace core {

// Opens `sql` with named parameters on a query of its own and hands it, on its first row, to `le`.
void consulta(db::Connection &conexao, const QString &sql, const QVariantMap &parametros,
              const std::function<void(db::Query &)> &le);
// Whether `sql` returns a row.
bool existe(db::Connection &conexao, const QString &sql, const QVariantMap &parametros);
// The first row of `sql` by upper-case column name; empty when no row comes back.
QVariantMap linha(db::Connection &conexao, const QString &sql, const QVariantMap &parametros);
// Every row of `sql` by upper-case column name, in the order they come back.
QList<QVariantMap> linhas(db::Connection &conexao, const QString &sql, const QVariantMap &parametros);
// The first column of the first row as an integer; 0 when no row comes back.
int primeiroInteiro(db::Connection &conexao, const QString &sql, const QVariantMap &parametros);
// FANTASIA of company `empresa` (a code or a null value); empty when there is no such company.
QString fantasiaEmpresa(db::Connection &conexao, const QVariant &empresa);

class Consultas {
public:
    explicit Consultas(db::Connection &conexao) : m_conexao(conexao) {}

    QString PegaNomePessoa(int id);
    QString buscaemailPessoa(int Codigo);
    int buscacodigoPessoa(const QString &referencia);
    QString BuscaDescricaoProduto(int Codigo);
    QString BuscaDescricaoProdutoBarra(const QString &Codigo);
    int buscacodigoProduto(const QString &sql, const QString &parametro);
    int BuscaCodigoIbge(const QString &cidade, const QString &uf);
    bool BuscaPlanoConta(int Codigo);
    int buscafpg(const QString &tipo);
    int BuscaIntervalo(const QString &tipo);
    int GetIdFormaForAtalho(const QString &sAtalho);
    base::Currency BuscaTaxaCartao(int id);
    base::Currency BuscaValor(int Codigo, const QString &tp);
    QString GetParcelas(int Codigo);

private:
    QString texto(const QString &sql, const QVariantMap &parametros);
    int inteiro(const QString &sql, const QVariantMap &parametros);
    db::Connection &m_conexao;
};

} // namespace core
