// The row builders on a real copy of the shop database: each row is one the schema accepts, with
// the defaults its builder promises, the test's own columns over them, and nothing written when a
// column is refused.
#include "support/Cadastros.h"
#include "support/Consultas.h"
#include "support/TestDatabase.h"

#include "platform/base/Currency.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using base::Currency;
using namespace testsupport;

// Checks the row builders by writing people, sellers and sales through them and reading the
// columns back with plain selects. The builders commit, so a rollback could not undo a test;
// instead the tests use codes from 900 up, and TearDown deletes that range after each one. A new
// test must stay in that range, or its rows will outlive it.
class CadastrosTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        // Items go before their sale, and the sale before the seller and customer it names, so no
        // row is deleted while another still refers to it. Items are found by FKVENDA because
        // their own codes come from a generator and may fall anywhere.
        for (const char *sql : {"delete from VENDAS_DETALHE where FKVENDA >= 900", "delete from VENDAS_MASTER where CODIGO >= 900",
                                "delete from VENDEDORES where CODIGO >= 900", "delete from PESSOA where CODIGO >= 900"})
            connection().execSQL(QString::fromLatin1(sql));
        connection().commit();
    }
    // Gives the first row, or an empty list when the select finds none, which is why the tests
    // assert the size before indexing.
    QVariantList linha(const QString &sql) { return linhas(connection(), sql).value(0); }
};

TEST_F(CadastrosTest, PessoaIsAnActiveCustomerOfCompanyOneUnlessTold)
{
    // Person 901 gives only a code and so shows the defaults; 902 overrides some of them and adds
    // a column through `outras`, whose name may be in lower case.
    makePessoa(connection(), {.codigo = 901});
    makePessoa(connection(), {.codigo = 902, .razao = QStringLiteral("TRANSPORTES ÁGUIA LTDA"), .cnpj = QStringLiteral("12345678000195"),
                              .cli = QStringLiteral("N"), .tran = QStringLiteral("S"),
                              .outras = {{QStringLiteral("celular1"), QStringLiteral("11988887777")}}});
    EXPECT_FALSE(connection().inTransaction()) << "committed, as the programs write";
    // The checks go by position in this list: 0 is RAZAO, 3 CNPJ, 5 CLI, 10 TRAN and 13 CELULAR1.
    // A column added in the middle shifts them.
    const QString colunas = QStringLiteral("select RAZAO, FANTASIA, TIPO, CNPJ, EMPRESA, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
                                           "DT_CADASTRO, CELULAR1 from PESSOA where CODIGO = %1");
    EXPECT_EQ(linha(colunas.arg(901)),
              (QVariantList{QStringLiteral("PESSOA 901"), QVariant(), QStringLiteral("JURIDICA"), QVariant(), 1, QStringLiteral("S"),
                            QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                            QStringLiteral("S"), QDate(2026, 1, 2), QVariant()}));
    const QVariantList transportadora = linha(colunas.arg(902));
    ASSERT_EQ(transportadora.size(), 14);
    EXPECT_EQ(transportadora[0].toString(), QStringLiteral("TRANSPORTES ÁGUIA LTDA"));
    EXPECT_EQ(transportadora[3].toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(transportadora[5].toString(), QStringLiteral("N"));
    EXPECT_EQ(transportadora[10].toString(), QStringLiteral("S"));
    EXPECT_EQ(transportadora[13].toString(), QStringLiteral("11988887777"));
}

TEST_F(CadastrosTest, VendedorAndSaleWithItsItemsAddUp)
{
    // Customer and seller come first because the sale refers to both by code.
    makePessoa(connection(), {.codigo = 910});
    makeVendedor(connection(), {.codigo = 911});
    makeVenda(connection(), {.codigo = 912, .cliente = 910, .vendedor = 911, .total = QStringLiteral("40.17"),
                             .outras = {{QStringLiteral("NOME"), QStringLiteral("PESSOA 910")}}});
    makeItemVenda(connection(), {.venda = 912, .item = 1, .produto = 1, .qtd = QStringLiteral("3"), .preco = QStringLiteral("12.50")});
    // The program's rounding: three decimals of quantity; a remainder of exactly half goes to the even digit.
    makeItemVenda(connection(), {.venda = 912, .item = 2, .produto = 1, .qtd = QStringLiteral("0.099"), .preco = QStringLiteral("27.05")});
    // 0.5 x 0.25 is 0.125, a tie that goes to the even 0.12 where rounding half up would give
    // 0.13. In item 2, 0.099 x 27.05 is 2.67795, hence 2.68; a quantity cut to two decimals, 0.10,
    // would give about 2.70 instead.
    makeItemVenda(connection(), {.venda = 912, .item = 3, .produto = 1, .qtd = QStringLiteral("0.5"), .preco = QStringLiteral("0.25")});
    const QVariantList vendedor = linha(QStringLiteral("select NOME, ATIVO, EMPRESA, CMA, CMP from VENDEDORES where CODIGO = 911"));
    ASSERT_EQ(vendedor.size(), 5);
    EXPECT_EQ(vendedor.mid(0, 3), (QVariantList{QStringLiteral("VENDEDOR 911"), QStringLiteral("S"), 1}));
    EXPECT_EQ(vendedor[3].value<Currency>(), Currency());
    EXPECT_EQ(vendedor[4].value<Currency>(), Currency());
    const QVariantList venda = linha(QStringLiteral("select DATA_EMISSAO, ID_CLIENTE, FK_VENDEDOR, FK_USUARIO, SITUACAO, TIPO, "
                                                    "FKEMPRESA, EMPRESA, NOME, SUBTOTAL, TOTAL from VENDAS_MASTER where CODIGO = 912"));
    ASSERT_EQ(venda.size(), 11);
    // FK_USUARIO stays NULL because the test names no user, and NOME arrives through `outras`.
    EXPECT_EQ(venda.mid(0, 9), (QVariantList{QDate(2026, 1, 2), 910, 911, QVariant(), QStringLiteral("X"), QStringLiteral("V"), 1, 1,
                                             QStringLiteral("PESSOA 910")}));
    // Both amounts come from the total given to makeVenda, not from the items, which are inserted
    // later and come to 40.30. The builders take a decimal point, Currency::fromString a comma.
    EXPECT_EQ(venda[9].value<Currency>(), Currency::fromString(QStringLiteral("40,17")));
    EXPECT_EQ(venda[10].value<Currency>(), Currency::fromString(QStringLiteral("40,17")));
    // The order by is needed: the checks below take itens[0] to itens[2] as items 1 to 3.
    const QList<QVariantList> itens = linhas(
        connection(), QStringLiteral("select ITEM, VALOR_ITEM, TOTAL, VDESCONTO, QTD from VENDAS_DETALHE where FKVENDA = 912 order by ITEM"));
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0][1].value<Currency>(), Currency::fromString(QStringLiteral("37,50")));
    EXPECT_EQ(itens[1][1].value<Currency>(), Currency::fromString(QStringLiteral("2,68")));
    EXPECT_EQ(itens[2][1].value<Currency>(), Currency::fromString(QStringLiteral("0,12")));
    EXPECT_EQ(itens[1][4].value<Currency>(), Currency::fromString(QStringLiteral("0,099"))) << "the quantity kept whole";
    for (const QVariantList &i : itens) {
        EXPECT_EQ(i[1].value<Currency>(), i[2].value<Currency>()) << "no discount: the total is the value";
        EXPECT_TRUE(i[3].isNull()) << "the screen leaves the discount empty";
    }
    // The smallest code being above zero covers all three items. With no rows min gives NULL,
    // which toInt turns into 0, and the check fails.
    EXPECT_GT(escalar(connection(), QStringLiteral("select min(CODIGO) from VENDAS_DETALHE where FKVENDA = 912")).toInt(), 0)
        << "the item's code comes from its generator";
}

// A test's column goes into the statement by name: anything but a plain name is refused before a
// row is written.
TEST_F(CadastrosTest, ColumnThatIsNoPlainNameIsRefusedAndNothingIsWritten)
{
    // The first name would close the column list early and comment out the rest of the statement,
    // the second would pass two columns as one, and the third is empty.
    for (const QString &coluna : {QStringLiteral("ATIVO) values (1); --"), QStringLiteral("RAZAO,CNPJ"), QString()}) {
        SCOPED_TRACE(coluna.toStdString());
        EXPECT_THROW(makePessoa(connection(), {.codigo = 920, .outras = {{coluna, QStringLiteral("x")}}}), std::invalid_argument);
        // Every round reuses code 920, so the count must be 0 each time; a row left by one name
        // would also fail the rounds after it.
        EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from PESSOA where CODIGO = 920")).toInt(), 0);
    }
}

} // namespace
