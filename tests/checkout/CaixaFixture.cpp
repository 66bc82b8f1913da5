// Builders of the cash register's and cash book's tests.
#include "CaixaFixture.h"

#include "core/CamposDataset.h"

namespace checkouttest {

// Adds to the base's data what the cash tests refer to by fixed codes: accounts 1 to 4, plan
// entries 10, 20 and 30, and payment forms 1 and 2. The helpers below rely on them, so changing a
// code here means changing it there too.
void CaixaTest::SetUp()
{
    CheckoutTest::SetUp();
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (1, 'CAIXA GERAL', 'C', 'S', 1)"));
    contaBanco(2, QStringLiteral("BANCO DO BRASIL"));
    // Account 3 is the register that movimento() posts to. It starts with SITUACAO 'F', while
    // account 4 leaves that column unset.
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO) values "
                           "(3, 'CAIXA 01', 'S', 'S', 1, 'F')"));
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (4, 'CAIXA 02', 'S', 'S', 1)"));
    executa(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO, FKEMPRESA) values (10, 'C', 'VENDAS', 1)"));
    executa(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO, FKEMPRESA) values (20, 'D', 'DESPESAS GERAIS', 1)"));
    executa(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO, FKEMPRESA) values (30, 'D', 'ABERTURA DE CAIXA', 1)"));
    executa(QStringLiteral("update EMPRESA set ID_PLANO_ABERTURA = 30, ID_CAIXA_GERAL = 1 where CODIGO = 1"));
    forma({1, QStringLiteral("DINHEIRO"), QStringLiteral("D"), QStringLiteral("N")});
    forma({2, QStringLiteral("CARTÃO CRÉDITO"), QStringLiteral("C"), QStringLiteral("R")});
    // The company row was changed by the update above, so the dataset is reopened to see the new
    // plan and account; the reopening loses the position, hence the locate that follows.
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    dados->vUsuario = QStringLiteral("ADMIN");
}

// Inserts one CAIXA row and returns its code, so a test can create and name the row in one
// expression.
int CaixaTest::linhaCaixa(int codigo, const QDate &emissao, int conta, const char *entrada, const char *saida,
                          const QVariantMap &outros)
{
    // The keys serve both as column names and as parameter names, so they must be spelled as in
    // the table.
    QVariantMap v{{"CODIGO", codigo},
                  {"EMISSAO", emissao},
                  {"FKCONTA", conta},
                  {"EMPRESA", 1},
                  {"FKPLANO", 10},
                  {"FPG", 1},
                  {"HISTORICO", QStringLiteral("LANCAMENTO %1").arg(codigo)},
                  {"ENTRADA", QVariant::fromValue(dinheiro(entrada))},
                  {"SAIDA", QVariant::fromValue(dinheiro(saida))}};
    // A key already present is replaced and a new one is added: {"FKPLANO", 20} turns the default
    // sale into an expense.
    for (auto it = outros.cbegin(); it != outros.cend(); ++it)
        v.insert(it.key(), it.value());
    // Names and placeholders are collected in the same pass, which keeps each value under its own
    // column.
    QStringList colunas, valores;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        colunas << it.key();
        valores << QStringLiteral(":") + it.key();
    }
    executa(QStringLiteral("insert into CAIXA (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))), v);
    return codigo;
}

// The account, the user and the day are fixed at 3, 1 and kHoje; a test chooses the lot, the
// amounts, the sale and the text.
void CaixaTest::movimento(int codigo, int lote, const char *entrada, const char *saida, int venda, const QString &historico)
{
    executa(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, ENTRADA, SAIDA, "
                           "FKVENDA, LOTE) values (:C, 3, 1, :H, :D, :E, :S, :V, :L)"),
            {{"C", codigo},
             {"H", historico},
             {"D", kHoje},
             {"E", QVariant::fromValue(dinheiro(entrada))},
             {"S", QVariant::fromValue(dinheiro(saida))},
             {"V", venda},
             {"L", lote}});
}

base::Currency CaixaTest::dinheiroDe(const QString &sql, const QVariantMap &params)
{
    db::Query q(dados->Conexao);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // A query without rows gives a default Currency, so a test can compare the result without
    // checking for rows first.
    return q.isEmpty() ? base::Currency() : q.field(0).asCurrency();
}

} // namespace checkouttest
