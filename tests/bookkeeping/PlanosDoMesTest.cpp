// The month's statements find their period through an index of its dates, so that a month reads
// the same pages however long the shop's history is: the engine's own plan of each (isql-fb with
// SET PLANONLY) names a date index of every document table it filters by period, and reads none of
// them in natural order or along the note numbers (which hold every month of the company).
#include "bookkeeping/SintegraSql.h"
#include "bookkeeping/SqlSped.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct Plano {
    const char *nome;
    const QString &sql;
    // The document tables the statement filters by period, each read at least once by a date index.
    std::vector<const char *> tabelas;
};

const Plano kPlanos[] = {
    {"SPED: participantes das compras", bookkeeping::sql::kFornecedores, {"COMPRA"}},
    {"SPED: clientes das NF-e", bookkeeping::sql::kClientesNFe, {"NFE_MASTER"}},
    {"SPED: unidades das compras", bookkeeping::sql::kUnidadesCompras, {"COMPRA"}},
    {"SPED Fiscal: produtos", bookkeeping::sql::kProdutosFiscal, {"COMPRA"}},
    {"SPED Contribuições: produtos", bookkeeping::sql::kProdutosContribuicoes, {"COMPRA", "NFE_MASTER", "NFCE_MASTER"}},
    {"SPED: compras", bookkeeping::sql::kCompras, {"COMPRA"}},
    {"SPED: NF-e de entrada", bookkeeping::sql::kNFeEntrada, {"NFE_MASTER"}},
    {"SPED: NF-e de saída", bookkeeping::sql::kNFeSaida, {"NFE_MASTER"}},
    {"SPED: NFC-e", bookkeeping::sql::kNFCe, {"NFCE_MASTER"}},
    {"SPED: 1601 por TEF", bookkeeping::sql::k1601Tef, {"VENDAS_MASTER"}},
    {"SPED: 1601 pela administradora padrão", bookkeeping::sql::k1601Padrao, {"VENDAS_MASTER"}},
    {"Sintegra: itens das compras", bookkeeping::sintegra::sql::kItensCompras, {"COMPRA"}},
    {"Sintegra: itens das NF-e", bookkeeping::sintegra::sql::kItensNFe, {"NFE_MASTER"}},
    {"Sintegra: itens das NFC-e", bookkeeping::sintegra::sql::kItensNFCe, {"NFCE_MASTER"}},
    {"Sintegra: registro 53", bookkeeping::sintegra::sql::kRegistro53, {"COMPRA", "NFE_MASTER"}},
};

// The date indexes of each document table.
QStringList indicesDeData(const QString &tabela)
{
    if (tabela == u"NFE_MASTER")
        return {QStringLiteral("IDX_NFE_MASTER_EMPRESA_DATA"), QStringLiteral("IDX_NFE_MASTER_DATA")};
    if (tabela == u"NFCE_MASTER")
        return {QStringLiteral("IDX_NFCE_MASTER_EMPRESA_DATA"), QStringLiteral("IDX_NFCE_MASTER_DATA")};
    if (tabela == u"COMPRA")
        return {QStringLiteral("IDX_COMPRA_EMPRESA_ENTRADA")};
    return {QStringLiteral("IDX_VENDAS_MASTER_DATA")};
}

// The statement with its parameters as literals of the month (isql-fb takes no named parameters;
// the engine's choice of index does not depend on the values).
QString comValores(QString sql)
{
    static const QRegularExpression parametro(QStringLiteral(":([a-z0-9_]+)"));
    const auto valor = [](const QString &nome) {
        if (nome == u"dtini" || nome == u"dt1")
            return QStringLiteral("date '2026-03-01'");
        if (nome == u"dtfim" || nome == u"dt2" || nome == u"data")
            return QStringLiteral("date '2026-03-31'");
        return QStringLiteral("1");
    };
    QString saida;
    qsizetype inicio = 0;
    for (auto it = parametro.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(sql).sliced(inicio, m.capturedStart() - inicio);
        saida += valor(m.captured(1));
        inicio = m.capturedEnd();
    }
    return saida + QStringView(sql).sliced(inicio).toString();
}

// Six months of a small shop (purchases, notes and receipts of five items each, sales with their
// payments): the engine chooses its plan by the sizes of the tables, so that a plan read on
// empty tables is not the one a shop gets.
class PlanosDoMes : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        connection().run(QStringLiteral(R"(execute block as
declare m integer; declare i integer; declare j integer; declare d date; declare k integer;
begin
  m = 0;
  while (m < 6) do begin
    i = 1;
    while (i <= 150) do begin
      k = m * 1000 + i;
      d = dateadd(mod(:i, 28) day to dateadd(-:m month to date '2026-03-01'));
      insert into compra (id, empresa, dtentrada, dtemissao, fornecedor, modelo, serie, nr_nota, status, ehfiscal)
        values (:k, 1, :d, :d, 1, '55', '1', :k, 'F', 'S');
      insert into nfe_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente, cfop,
        movimento) values (:k, :k, '1', '55', '2', :d, 1, 1, 5102, 'S');
      insert into nfce_master (codigo, numero, serie, modelo, situacao, data_emissao, fkempresa, id_emitente)
        values (:k, :k, '1', '65', 'T', :d, 1, 1);
      insert into vendas_master (codigo, data_emissao, fkempresa, situacao) values (:k, :d, 1, 'F');
      j = 1;
      while (j <= 5) do begin
        insert into compra_itens (id, fk_compra, empresa, item, fk_produto) values (:k * 10 + :j, :k, 1, :j, 1);
        insert into nfe_detalhe (codigo, fknfe, item, id_produto) values (:k * 10 + :j, :k, :j, 1);
        insert into nfce_detalhe (codigo, fkvenda, item, id_produto) values (:k * 10 + :j, :k, :j, 1);
        insert into vendas_fpg (codigo, vendas_master, valor, tipo) values (:k * 10 + :j, :k, 1, 'E');
        j = j + 1;
      end
      i = i + 1;
    end
    m = m + 1;
  end
end)"),
                         {}); // positional: the block's own :variables are no parameters
        connection().commit();
    }
};

TEST_F(PlanosDoMes, CadaDocumentoDoPeriodoLidoPorUmIndiceDeData)
{
    connection().commit(); // isql-fb reads the file as another program
    for (const Plano &p : kPlanos) {
        SCOPED_TRACE(p.nome);
        const QString plano =
            testsupport::isql(database().path(), QStringLiteral("set planonly on;\n") + comValores(p.sql) + QStringLiteral(";\n"))
                .join(u' ');
        ASSERT_TRUE(plano.startsWith(u"PLAN")) << plano.toStdString();
        for (const char *tabela : p.tabelas) {
            const QStringList indices = indicesDeData(QString::fromLatin1(tabela));
            EXPECT_TRUE(std::any_of(indices.begin(), indices.end(), [&](const QString &i) { return plano.contains(i); }))
                << tabela << ": " << plano.toStdString();
        }
        EXPECT_FALSE(plano.contains(QStringLiteral("_MASTER_NUMERO"))) << plano.toStdString();
        static const QRegularExpression natural(QStringLiteral("\\b(C|N|V|NFE_MASTER|NFCE_MASTER) NATURAL"));
        EXPECT_FALSE(plano.contains(natural)) << plano.toStdString();
    }
}

} // namespace
