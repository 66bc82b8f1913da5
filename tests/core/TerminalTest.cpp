// This computer's terminal row, the company's parameter row and the terminal kind.
#include "support/dados/DadosFixture.h"

#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// The tests call the start-up methods that register this computer in VENDAS_TERMINAIS and give the
// company its VENDAS_PARAMETROS row, then read the tables back. SetUp empties these tables and
// leaves one company, so each test begins like a first start. Tests that need a terminal row call
// CriaTerminal first, since ChecaPDV and AtualizaTerminal work on the row it creates. The last
// test uses the same fixture for the card data in VENDAS_FPG.
class Terminal : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        for (const char *t : {"VENDAS_TERMINAIS", "VENDAS_PARAMETROS", "EMPRESA", "VENDAS_FPG"})
            dados->Conexao.execSQL(QStringLiteral("delete from ") + t);
        dados->Conexao.execSQL("insert into EMPRESA (CODIGO, RAZAO, UF) values (1, 'LOJA', 'MG')");
        dados->Conexao.commit();
        // Reopened after the commit so that the dataset holds the company just inserted and not
        // rows read earlier.
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }
    // Returns the named columns of this computer's row as texts, in the order asked for. Without
    // such a row the list is empty, which tests use to prove that nothing was written.
    QStringList linha(const QString &colunas)
    {
        db::Query q(dados->Conexao);
        q.setSql("select " + colunas + " from VENDAS_TERMINAIS where NOME=:N");
        q.paramByName("N").setAsString(os::computerName());
        q.open();
        QStringList v;
        for (int i = 0; i < q.fieldCount() && !q.isEmpty(); ++i)
            v << q.field(i).asString();
        return v;
    }
};

TEST_F(Terminal, FirstStartRegistersThisComputerWithTheDefaults)
{
    dados->CriaTerminal();
    EXPECT_EQ(linha("NOME, MODELO, PORTA, VELOCIDADE, COLUNAS, EH_CAIXA, FLAG, MARGEM_ESQUERDA, EMPRESA, RIDADARODA"),
              (QStringList{os::computerName(), "ELGIN", "COM2", "115200", "42", "S", "P", "0,7", "1", "test_core"}));
    db::Query p(dados->Conexao);
    p.setSql("select EMPRESA, AMBIENTE, UF from VENDAS_PARAMETROS");
    p.open();
    ASSERT_EQ(p.recordCount(), 1) << "the company gets its parameter row";
    EXPECT_EQ(p.field(0).asInteger(), 1);
    // "MG" comes from the UF of the company row that SetUp inserted.
    EXPECT_EQ(p.field(2).asString(), "MG");
}

TEST_F(Terminal, SecondStartRefreshesOnlyTheAddress)
{
    dados->CriaTerminal();
    // Four columns are changed to tell refreshed values from kept ones. The next start must
    // replace the IP and fill the empty RIDADARODA, while the model and the 48 columns stay as the
    // user set them.
    dados->Conexao.execSQL("update VENDAS_TERMINAIS set IP='10.9.9.9', MODELO='BEMATECH', RIDADARODA=null, COLUNAS=48");
    dados->Conexao.commit();
    auto outro = outroTerminal();
    outro->CriaTerminal();
    EXPECT_EQ(linha("IP, MODELO, COLUNAS, RIDADARODA"),
              (QStringList{os::localIPv4(), "BEMATECH", "48", "test_core"}));
    db::Query n(dados->Conexao);
    n.setSql("select count(*) from VENDAS_TERMINAIS");
    n.open();
    EXPECT_EQ(n.field(0).asInteger(), 1);
}

TEST_F(Terminal, FailureIsReportedInsteadOfSwallowed)
{
    dados->nometerminal = QString(40, u'X'); // wider than the NOME column
    try {
        dados->CriaTerminal();
        // FAIL returns from the test, so the check after the catch block runs only when the error
        // was raised.
        FAIL() << "a terminal row that could not be written went unreported";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível registrar este computador")) << e.message().toStdString();
    }
    EXPECT_TRUE(linha("NOME").isEmpty()) << linha("NOME").join(",").toStdString();
}

TEST_F(Terminal, ChecaPDVPrefersDeliveryThenRestaurant)
{
    dados->CriaTerminal();
    const struct {
        const char *delivery, *restaurante, *modo;
    } casos[] = {{"S", "S", "DELIVERY"}, {"S", "N", "DELIVERY"}, {"N", "S", "RESTAURANTE"}, {"N", "N", "PDV"}, {nullptr, nullptr, "PDV"}};
    // The delivery flag is looked at first, so "S" in both gives DELIVERY. The last case has
    // neither flag set and falls back to PDV.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modo);
        dados->Conexao.execSQL("update VENDAS_TERMINAIS set DELIVERY=:D, RESTAURANTE=:R", {{"D", c.delivery}, {"R", c.restaurante}});
        dados->Conexao.commit();
        dados->ChecaPDV();
        EXPECT_EQ(dados->FTIpoPDV, c.modo);
    }
    dados->Conexao.execSQL("delete from VENDAS_TERMINAIS");
    dados->Conexao.commit();
    // The last case left "PDV" here. Without clearing it, a ChecaPDV that did nothing for a
    // missing row would still pass.
    dados->FTIpoPDV.clear();
    dados->ChecaPDV();
    EXPECT_EQ(dados->FTIpoPDV, "PDV") << "a computer without a row";
}

TEST_F(Terminal, AtualizaTerminalRecordsTheSessionsCompany)
{
    dados->CriaTerminal();
    // No company 5 exists in EMPRESA, so the value can only come from the session's idEmpresa and
    // not from the company dataset.
    dados->idEmpresa = 5;
    dados->AtualizaTerminal();
    EXPECT_EQ(linha("EMPRESA_ATIVA"), QStringList{"5"});
}

TEST_F(Terminal, LimpaTEFClearsOnlyTheRowsOfThatTransaction)
{
    dados->Conexao.execSQL("insert into VENDAS_FPG (CODIGO, NSU, REDE, FEZ_TEF) values (1, '123', 'CIELO', 'S')");
    dados->Conexao.execSQL("insert into VENDAS_FPG (CODIGO, NSU, REDE, FEZ_TEF) values (2, '456', 'REDE', 'S')");
    dados->Conexao.commit();
    // An NSU that matches no row must clear nothing. The next call then clears row 1 and leaves
    // row 2 with its NSU and its "S".
    dados->LimpaTEF("999");
    dados->LimpaTEF("123");
    db::Query q(dados->Conexao);
    q.setSql("select NSU, REDE, FEZ_TEF from VENDAS_FPG order by CODIGO");
    q.open();
    EXPECT_TRUE(q.field(0).isNull());
    EXPECT_EQ(q.field(2).asString(), "N");
    q.next();
    EXPECT_EQ(q.field(0).asString(), "456");
    EXPECT_EQ(q.field(2).asString(), "S");
}

} // namespace
