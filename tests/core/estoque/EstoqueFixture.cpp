// The rows the stock, price and outbox tests build on, and reads of the stored figures.
#include "EstoqueFixture.h"

#include "platform/db/Query.h"

using namespace core;

namespace estoquetest {

// Writes test rows and reads stock figures back from two points of view. Rows go in through
// executa, which commits on the data module's connection; most reads run on that same connection
// and so see its pending moves, while qtdAtualOutroTerminal reads on the second connection and
// sees committed work only. The base SetUp must run first, because the session values are set on
// `dados` straight after it.
void EstoqueTest::SetUp()
{
    DadosTest::SetUp();
    dados->idEmpresa = 1;
    dados->vUsuario = QStringLiteral("CAIXA");
}

// The commit covers the whole connection, so a call in the middle of a test also commits any stock
// or price move still pending there.
void EstoqueTest::executa(const QString &sql, const QVariantMap &parametros)
{
    dados->Conexao.execSQL(sql, parametros);
    dados->Conexao.commit();
}

void EstoqueTest::empresa(const QString &bloqueiaNegativo, const QString &exibeFiscal)
{
    // Matching on codigo lets a test call this again to change the flags of company 1, the one
    // SetUp puts in the session.
    executa(QStringLiteral("update or insert into empresa (codigo, razao, fantasia, bloquear_estoque_negativo, "
                           "exibe_estoque_fiscal, carencia_juros, juros_dia) values (1, 'LOJA TESTE', 'LOJA', :b, :f, 3, 0.5) "
                           "matching (codigo)"),
            {{"b", bloqueiaNegativo}, {"f", exibeFiscal}});
}

void EstoqueTest::makeComponente(int kit, int componente, double quantidade)
{
    executa(QStringLiteral("insert into produto_composicao (fk_produto, id_produto, quantidade) values (:k, :c, :q)"),
            {{"k", kit}, {"c", componente}, {"q", quantidade}});
}

void EstoqueTest::makeGrade(int codigo, int produto, double qtd, const QString &preco)
{
    executa(QStringLiteral("insert into produto_grade (codigo, fk_produto, descricao, qtd, preco) values (:c, :p, 'M AZUL', :q, :pr)"),
            {{"c", codigo}, {"p", produto}, {"q", qtd}, {"pr", preco}});
}

std::optional<double> EstoqueTest::numero(const QString &sql, int codigo)
{
    db::Query q(dados->Conexao);
    q.setSql(sql);
    q.paramByName(QStringLiteral("c")).setAsInteger(codigo);
    q.open();
    // No row and a NULL column both end as nullopt, so callers cannot tell them apart.
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    return q.field(0).asFloat();
}

double EstoqueTest::qtdAtual(int produto)
{
    // -999 stands for a missing row or NULL, so a comparison fails visibly where 0 could pass for
    // an empty stock.
    return numero(QStringLiteral("select qtd_atual from produto where codigo = :c"), produto).value_or(-999);
}

std::optional<double> EstoqueTest::qtdFiscal(int produto)
{
    return numero(QStringLiteral("select qtd_fiscal from produto where codigo = :c"), produto);
}

double EstoqueTest::qtdGrade(int grade)
{
    return numero(QStringLiteral("select qtd from produto_grade where codigo = :c"), grade).value_or(-999);
}

QString EstoqueTest::precoGrade(int grade)
{
    db::Query q(dados->Conexao);
    q.setSql(QStringLiteral("select preco from produto_grade where codigo = :c"));
    q.paramByName(QStringLiteral("c")).setAsInteger(grade);
    q.open();
    return q.field(0).asCurrency().toString();
}

double EstoqueTest::qtdAtualOutroTerminal(int produto)
{
    db::Query q(connection());
    q.setSql(QStringLiteral("select qtd_atual from produto where codigo = :c"));
    q.paramByName(QStringLiteral("c")).setAsInteger(produto);
    q.open();
    const double v = q.field(0).asFloat();
    connection().commit(); // the next read starts afresh
    return v;
}

} // namespace estoquetest
