// Builders of the receivables batch, list, running-account and transfer tests.
#include "ReceberFixture.h"

#include "core/Dados.h"
#include "support/TestDatabase.h"

namespace financetest {

// Extends the receivables fixture with a second company, emptied batch and running-account tables,
// and the chart entries company 1 needs for the running account and transfers. The row builders
// insert through the fixture's connection, while isql looks at the same database file from
// outside. insercaoRecusadaQuando leaves a trigger in the schema, and m_gatilho carries its name
// to TearDown.
void ReceberTest::SetUp()
{
    FinanceTest::SetUp();
    for (const char *t : {"CRRECEBIMENTO_LOTE", "PESSOA_CONTA"})
        executa(QStringLiteral("delete from ") + QLatin1String(t));
    empresa(2, QStringLiteral("FILIAL CENTRO"));
    executa(QStringLiteral("update EMPRESA set ID_PLA_CONTA_FICHA_CLI=5, ID_PLANO_TRANSFERENCIA_D=9, ID_PLANO_TRANSFERENCIA_C=5 "
                           "where CODIGO=1"));
}

void ReceberTest::TearDown()
{
    if (!m_gatilho.isEmpty()) {
        // Ends whatever transaction the test left open, so that the drop does not become part of
        // it.
        dados->Conexao.rollback();
        executa(QStringLiteral("drop trigger ") + m_gatilho);
        m_gatilho.clear();
    }
    FinanceTest::TearDown();
}

void ReceberTest::parcelaDe(int codigo, int empresa, const QDate &vencimento, const QString &valor, bool flag, int venda)
{
    // parcela creates the row and the update then overrides its company, flag and sale, so
    // `codigo` must still be free.
    parcela(codigo, vencimento, valor);
    executa(QStringLiteral("update CRECEBER set FKEMPRESA=:E, FLAG=:F, FK_VENDA=:V where CODIGO=:C"),
            {{"E", empresa}, {"F", flag ? "S" : "N"}, {"V", venda}, {"C", codigo}});
}

void ReceberTest::ficha(int codigo, const QDate &emissao, const QString &entrada, const QString &saida, int pessoa, int venda)
{
    executa(QStringLiteral("insert into PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, HISTORICO, ENTRADA, SAIDA, FKVENDA, "
                           "FKEMPRESA, FKPLANO) values (:C, :P, :D, 'COMPRA NA FICHA', :E, :S, :V, 1, 5)"),
            {{"C", codigo}, {"P", pessoa}, {"D", emissao}, {"E", entrada}, {"S", saida}, {"V", venda}});
}

void ReceberTest::linhaCaixa(int codigo, int conta, const QDate &emissao, const QString &entrada, const QString &saida)
{
    executa(QStringLiteral("insert into CAIXA (CODIGO, EMISSAO, DOC, HISTORICO, FKCONTA, ENTRADA, SAIDA, EMPRESA, TRANSFERENCIA) "
                           "values (:C, :D, 'MOV', 'MOVIMENTO', :K, :E, :S, 1, 0)"),
            {{"C", codigo}, {"D", emissao}, {"K", conta}, {"E", entrada}, {"S", saida}});
}

void ReceberTest::insercaoRecusadaQuando(const QString &tabela, const QString &condicao)
{
    // Only one name is remembered, so a test may call this once; a second call would leave the
    // first trigger undropped.
    m_gatilho = QStringLiteral("TRG_TESTE_RECUSA_PARTE_") + tabela;
    executa(QStringLiteral("create or alter exception EXC_TESTE_RECUSA 'recusado pelo teste'"));
    executa(QStringLiteral("create trigger %1 for %2 active before insert position 0 as "
                           "begin if (%3) then exception EXC_TESTE_RECUSA; end")
                .arg(m_gatilho, tabela, condicao));
}

QStringList ReceberTest::isql(const QString &sql)
{
    // isql-fb has its own connection and sees committed rows only, hence the commit before it
    // runs.
    dados->Conexao.commit();
    return testsupport::isql(database().path(), sql);
}

} // namespace financetest
