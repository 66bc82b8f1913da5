// Builders of the payables tests.
#include "PagarFixture.h"

#include "support/Cadastros.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace financetest {

// Puts the database into a known state for the payables tests and gives them short builders for
// its rows. SetUp lays its rows over those of the base fixture, and the builders aPagar and compra
// then write everything for supplier 20, so they depend on it having run. recusaInsercao changes
// the schema itself and notes each trigger in m_gatilhos, the list TearDown works through before
// handing over to the base. The remaining helpers read single values, or the text of a printed
// PDF, back for comparison.
void PagarTest::SetUp()
{
    FinanceTest::SetUp();
    for (const char *t : {"CPPAGAMENTO_LOTE", "CPPAGAMENTO", "CPAGAR", "COMPRA"})
        executa(QStringLiteral("delete from ") + QLatin1String(t));
    executa(QStringLiteral("update EMPRESA set ID_PLANO_COMPRA=7 where CODIGO=1"));
    empresa(2, QStringLiteral("FILIAL CENTRO"));
    executa(QStringLiteral("insert into PLANO (CODIGO, CONTA_COMPLETA, DC, DESCRICAO) values (7, '2.01.01.01.01.0007-1', 'D', "
                           "'COMPRAS DE MERCADORIAS')"));
    executa(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, TAXA, ATIVO) values "
                           "(4, 'PIX', 'P', 'X', 0, 'S')"));
    testsupport::makePessoa(dados->Conexao, {.codigo = 20, .razao = QStringLiteral("DISTRIBUIDORA NORTE ALIMENTOS"),
                                             .cnpj = QStringLiteral("22333444000172"), .cli = QStringLiteral("N"),
                                             .forn = QStringLiteral("S")});
    testsupport::makePessoa(dados->Conexao, {.codigo = 21, .razao = QStringLiteral("CIA DE LUZ DO PIAUI"),
                                             .cnpj = QStringLiteral("33444555000163"), .cli = QStringLiteral("N"),
                                             .forn = QStringLiteral("S")});
}

void PagarTest::TearDown()
{
    // A committed trigger outlives a rollback, so each one is dropped by name while the connection
    // is still there. The exception stays behind, which "create or alter" tolerates next time.
    for (const QString &g : m_gatilhos) {
        dados->Conexao.execSQL(QStringLiteral("drop trigger ") + g, {});
        dados->Conexao.commit();
    }
    m_gatilhos.clear();
    FinanceTest::TearDown();
}

// VALOR and VL_RESTANTE share one parameter: "100.00" gives an instalment with 100.00 still to
// pay. The parameters `empresa` and `compra` hide the methods of the same names here.
void PagarTest::aPagar(int codigo, const QDate &vencimento, const QString &valor, int empresa, int compra)
{
    executa(QStringLiteral("insert into CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, "
                           "FK_COMPRA, VALOR, DESCONTO, JUROS, VLPAGO, VL_RESTANTE, FLAG) values (:C, :E, 20, 'NF-901', :V, "
                           "'MERCADORIAS', 'A', :EMP, :CO, :VL, 0, 0, 0, :VL, 'N')"),
            {{"C", codigo}, {"E", kHoje.addDays(-30)}, {"V", vencimento}, {"EMP", empresa}, {"CO", compra}, {"VL", valor}});
}

void PagarTest::compra(int id, const QString &total)
{
    executa(QStringLiteral("insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, NOME, STATUS, SUBTOTAL) values "
                           "(:I, 1, :D, :D, 20, 'DISTRIBUIDORA NORTE ALIMENTOS', 'A', :T)"),
            {{"I", id}, {"D", kHoje}, {"T", total}});
}

void PagarTest::recusaInsercao(const QString &tabela, const QString &condicao)
{
    // The number of triggers so far makes the name unique within a test: the first ends in 0, the
    // second in 1.
    const QString nome = QStringLiteral("TRG_TESTE_PAGAR_%1").arg(m_gatilhos.size());
    dados->Conexao.execSQL(QStringLiteral("create or alter exception EXC_TESTE_PAGAR 'recusado pelo teste'"), {});
    dados->Conexao.commit();
    // The condition is pasted in as SQL, not bound. One that evaluates to null does not count as
    // met, so that row is accepted.
    dados->Conexao.execSQL(QStringLiteral("create trigger %1 for %2 active before insert position 0 as "
                                          "begin if (%3) then exception EXC_TESTE_PAGAR; end")
                               .arg(nome, tabela, condicao),
                           {});
    dados->Conexao.commit();
    m_gatilhos << nome;
}

base::Currency PagarTest::dinheiroDe(const QString &sql, const QVariantMap &params)
{
    return valor(sql, params).value<base::Currency>();
}

// A null comes back as an empty string, so this cannot tell the two apart.
QString PagarTest::textoDe(const QString &sql, const QVariantMap &params)
{
    return valor(sql, params).toString();
}

QString textoDoPdfPagar(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    // A failed or slow start is recorded but does not stop the function, which then returns
    // whatever text there is.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace financetest
