// Builders of the product screens' tests.
#include "ProdutoFixture.h"

#include "core/Dados.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

namespace registrytest {

// Seeds the rows that the product screens' tests read. SetUp gives company 1 its tax codes,
// produto then writes an item, and the remaining builders attach variants, sales, fiscal notes or
// purchases to a product code they take as given, so a test makes the product first. A document
// and its single item line share one code, which also links the two rows. isql looks at the result
// through a separate program instead of the data module's connection.
void ProdutoTest::SetUp()
{
    RegistryTest::SetUp();
    // The update matches company 1 alone, so a product made with another `empresa` belongs to a
    // company without these codes. It comes after the base SetUp, and would change nothing if that
    // row did not exist.
    executa(QStringLiteral("update EMPRESA set CFOP = '5102', CST_ICMS = '000', CSOSN = '102', CFOP_EXTERNO = '6102', "
                           "CST_EXTERNO = '000', CSOSN_EXTERNO = '102', CST_ENTRADA = '50', CST_SAIDA = '01', CST_IPI = '53', "
                           "ALIQ_ICMS = 17, ALIQ_PIS = 1.65, ALIQ_COF = 7.6, ALIQ_IPI = 0, ALIQ_ICMS_EXTERNO = 12, "
                           "BLOQUEAR_ESTOQUE_NEGATIVO = 'N', CHECA_ESTOQUE_FISCAL = 'S' where CODIGO = 1"));
}

void ProdutoTest::produto(int codigo, const QString &descricao, const QVariantMap &colunas, int empresa)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.descricao = descricao;
    // The support builder gets just the code and description. The other columns are set by the
    // update at the end, which needs this row to exist.
    testsupport::makeProduto(dados->Conexao, p);
    QVariantMap todas{{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                      {QStringLiteral("CODBARRA"), QStringLiteral("SEM GTIN")}, {QStringLiteral("REFERENCIA"), QString::number(codigo)},
                      {QStringLiteral("CSTICMS"), QStringLiteral("000")}, {QStringLiteral("PR_VENDA"), QStringLiteral("10")},
                      {QStringLiteral("GRADE"), QStringLiteral("N")}};
    // Inserting a map over another replaces the keys they share: a caller's PR_VENDA of 20 wins
    // over the default 10, and columns the caller leaves out keep their default.
    todas.insert(colunas);
    QStringList sets;
    // A key serves as both column and parameter name, so ATIVO gives "ATIVO = :ATIVO". Keys go
    // into the SQL text as they are and must be columns of PRODUTO.
    for (auto it = todas.begin(); it != todas.end(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    // Added after the loop so that it does not become a column to set. The underscore keeps it
    // apart from a CODIGO passed in `colunas`.
    todas.insert(QStringLiteral("CODIGO_"), codigo);
    executa(QStringLiteral("update PRODUTO set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where CODIGO = :CODIGO_"), todas);
}

void ProdutoTest::variante(int codigo, int produto, const QString &descricao, double qtd, const QString &preco)
{
    // The description is stored as the size too.
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, QTD, PRECO, PRECO_ATACADO) "
                           "values (:C, :P, :D, :D, :Q, :V, 0)"),
            {{"C", codigo}, {"P", produto}, {"D", descricao}, {"Q", qtd}, {"V", preco}});
}

void ProdutoTest::venda(int codigo, const QString &situacao, int produto, const QString &total)
{
    executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, SITUACAO, FKEMPRESA, TOTAL) "
                           "values (:C, '2026-03-10', 1, :S, 1, :T)"),
            {{"C", codigo}, {"S", situacao}, {"T", total}});
    // The quantity is 1, so one amount serves as price, item value and total.
    executa(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL) "
                           "values (:C, :C, :P, 1, 1, :T, :T, :T)"),
            {{"C", codigo}, {"P", produto}, {"T", total}});
}

void ProdutoTest::nfce(int codigo, const QString &situacao, int venda, int produto, const QString &total)
{
    // A `venda` of 0 or less is bound as null, which leaves the note without a sale.
    executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, ID_EMITENTE, FK_VENDA, DATA_EMISSAO, "
                           "HORA_EMISSAO, TOTAL) values (:C, :C, :S, 1, 1, :V, '2026-03-10', '10:00:00', :T)"),
            {{"C", codigo}, {"S", situacao}, {"V", venda > 0 ? QVariant(venda) : QVariant()}, {"T", total}});
    executa(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM) "
                           "values (:C, :C, 1, :P, 1, :T, :T)"),
            {{"C", codigo}, {"P", produto}, {"T", total}});
}

void ProdutoTest::nfe(int codigo, const QString &situacao, int venda, int produto, const QString &total)
{
    // Unlike nfce, no total goes into the master row here; the amount is in the item alone.
    executa(QStringLiteral("insert into NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, ID_EMITENTE, FKVENDA, DATA_EMISSAO, "
                           "HORA_EMISSAO) values (:C, :C, :S, 1, 1, :V, '2026-03-10', '10:00:00')"),
            {{"C", codigo}, {"S", situacao}, {"V", venda > 0 ? QVariant(venda) : QVariant()}});
    executa(QStringLiteral("insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) "
                           "values (:C, :C, 1, :P, 1, :T, :T)"),
            {{"C", codigo}, {"P", produto}, {"T", total}});
}

void ProdutoTest::compra(int codigo, int produto, const QString &qtd, const QString &unitario, const QString &total)
{
    executa(QStringLiteral("insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, STATUS) "
                           "values (:C, 1, '2026-03-01', '2026-03-01', 1, 'F')"),
            {{"C", codigo}});
    // The amounts are stored as given: nothing checks that `qtd` times `unitario` makes `total`.
    executa(QStringLiteral("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_UNITARIO, VL_ITEM) "
                           "values (:C, :C, 1, 1, :P, :Q, :U, :T)"),
            {{"C", codigo}, {"P", produto}, {"Q", qtd}, {"U", unitario}, {"T", total}});
}

QStringList ProdutoTest::isql(const QString &sql)
{
    // isql-fb opens its own connection, so it sees committed rows and not those of a transaction
    // still open in the program.
    return testsupport::isql(database().path(), sql);
}

} // namespace registrytest
