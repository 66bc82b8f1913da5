// One-value lookups of the data module, each on a statement of its own.
#include "core/Consultas.h"

#include "core/DadosUtil.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Text.h"
#include "platform/db/Query.h"

namespace core {

// The base of most lookups here. `le` is called even when no row came back, so it must test
// isEmpty() or eof() before reading a field. The query lives only until this function returns:
// `le` has to copy the values out and must not keep a reference to it.
void consulta(db::Connection &conexao, const QString &sql, const QVariantMap &parametros,
              const std::function<void(db::Query &)> &le)
{
    db::Query q(conexao);
    q.setReadOnly(true);
    q.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    le(q);
}

// Only the presence of a row counts; the values in it are not read, so a row of nulls also gives
// true.
bool existe(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    bool achou = false;
    consulta(conexao, sql, parametros, [&](db::Query &q) { achou = !q.isEmpty(); });
    return achou;
}

// Keys are upper-cased whatever the statement's spelling, so callers must look them up in upper
// case. A row that was found has its keys even where the columns are null, which tells it apart
// from the empty map of no row.
QVariantMap linha(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    QVariantMap r;
    consulta(conexao, sql, parametros, [&r](db::Query &q) {
        if (q.isEmpty())
            return;
        for (const QString &nome : q.fieldNames())
            r.insert(nome.toUpper(), q.fieldByName(nome).value());
    });
    return r;
}

// The loop starts without first() because the query is handed over already on its first row. With
// no rows eof() is true at once and the list stays empty.
QList<QVariantMap> linhas(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    QList<QVariantMap> r;
    consulta(conexao, sql, parametros, [&r](db::Query &q) {
        for (; !q.eof(); q.next()) {
            QVariantMap l;
            for (const QString &nome : q.fieldNames())
                l.insert(nome.toUpper(), q.fieldByName(nome).value());
            r << l;
        }
    });
    return r;
}

// Further rows and columns are ignored, so a statement that can match several rows needs its own
// order by to fix which one answers.
int primeiroInteiro(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    int valor = 0;
    consulta(conexao, sql, parametros, [&](db::Query &q) { valor = q.isEmpty() ? 0 : int(q.field(0).asInteger()); });
    return valor;
}

// A null code finds nothing, since in SQL an equality with null is not true, and the name stays
// empty.
QString fantasiaEmpresa(db::Connection &conexao, const QVariant &empresa)
{
    QString nome;
    consulta(conexao, QStringLiteral("select FANTASIA from EMPRESA where CODIGO = :E"), {{QStringLiteral("E"), empresa}},
             [&](db::Query &q) {
                 if (!q.isEmpty())
                     nome = q.field(0).asString();
             });
    return nome;
}

// Text counterpart of primeiroInteiro(): the first column of the first row, or an empty text when
// no row came back.
QString Consultas::texto(const QString &sql, const QVariantMap &parametros)
{
    QString valor;
    consulta(m_conexao, sql, parametros, [&](db::Query &q) { valor = q.isEmpty() ? QString() : q.field(0).asString(); });
    return valor;
}

int Consultas::inteiro(const QString &sql, const QVariantMap &parametros)
{
    return primeiroInteiro(m_conexao, sql, parametros);
}

// An unknown code gives an empty name, not an error.
QString Consultas::PegaNomePessoa(int id)
{
    return texto(QStringLiteral("select razao from pessoa where codigo=:cod"), {{"cod", id}});
}

// Empty both for a person without an e-mail and for an unknown code.
QString Consultas::buscaemailPessoa(int Codigo)
{
    return texto(QStringLiteral("select email1 from pessoa where codigo=:codigo"), {{"codigo", Codigo}});
}

int Consultas::buscacodigoPessoa(const QString &referencia)
{
    // The reference is a number: a text that is none names no person (rather than failing the
    // statement with a conversion error).
    bool numero = false;
    // Surrounding spaces are dropped and the whole text must be a number: " 0012 " looks for 12,
    // while "12A", an empty text or a number too large for 64 bits returns 0 without a query.
    const qlonglong valor = referencia.trimmed().toLongLong(&numero);
    if (!numero)
        return 0;
    return inteiro(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE REFERENCIA=:REF"), {{"REF", valor}});
}

QString Consultas::BuscaDescricaoProduto(int Codigo)
{
    return texto(QStringLiteral("select DESCRICAO from produto where codigo=:codigo"), {{"codigo", Codigo}});
}

// The bar code is compared as text, so its leading zeros count.
QString Consultas::BuscaDescricaoProdutoBarra(const QString &Codigo)
{
    return texto(QStringLiteral("select DESCRICAO from produto where codbarra=:codigo"), {{"codigo", Codigo}});
}

// Binds by position because the parameter's name is up to the caller. Only the first parameter is
// filled, and a statement without any runs as it is. Unlike the lookups that return 0, this one
// throws when no product is found, so callers must be ready for the exception.
int Consultas::buscacodigoProduto(const QString &sql, const QString &parametro)
{
    // The statement is the caller's own text; the value still goes in as a parameter.
    db::Query q(m_conexao);
    q.setReadOnly(true);
    q.setSql(sql);
    if (q.paramCount() > 0)
        q.param(0).setAsString(parametro);
    q.open();
    if (q.isEmpty())
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    return q.field(0).asInteger();
}

// The match is exact: DESCRICAO must be stored in the same form that the accent removal and
// upper-casing give to the typed name. UF is upper-cased too, and 0 means no such city.
int Consultas::BuscaCodigoIbge(const QString &cidade, const QString &uf)
{
    return inteiro(QStringLiteral("SELECT CODIGO FROM CIDADE WHERE DESCRICAO=:DESCRI AND UF=:UF"),
                   {{"DESCRI", base::upperCase(RemoverAcentosECedilhasOtimizada(cidade))}, {"UF", base::upperCase(uf)}});
}

// True when the account exists in PLANO.
bool Consultas::BuscaPlanoConta(int Codigo)
{
    return existe(m_conexao, QStringLiteral("SELECT CODIGO FROM PLANO WHERE CODIGO=:CODIGO"), {{"CODIGO", Codigo}});
}

int Consultas::buscafpg(const QString &tipo)
{
    // The lowest-coded method of the type: the same one every time.
    return inteiro(QStringLiteral(" select codigo from FORMA_PAGAMENTO where tipo=:TP order by codigo"), {{"TP", tipo}});
}

// A result of 0 can mean an interval of zero as well as no method of this type.
int Consultas::BuscaIntervalo(const QString &tipo)
{
    return inteiro(QStringLiteral(" select INTERVALO from FORMA_PAGAMENTO where tipo=:TP"), {{"TP", tipo}});
}

// 0 when no payment method has this shortcut.
int Consultas::GetIdFormaForAtalho(const QString &sAtalho)
{
    return inteiro(QStringLiteral("select codigo from forma_pagamento fp where fp.atalho = :ATALHO"), {{"ATALHO", sAtalho}});
}

base::Currency Consultas::BuscaTaxaCartao(int id)
{
    base::Currency taxa;
    try {
        // A sum without group by returns exactly one row, and coalesce turns the sum over no rows
        // into 0. That is why the field is read without testing isEmpty().
        consulta(m_conexao, QStringLiteral("select coalesce(sum(fpg.taxa),0) as TAXA from forma_pagamento fpg where fpg.codigo=:CODIGO"),
                 {{"CODIGO", id}}, [&](db::Query &q) { taxa = q.field(0).asCurrency(); });
    } catch (const base::Error &) {
        return 0; // a fee that cannot be read counts as none
    }
    return taxa;
}

// Adds up the sale's payments of one type, counting only positive entries: 50, 30 and -10 give 80.
base::Currency Consultas::BuscaValor(int Codigo, const QString &tp)
{
    base::Currency valor;
    consulta(m_conexao, QStringLiteral(" select SUM(fpg.valor) from vendas_fpg fpg where fpg.vendas_master=:CODIGO and "
                                       "fpg.tipo=:TP and fpg.valor>0"),
             {{"CODIGO", Codigo}, {"TP", tp}}, [&](db::Query &q) {
                 if (!q.isEmpty())
                     valor = q.field(0).asCurrency();
             });
    return valor;
}

// Each instalment adds a space, its due date, a space and its amount with two decimals, so a
// filled text starts with a space. A sale without instalments gives an empty text.
QString Consultas::GetParcelas(int Codigo)
{
    const base::FormatSettings &fs = base::FormatSettings::ptBR();
    QString linha;
    consulta(m_conexao, QStringLiteral("select cr.dtvencimento, cr.valor from creceber cr where cr.fk_venda=:id"), {{"id", Codigo}},
             [&](db::Query &q) {
                 for (q.first(); !q.eof(); q.next())
                     linha += u' ' + base::formatDateTime(fs.shortDateFormat, q.field(0).asDate()) + u' ' +
                              base::formatFloat(QStringLiteral("0.00"), q.field(1).asCurrency());
             });
    return linha;
}

} // namespace core
