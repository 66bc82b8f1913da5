// The row builders of the tests: each fills in its table's columns and hands them to one insert.
#include "support/Cadastros.h"

#include "platform/base/RoundABNT.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

using base::Currency;

namespace {

// Turns plain structs into table rows. Each builder lists its columns with defaults filled in, and
// insere lays the test's own columns over them, builds one insert with bound values and commits
// it. The two ouNulo helpers turn an empty text or a zero code into NULL, so an unset optional
// field or reference is stored as absent.
QVariant ouNulo(const QString &texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }
QVariant ouNulo(int codigo) { return codigo == 0 ? QVariant() : QVariant(codigo); }

// One insert of the columns, the test's own columns over the builder's, bound by name; a column
// name that is not a plain name is refused before anything is written.
void insere(db::Connection &conexao, const char *tabela, Colunas colunas, const Colunas &outras)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    for (auto it = outras.begin(); it != outras.end(); ++it) {
        // Upper case makes the key match the builder's own, so "total" replaces TOTAL instead of
        // naming the column twice in the insert.
        const QString coluna = it.key().toUpper();
        // The name goes into the SQL text itself and cannot be bound like a value, hence the
        // strict pattern.
        if (!nome.match(coluna).hasMatch())
            throw std::invalid_argument("coluna inválida: " + it.key().toStdString());
        colunas.insert(coluna, it.value());
    }
    QStringList nomes, parametros;
    // Names and placeholders come from the same pass over the map, so they stay in step, and the
    // same map then supplies the bound values.
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        parametros << QLatin1Char(':') + it.key();
    }
    conexao.execSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(QLatin1String(tabela), nomes.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
                    colunas);
    conexao.commit();
}

} // namespace

void makePessoa(db::Connection &conexao, const Pessoa &p)
{
    // Only the optional texts go through ouNulo; an empty name becomes a generated one, such as
    // "PESSOA 7" for code 7.
    insere(conexao, "PESSOA",
           {{QStringLiteral("CODIGO"), p.codigo},
            {QStringLiteral("EMPRESA"), p.empresa},
            {QStringLiteral("TIPO"), p.tipo},
            {QStringLiteral("RAZAO"), p.razao.isEmpty() ? QStringLiteral("PESSOA %1").arg(p.codigo) : p.razao},
            {QStringLiteral("FANTASIA"), ouNulo(p.fantasia)},
            {QStringLiteral("CNPJ"), ouNulo(p.cnpj)},
            {QStringLiteral("CLI"), p.cli},
            {QStringLiteral("FUN"), p.fun},
            {QStringLiteral("FORN"), p.forn},
            {QStringLiteral("ADM"), QStringLiteral("N")},
            {QStringLiteral("FAB"), QStringLiteral("N")},
            {QStringLiteral("TRAN"), p.tran},
            {QStringLiteral("ATIVO"), p.ativo},
            {QStringLiteral("DT_CADASTRO"), p.cadastro}},
           p.outras);
}

void makeVendedor(db::Connection &conexao, const Vendedor &v)
{
    insere(conexao, "VENDEDORES",
           {{QStringLiteral("CODIGO"), v.codigo},
            {QStringLiteral("NOME"), v.nome.isEmpty() ? QStringLiteral("VENDEDOR %1").arg(v.codigo) : v.nome},
            {QStringLiteral("CMA"), 0},
            {QStringLiteral("CMP"), 0},
            {QStringLiteral("ATIVO"), v.ativo},
            {QStringLiteral("EMPRESA"), v.empresa}},
           v.outras);
}

void makeVenda(db::Connection &conexao, const Venda &v)
{
    // SUBTOTAL and TOTAL take the same value because discount and surcharge are zero. A test that
    // sets one of these four through `outras` must set the others to match if the sale is to add
    // up.
    insere(conexao, "VENDAS_MASTER",
           {{QStringLiteral("CODIGO"), v.codigo},
            {QStringLiteral("DATA_EMISSAO"), v.emissao},
            {QStringLiteral("ID_CLIENTE"), ouNulo(v.cliente)},
            {QStringLiteral("FK_VENDEDOR"), ouNulo(v.vendedor)},
            {QStringLiteral("FK_USUARIO"), ouNulo(v.usuario)},
            {QStringLiteral("SUBTOTAL"), v.total},
            {QStringLiteral("DESCONTO"), 0},
            {QStringLiteral("ACRESCIMO"), 0},
            {QStringLiteral("TOTAL"), v.total},
            {QStringLiteral("SITUACAO"), v.situacao},
            {QStringLiteral("TIPO"), v.tipo},
            {QStringLiteral("FKEMPRESA"), v.empresa},
            {QStringLiteral("EMPRESA"), v.empresa}},
           v.outras);
}

void makeItemVenda(db::Connection &conexao, const ItemVenda &i)
{
    // The screen's value: the exact product rounded by ABNT (three decimals of quantity and two of
    // price are exact in four).
    const Currency valor =
        base::RoundABNTProduto(Currency::fromDouble(i.qtd.toDouble()), Currency::fromDouble(i.preco.toDouble()));
    insere(conexao, "VENDAS_DETALHE",
           {{QStringLiteral("FKVENDA"), i.venda},
            {QStringLiteral("ITEM"), i.item},
            {QStringLiteral("ID_PRODUTO"), i.produto},
            {QStringLiteral("QTD"), i.qtd},
            {QStringLiteral("PRECO"), i.preco},
            {QStringLiteral("VALOR_ITEM"), QVariant::fromValue(valor)},
            {QStringLiteral("TOTAL"), QVariant::fromValue(valor)},
            {QStringLiteral("FK_GRADE"), 0},
            {QStringLiteral("QTD_DEVOLVIDA"), 0}},
           i.outras);
}

} // namespace testsupport
