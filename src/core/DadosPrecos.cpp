// Prices and costs set by purchases, the stock added by purchase and NF-e screens, and the
// history of earlier sale prices.
#include "core/Dados.h"

#include "platform/base/Clock.h"

namespace core {

using base::Currency;

namespace {

Currency valor(db::Query &q, const char *campo)
{
    return q.fieldByName(QString::fromLatin1(campo)).asCurrency();
}

void poe(db::Query &q, const char *campo, const Currency &v)
{
    q.fieldByName(QString::fromLatin1(campo)).setAsCurrency(v);
}

// Margin of `venda` over the final cost, in percent; 0 when there is no cost to measure it by.
Currency margem(const Currency &venda, const Currency &custoFinal)
{
    if (custoFinal <= Currency())
        return 0;
    return venda * 100 / custoFinal - 100;
}

// The change of `altera` on the product row under a savepoint: an error undoes only this row
// and reaches the caller, whose other pending work stays as it was; the caller commits.
void ajustaProduto(TDados &dados, int produto, const std::function<void(db::Query &)> &altera)
{
    db::Query &q = dados.qryAjustaPreco;
    db::Savepoint ponto(dados.Conexao);
    q.close();
    q.paramByName(QStringLiteral("cod")).setAsInteger(produto);
    q.open();
    if (q.isEmpty())
        throw base::Error(QStringLiteral("Produto %1 não encontrado.").arg(produto));
    try {
        q.edit();
        altera(q);
        q.post();
    } catch (...) {
        if (q.state() != db::DatasetState::Browse)
            q.cancel();
        throw;
    }
    ponto.commit();
}

} // namespace

void TDados::AjustaPreco(int produto, int compra, const Currency &preco, const Currency &venda, bool bAjusteCompra)
{
    ajustaProduto(*this, produto, [&](db::Query &q) {
        poe(q, "PR_CUSTO", preco);
        const Currency custoFinal = (valor(q, "PERC_CUSTO") * preco / 100 + preco).round(2);
        poe(q, "PR_CUSTO2", custoFinal);
        const Currency margemAtual = valor(q, "MARGEM");
        if (!bAjusteCompra && margemAtual > Currency()) {
            // The margin is kept and the price follows the cost; a zero cost gives no price, so
            // the stored one stays.
            if (custoFinal > Currency())
                poe(q, "PR_VENDA", margemAtual / 100 * custoFinal + custoFinal);
        } else {
            const Currency novaVenda = venda.round(2);
            poe(q, "PR_VENDA", novaVenda);
            poe(q, "MARGEM", margem(novaVenda, custoFinal));
        }
        q.fieldByName(QStringLiteral("ULT_COMPRA")).setAsInteger(compra);
    });
}

void TDados::AjustaCusto(int produto, const Currency &compra, const Currency &custo)
{
    ajustaProduto(*this, produto, [&](db::Query &q) {
        poe(q, "PR_CUSTO", compra);
        Currency custoFinal = custo;
        if (custo <= Currency()) {
            custoFinal = (compra + compra * valor(q, "PERC_CUSTO") / 100).round(2);
        } else if (compra > Currency()) {
            const Currency percentual = (custoFinal * 100 / compra - 100).round(2);
            poe(q, "PERC_CUSTO", percentual < Currency() ? Currency() : percentual);
        }
        poe(q, "PR_CUSTO2", custoFinal);
        const Currency m = compra > Currency() ? margem(valor(q, "PR_VENDA"), custoFinal) : valor(q, "MARGEM");
        poe(q, "MARGEM", m < Currency() ? Currency() : m);
    });
}

void TDados::AtualizaEstoque(const base::Currency &Qtd, int IdProduto)
{
    Conexao.execSQL(QStringLiteral("update produto set qtd_atual= qtd_atual + :qtd where (codigo=:cod) and "
                                   "((servico is null) or servico='N')"),
                    {{QStringLiteral("qtd"), QVariant::fromValue(Qtd)}, {QStringLiteral("cod"), IdProduto}});
}

namespace {

// The sound form of the history table: an integer key and a whole login (a 16-bit key and a
// 10-character user would stop the history for good).
const char kCriaHistorico[] =
    "CREATE TABLE PROD_ULTIMOS_PRECOS (CODIGO INTEGER NOT NULL, FKPRODUTO INTEGER, ULTIMO_PRECO DECIMAL(15,2), "
    "DT_ULTIMO_PRECO DATE, USUARIO VARCHAR(50), CONSTRAINT PK_PROD_ULTIMOS_PRECOS PRIMARY KEY (CODIGO))";

// The table is created and committed on an attachment of its own: a table created inside the
// caller's pending transaction cannot take rows until that transaction commits, and the
// history's writes must stay pending with the caller's work.
void criaHistorico(db::Connection &principal)
{
    db::Connection ddl;
    ddl.setParams(principal.params());
    ddl.connect();
    ddl.execSQL(QString::fromLatin1(kCriaHistorico));
    ddl.commit();
    ddl.disconnect();
    principal.clearPrepared();
}

} // namespace

bool TDados::GravaUltimoPreco(int IdProduto, const Currency &UltimoPreco)
{
    const auto grava = [&] {
        InsereNumerado(QStringLiteral("PROD_ULTIMOS_PRECOS"), QStringLiteral("CODIGO"), [&](int chave) {
            Conexao.execSQL(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, ULTIMO_PRECO, DT_ULTIMO_PRECO, "
                                           "USUARIO) values (:CODIGO, :FKPRODUTO, :ULTIMO_PRECO, :DT_ULTIMO_PRECO, :USUARIO)"),
                            {{"CODIGO", chave},
                             {"FKPRODUTO", IdProduto},
                             {"ULTIMO_PRECO", QVariant::fromValue(UltimoPreco)},
                             {"DT_ULTIMO_PRECO", base::Clock::today()},
                             {"USUARIO", vUsuario}});
        });
    };
    try {
        db::Savepoint ponto(Conexao);
        try {
            grava();
        } catch (const db::DatabaseError &e) {
            if (!e.isTableUnknown())
                throw;
            criaHistorico(Conexao);
            grava();
        }
        ponto.commit();
        return true;
    } catch (const base::Error &) {
        return false; // nothing was written; the history stays as it was
    }
}

bool TDados::DeletarUltimoPreco(int IdProduto)
{
    try {
        Conexao.execSQL(QStringLiteral("delete from PROD_ULTIMOS_PRECOS where FKPRODUTO = :FKPRODUTO"), {{"FKPRODUTO", IdProduto}});
        return true;
    } catch (const base::Error &) {
        return false;
    }
}

void TDados::AlteraDataPreco(int Codigo)
{
    Conexao.execSQL(QStringLiteral("update produto set data_preco=:data where codigo=:codigo"),
                    {{"data", base::Clock::today()}, {"codigo", Codigo}});
}

} // namespace core
