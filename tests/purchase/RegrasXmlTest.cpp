// The rules of the staged items (the data module's staging dataset), the cost of a product made
// from an item, and the upgrade that widens the supplier's code.
#include "PurchaseFixture.h"

#include "purchase/RegrasXml.h"

#include "core/Dados.h"
#include "core/Execute.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"

namespace purchasetest {
namespace {

using base::Currency;
using RegrasXml = PurchaseTest;

Currency c(const char *texto) { return Currency::fromString(QString::fromLatin1(texto)); }

// The row starts consistent: 1 x 5 gives 5 units, and 120 / 5 is the price of 24. Each step then
// changes a factor through the dataset's fields and looks at what the dataset recalculates.
TEST_F(RegrasXml, QuantityPackingAndPriceFollowEachOther)
{
    executa(QStringLiteral("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, QUANT_S, EMBALAGEM, VL_ITEM, PRECO_S) "
                           "values (1, 1, 1, 1, 5, 120, 24)"));
    // SetUp showed the screen before this row existed, so it is shown again to bring the row into
    // the dataset.
    tela->FormShow();
    db::Query &d = dados->QryXmlDetail;
    ASSERT_EQ(d.recordCount(), 1);
    d.edit();
    // The total and the price are read before post(), so the recalculation has to happen when the
    // field is set and not when the row is saved.
    d.fieldByName(QStringLiteral("QUANT_S")).setAsCurrency(Currency::fromUnits(12));
    EXPECT_EQ(d.fieldByName(QStringLiteral("QTD_TOTAL")).asCurrency(), Currency::fromUnits(60)) << "12 x 5";
    EXPECT_EQ(d.fieldByName(QStringLiteral("PRECO_S")).asCurrency(), Currency::fromUnits(2)) << "120 / 60";
    d.post();
    EXPECT_EQ(itens(QStringLiteral("QTD_TOTAL || ';' || PRECO_S")), QStringList({QStringLiteral("60.00;2.0000")}));

    d.edit();
    // A zero quantity makes the total 0, which can't divide the item's value of 120. The last
    // price, 2, is kept.
    d.fieldByName(QStringLiteral("QUANT_S")).setAsCurrency(Currency());
    EXPECT_EQ(d.fieldByName(QStringLiteral("QTD_TOTAL")).asCurrency(), Currency());
    EXPECT_EQ(d.fieldByName(QStringLiteral("PRECO_S")).asCurrency(), Currency::fromUnits(2)) << "no division by 0: the price stays";
    d.post();

    // Four decimals of a unit cost stay: 100.00 over 3 units.
    d.edit();
    // The row still has the zero quantity of the step before, so all three inputs are set again.
    // The end result is 1 x 3 = 3 units and 100 / 3 = 33.3333; rounding to two decimals would lose
    // the last digits.
    d.fieldByName(QStringLiteral("VL_ITEM")).setAsCurrency(Currency::fromUnits(100));
    d.fieldByName(QStringLiteral("QUANT_S")).setAsCurrency(Currency::fromUnits(1));
    d.fieldByName(QStringLiteral("EMBALAGEM")).setAsCurrency(Currency::fromUnits(3));
    d.post();
    EXPECT_EQ(itens(QStringLiteral("PRECO_S")), QStringList({QStringLiteral("33.3333")}));
}

// CHECAR becomes S only when neither the description nor the barcode agrees with the linked
// product; one that agrees is enough for N. An item with no link has nothing to agree with and
// gets S as well.
TEST_F(RegrasXml, CheckMarksALinkWhoseDescriptionAndBarcodeBothDiffer)
{
    produto(600, QStringLiteral("ACUCAR CRISTAL 5KG"), QStringLiteral("7891000100103"));
    struct Caso {
        const char *nome;
        QVariant produto;
        const char *descricao;
        const char *barra;
        const char *checar;
    };
    // The rows are numbered 1 to 5 in the order of this table, and the loop below pairs the
    // dataset's rows with it by position. The dataset therefore has to list the items by CODIGO.
    const Caso casos[] = {
        {"ambos iguais", 600, "ACUCAR CRISTAL 5KG", "7891000100103", "N"},
        {"so a descricao", 600, "ACUCAR CRISTAL 5KG", "0000000000000", "N"},
        {"so o codigo de barras", 600, "ACUCAR DO FORNECEDOR", "7891000100103", "N"},
        {"ambos diferentes", 600, "ACUCAR DO FORNECEDOR", "0000000000000", "S"},
        {"sem vinculo", QVariant(), "ACUCAR DO FORNECEDOR", "0000000000000", "S"},
    };
    int codigo = 0;
    for (const Caso &k : casos)
        executa(QStringLiteral("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, ID_PRODUTO_LOC, DESCRICAO_LOCAL, CODBARRA) "
                               "values (:C, 1, 1, :P, :D, :B)"),
                {{QStringLiteral("C"), ++codigo}, {QStringLiteral("P"), k.produto}, {QStringLiteral("D"), QString::fromLatin1(k.descricao)},
                 {QStringLiteral("B"), QString::fromLatin1(k.barra)}});
    tela->FormShow();
    db::Query &d = dados->QryXmlDetail;
    int r = 0;
    for (d.first(); !d.eof(); d.next(), ++r) {
        SCOPED_TRACE(casos[r].nome);
        // No field is changed between edit() and post(): saving the row is enough to work out
        // CHECAR, which the inserts left unset.
        d.edit();
        d.post();
        EXPECT_EQ(d.fieldByName(QStringLiteral("CHECAR")).asString(), QString::fromLatin1(casos[r].checar));
    }
}

TEST(CustoNovoProduto, SpreadsTheExtrasOverTheQuantityOnlyWhenTheCompanySays)
{
    // The first value is the unit price of 2.00, the last the total quantity of 20, and those
    // between are the extras, with the discount of 5.00 as the one subtracted. They add up to
    // 20.00, so each unit carries 1.00 more: 3.00, or 50% above the price.
    const purchase::CustoItem item{c("2.00"), c("10.00"), c("2.00"), c("3.00"), c("4.00"), c("6.00"), c("5.00"), c("20")};
    const purchase::CustoProduto sem = purchase::custoNovoProduto(item, false);
    EXPECT_EQ(sem.PR_CUSTO2, c("2.00"));
    EXPECT_EQ(sem.PERC_CUSTO, Currency());
    const purchase::CustoProduto com = purchase::custoNovoProduto(item, true);
    EXPECT_EQ(com.PR_CUSTO, c("2.00"));
    EXPECT_EQ(com.PR_CUSTO2, c("3.00")) << "2 + (10 + 2 + 3 + 4 + 6 - 5) / 20";
    EXPECT_EQ(com.PERC_CUSTO, c("50.00"));
    purchase::CustoItem desconto = item;
    // The extras now come to 25 - 100 = -75, or -3.75 a unit, which would make the cost -1.75. The
    // result falls back to the unit price and the percentage to 0.
    desconto.desconto = c("100.00");
    EXPECT_EQ(purchase::custoNovoProduto(desconto, true).PR_CUSTO2, c("2.00")) << "never below 0: the unit price";
    EXPECT_EQ(purchase::custoNovoProduto(desconto, true).PERC_CUSTO, Currency());
    purchase::CustoItem zero = item;
    // The quantity is a divisor only when the extras are spread, so a zero is refused with true
    // and accepted with false.
    zero.qtdTotal = Currency();
    EXPECT_THROW(purchase::custoNovoProduto(zero, true), base::Error);
    EXPECT_NO_THROW(purchase::custoNovoProduto(zero, false));
}

// The result isn't a plain swap of the first digit: 5929 becomes 1102 and 5655 becomes 1652. A
// code outside the map gives an empty string, and 6405 is one of those although 5405 is mapped.
TEST(CfopEntrada, MapsTheSuppliersCfop)
{
    for (const auto &[de, para] : {std::pair{"5102", "1102"}, std::pair{"5929", "1102"}, std::pair{"5405", "1403"},
                                   std::pair{"6102", "2102"}, std::pair{"6404", "2403"}, std::pair{"5655", "1652"},
                                   std::pair{"6949", "2949"}, std::pair{"5117", ""}, std::pair{"6405", ""}}) {
        SCOPED_TRACE(de);
        EXPECT_EQ(purchase::CfopEntrada(QString::fromLatin1(de)), QString::fromLatin1(para));
    }
}

// A database of a release where the supplier's code held 20 characters.
class AtualizacaoXml : public PurchaseTest {};

// The column is dropped and added again at its old width, since the test database already has the
// wide one. The three codes have 19 characters each, so they fit the old column and must come
// through the upgrade unchanged.
TEST_F(AtualizacaoXml, WidensTheSuppliersCodeKeepingEveryRow)
{
    executa(QStringLiteral("ALTER TABLE XML_DETAIL DROP ID_PRODUTO_FOR"));
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD ID_PRODUTO_FOR VARCHAR(20)"));
    for (int i = 1; i <= 3; ++i)
        executa(QStringLiteral("insert into XML_DETAIL (CODIGO, FK_XML_MASTER, ID_PRODUTO_FOR, DESCRICAO_LOCAL) values (:C, 1, :F, :D)"),
                {{QStringLiteral("C"), i}, {QStringLiteral("F"), QStringLiteral("CODIGO-COM-VINTE-%1").arg(i, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("D"), QStringLiteral("ITEM %1").arg(i)}});
    // Without its row, version 25 counts as not yet applied. The count of 1 at the end shows that
    // the upgrade ran and recorded itself once.
    executa(QStringLiteral("delete from SCHEMA_VERSAO where VERSAO = 25"));
    executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = null"));
    // The screen shows XML_DETAIL, which the upgrade is about to alter, so it is closed first. The
    // reset in TearDown then finds an empty pointer and does nothing.
    tela.reset();

    dialogos->expectInformation(core::TfrmExecute::mensagemSucesso());
    core::TfrmExecute e(*dados);
    e.setDataExecutavel(base::Clock::now().addDays(-1));
    e.FormCreate();
    // Commands that fail are collected in falhas() and not thrown, so each one is reported here
    // with its message.
    for (const core::FalhaAtualizacao &f : e.falhas())
        ADD_FAILURE() << f.comando.toStdString() << ": " << f.mensagem.toStdString();

    // RDB$CHARACTER_LENGTH counts characters, whereas RDB$FIELD_LENGTH counts bytes and would vary
    // with the column's character set.
    EXPECT_EQ(valor(QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                                   "r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = 'XML_DETAIL' and r.RDB$FIELD_NAME = 'ID_PRODUTO_FOR'"))
                  .toInt(),
              30);
    EXPECT_EQ(itens(QStringLiteral("ID_PRODUTO_FOR || ';' || DESCRICAO_LOCAL")),
              QStringList({"CODIGO-COM-VINTE-01;ITEM 1", "CODIGO-COM-VINTE-02;ITEM 2", "CODIGO-COM-VINTE-03;ITEM 3"}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from SCHEMA_VERSAO where VERSAO = 25")), 1);
    // This code has exactly 30 characters, so the update fails unless the column really takes its
    // full new width.
    executa(QStringLiteral("update XML_DETAIL set ID_PRODUTO_FOR = 'CODIGO-DO-FORNECEDOR-2025-0001' where CODIGO = 1"));
}

} // namespace
} // namespace purchasetest
