// The service-order editor on the database: part lines move the stock by what they change (and
// a product change gives the old product back), service lines never move it, the finish moves
// only variant stock, a refused line leaves nothing of its unit, the totals keep a discount
// amount as lines come, and the scan field, service progress and save.
#include "OrdensFixture.h"

#include "orders/CadOS.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"

#include "support/Consultas.h"

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmCadOS;

namespace {

// Works on the service-order editor through its public calls and reads the results back from the
// order, line and stock tables. The helpers open a new order, then store or change lines by the
// steps a user would take: choose the product, set the quantity, store. The tests follow the stock
// after each step, since a part moves it as soon as its line is stored while variant stock waits
// for the finish. Values checked with moedaDe come from the open editor; those checked with coluna
// come from the stored order.
class CadOS : public OrdensTest {
protected:
    // A new order as the list opens it (number 1), shown.
    std::unique_ptr<TfrmCadOS> novaOS()
    {
        auto e = std::make_unique<TfrmCadOS>(*dados, *estoque);
        e->novo(1);
        e->FormShow();
        return e;
    }
    // A line of `produto` × `qtd` entered on the editor and stored.
    void lanca(TfrmCadOS &e, int produto, const char *qtd)
    {
        e.novaLinha();
        e.escolheProduto(produto);
        e.linha.qtd = Currency::fromString(QString::fromLatin1(qtd));
        ASSERT_TRUE(e.GravaLinha());
    }
    // Opens a stored line by its key and changes it. The product is chosen again only when it
    // differs, so a change of quantity alone doesn't run the product choice a second time.
    void muda(TfrmCadOS &e, int linha, int produto, const char *qtd)
    {
        ASSERT_TRUE(e.editaLinha(linha));
        if (produto != e.linha.produto)
            e.escolheProduto(produto);
        e.linha.qtd = Currency::fromString(QString::fromLatin1(qtd));
        ASSERT_TRUE(e.GravaLinha());
    }
    // The highest key is the line stored last, since tests add lines one after another.
    int ultimaLinha() { return isqlValor(QStringLiteral("select max(CODIGO) from OS_DETALHE")).toInt(); }
    // Reads one stored column of order 1, the number a new order gets in these tests. The column
    // name goes straight into the SQL text, so it has to be a plain name from the test.
    Currency coluna(const char *c)
    {
        return Currency::fromString(isqlValor(QStringLiteral("select %1 from OS_MASTER where CODIGO = 1").arg(QLatin1String(c))));
    }
};

TEST_F(CadOS, PartLine_RaisingTakesTheDifferenceAndLoweringPutsItBack)
{
    auto e = novaOS();
    e->mudaAba(QStringLiteral("P"));
    lanca(*e, 1, "2");
    // Product 1 starts with 10 units: 10 - 2 = 8. The change below takes only the difference
    // between the old and new quantities.
    EXPECT_EQ(saldo(1), Currency::fromUnits(8));
    const int linha = ultimaLinha();
    muda(*e, linha, 1, "5");
    EXPECT_EQ(saldo(1), Currency::fromUnits(5)) << "2 -> 5 takes 3 more";
    muda(*e, linha, 1, "2");
    EXPECT_EQ(saldo(1), Currency::fromUnits(8)) << "5 -> 2 puts 3 back";
    EXPECT_EQ(isqlValor(QStringLiteral("select TIPO from OS_DETALHE where CODIGO = %1").arg(linha)), QStringLiteral("P"));
}

TEST_F(CadOS, ProductChange_GivesTheOldProductItsQuantityBack)
{
    auto e = novaOS();
    lanca(*e, 1, "3");
    // The old product gets its 3 units back, from 7 to 10, and the new one gives 2, from 5 to 3.
    // Taking just the difference of -1 would leave both stocks wrong.
    muda(*e, ultimaLinha(), 2, "2");
    EXPECT_EQ(saldo(1), Currency::fromUnits(10));
    EXPECT_EQ(saldo(2), Currency::fromUnits(3));
}

TEST_F(CadOS, ServiceLines_NeverMoveStock_OnEitherTab)
{
    auto e = novaOS();
    for (const char *aba : {"S", "P"}) {
        SCOPED_TRACE(aba);
        e->mudaAba(QString::fromLatin1(aba));
        lanca(*e, 3, "5");
        // Product 3 is a service and stays at zero even after five units are entered.
        EXPECT_EQ(saldo(3), Currency());
    }
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE where TIPO = 'S'")), QStringLiteral("2"))
        << "the product's kind decides the line's, whichever tab was shown";
}

TEST_F(CadOS, Delete_PutsThePartBackAndRecalculates)
{
    auto e = novaOS();
    e->mudaAba(QStringLiteral("P"));
    lanca(*e, 1, "4");
    dialogos->expectQuestion(true, QStringLiteral("Deseja Excluir Item?"));
    // Deletes the line just stored. Its 4 units return to the stock, and the totals are written
    // again to the order, so they read zero from the database.
    ASSERT_TRUE(e->ExcluiItem());
    EXPECT_EQ(saldo(1), Currency::fromUnits(10));
    EXPECT_EQ(coluna("SUBTOTAL"), Currency());
    EXPECT_EQ(coluna("TOTAL_GERAL"), Currency());
}

TEST_F(CadOS, Finish_MovesOnlyTheVariantStock)
{
    auto e = novaOS();
    int aberturas = 0;
    // Stands in for the variant picker and returns variant 71 with its price of 12. The line must
    // store these two values, not the product's own price.
    e->escolheGrade = [&aberturas](int produto) {
        ++aberturas;
        EXPECT_EQ(produto, 7);
        return orders::EscolhaGrade{71, Currency::fromUnits(12)};
    };
    e->mudaAba(QStringLiteral("P"));
    lanca(*e, 7, "2");
    lanca(*e, 1, "1");
    EXPECT_EQ(aberturas, 1) << "only the product with variants opens the picker";
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(PRECO as numeric(18,2)) || ' ' || FK_GRADE from OS_DETALHE where FK_PRODUTO = 7")),
              QStringLiteral("12.00 71"));
    // The product's stock drops with the line, 20 - 2 = 18, while the variant's 10 units are still
    // untouched.
    EXPECT_EQ(saldo(7), Currency::fromUnits(18));
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(10)) << "variant stock waits for the finish";

    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR OS?"));
    e->Finalizar();
    EXPECT_TRUE(e->fechar);
    // The finish takes the 2 units from the variant, 10 - 2 = 8. The products' own stocks keep the
    // values they had after the lines; taking them again would count each sale twice.
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(8));
    EXPECT_EQ(saldo(7), Currency::fromUnits(18));
    EXPECT_EQ(saldo(1), Currency::fromUnits(9));
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || ' ' || DATA_TERMINO || ' ' || HORA_TERMINO from OS_MASTER where CODIGO = 1")),
              QStringLiteral("F 2026-12-18 10:30:15.0000"));
}

TEST_F(CadOS, Finish_WithoutLines_IsRefusedAndAskedNothing)
{
    auto e = novaOS();
    dialogos->expectWarning(QStringLiteral("Informe os Itens da OS!"));
    // No question is queued, because the check for lines comes before the one asking to finish.
    // The order isn't stored either.
    e->Finalizar();
    EXPECT_FALSE(e->fechar);
    EXPECT_EQ(contaOS(), 0);
}

TEST_F(CadOS, RefusedLineOfANewOrder_LeavesNeitherHeaderNorLine)
{
    empresaFlag(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), QStringLiteral("S"));
    auto e = novaOS(); // never stored: the line's unit writes the header first
    // Product 4 has no stock, so with the negative-stock block on, any quantity is refused.
    e->escolheProduto(4);
    e->linha.qtd = Currency::fromUnits(2);
    // A refusal for stock arrives as an exception, unlike a missing description, which gives a
    // warning and returns false. A caller has to be ready for both.
    try {
        e->GravaLinha();
        ADD_FAILURE() << "no stock: the line must be refused";
    } catch (const base::Error &erro) {
        EXPECT_EQ(erro.message(), QStringLiteral("Saldo do estoque não pode ser negativo !"));
    }
    EXPECT_EQ(contaOS(), 0) << "the header written in the same unit is undone";
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
    EXPECT_EQ(saldo(4), Currency());
    // The editor's flags must follow the undone header. If gravado were left true, the next store
    // would treat the order as already in the table.
    EXPECT_FALSE(e->gravado);
    EXPECT_TRUE(e->modificado);
}

TEST_F(CadOS, PartsDiscount_KeepsItsAmountWhenAPartIsAdded)
{
    auto e = novaOS();
    e->mudaAba(QStringLiteral("P"));
    lanca(*e, 1, "2"); // 200,00 of parts
    // Ten per cent of 200,00 gives an amount of 20,00 when the field is left, and the parts total
    // falls to 180,00.
    e->altera(QStringLiteral("DESC_PERC_PECAS"), QVariant::fromValue(Currency::fromUnits(10)));
    e->saiPercentual();
    EXPECT_EQ(e->moedaDe(QStringLiteral("VL_DESC_PECAS")), Currency::fromUnits(20));
    EXPECT_EQ(e->moedaDe(QStringLiteral("TOTAL_PRODUTOS")), Currency::fromUnits(180));
    // The new line raises the subtotal to 300,00, but the discount stays at 20,00, giving 280,00.
    // The percentage isn't recalculated either: it still shows 10, though 20 of 300 is about 6.7%.
    lanca(*e, 2, "2"); // another 100,00
    EXPECT_EQ(coluna("VL_DESC_PECAS"), Currency::fromUnits(20));
    EXPECT_EQ(coluna("DESC_PERC_PECAS"), Currency::fromUnits(10));
    EXPECT_EQ(coluna("SUBTOTAL_PECAS"), Currency::fromUnits(300));
    EXPECT_EQ(coluna("TOTAL_PRODUTOS"), Currency::fromUnits(280));
    EXPECT_EQ(coluna("TOTAL_GERAL"), Currency::fromUnits(280));
}

TEST_F(CadOS, AmountDiscount_OnNoServices_GivesZeroPercent)
{
    auto e = novaOS();
    // The subtotal is set directly, without lines, so the percentage is worked out from known
    // figures: 10 of 200 is 5%.
    e->altera(QStringLiteral("SUBTOTAL_PECAS"), QVariant::fromValue(Currency::fromUnits(200)));
    e->altera(QStringLiteral("VL_DESC_PECAS"), QVariant::fromValue(Currency::fromUnits(10)));
    e->altera(QStringLiteral("VL_DESC_SERVICOS"), QVariant::fromValue(Currency::fromUnits(5)));
    e->saiValor();
    EXPECT_EQ(e->moedaDe(QStringLiteral("DESC_PERC_PECAS")), Currency::fromUnits(5));
    // The services subtotal is zero, so there is nothing to divide by and the percentage becomes 0
    // instead of failing.
    EXPECT_EQ(e->moedaDe(QStringLiteral("DESC_PERC_SERVICOS")), Currency());
}

// Plain arithmetic without the fixture or a database. A quantity and a price with four decimals
// each can give eight, so the rule for cutting back to four decides the last digit.
TEST(TotaisOS, LineTotalsRoundToFourDecimalsTiesToEven)
{
    struct Caso {
        const char *qtd, *preco, *total;
    } casos[] = {
        {"0.5", "0.0001", "0.0000"},   // 0.00005: the tie goes to the even 0
        {"1.5", "0.0001", "0.0002"},   // 0.00015: to the even 2
        {"2.5", "0.0003", "0.0008"},   // 0.00075: to the even 8
        {"0.125", "10.0001", "1.2500"}, // 1.2500125: below the tie
        {"3", "33.3333", "99.9999"},
        {"0.001", "0.5555", "0.0006"}, // 0.0005555: above the tie
        {"-0.5", "0.0003", "-0.0002"}, // -0.00015: to the even -2
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.qtd) + " x " + c.preco);
        EXPECT_EQ(TfrmCadOS::totalDaLinha(Currency::fromString(QString::fromLatin1(c.qtd)), Currency::fromString(QString::fromLatin1(c.preco))),
                  Currency::fromString(QString::fromLatin1(c.total)));
    }
    // 15% of 33.33 is 4.9995, which fits in four decimals exactly. The lines below go the other
    // way, from an amount to its percentage, with 0 when the base is zero.
    EXPECT_EQ(orders::parteDe4(Currency::fromString(QStringLiteral("33.33")), Currency::fromString(QStringLiteral("15"))),
              Currency::fromString(QStringLiteral("4.9995")));
    EXPECT_EQ(orders::percentual4(Currency::fromUnits(10), Currency::fromUnits(200)), Currency::fromUnits(5));
    EXPECT_EQ(orders::percentual4(Currency::fromUnits(10), Currency()), Currency());
}

TEST_F(CadOS, ScanField_QuantityBeforeTheAsterisk)
{
    struct Caso {
        // The text before the asterisk counts only when it is a number. Empty or not numeric, it
        // gives quantity 1, and a decimal comma and spaces around the asterisk are accepted.
        const char *texto, *qtd;
    } casos[] = {{"3*7891000000011", "3"}, {"7891000000011", "1"}, {"*7891000000011", "1"}, {"AB*7891000000011", "1"},
                 {"1,5 * 7891000000011", "1.5"}};
    auto e = novaOS();
    e->mudaAba(QStringLiteral("P"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // A successful scan stores a line at once, without a separate GravaLinha, so the newest
        // row of the table is the one to check.
        ASSERT_TRUE(e->LeCodigoBarras(QString::fromLatin1(c.texto)));
        EXPECT_EQ(Currency::fromString(isqlValor(QStringLiteral("select cast(QTD as numeric(18,3)) from OS_DETALHE where CODIGO = "
                                                                "(select max(CODIGO) from OS_DETALHE)"))),
                  Currency::fromString(QString::fromLatin1(c.qtd)));
    }
    // The five scans add up to 3 + 1 + 1 + 1 + 1.5 = 7.5, and 10 - 7.5 = 2.5.
    EXPECT_EQ(saldo(1), Currency::fromString(QStringLiteral("2.5")));
    // The lowest and highest kind are both P, so all five lines are parts; the text after them is
    // the description taken from the product.
    EXPECT_EQ(isqlValor(QStringLiteral("select min(TIPO) || max(TIPO) || min(DISCRIMINACAO) from OS_DETALHE")), QStringLiteral("PPFILTRO DE OLEO"));
    dialogos->expectWarning(QStringLiteral("Produto não encontrado!"));
    // An unknown barcode gives a warning and false and must not store a line, so the count stays
    // at five.
    EXPECT_FALSE(e->LeCodigoBarras(QStringLiteral("2*0000000000000")));
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("5"));
}

TEST_F(CadOS, LineWithoutDescription_IsRefused)
{
    auto e = novaOS();
    e->novaLinha();
    dialogos->expectWarning(QStringLiteral("Informe a Descrição do Produto"));
    // A line with no product chosen has no description. It is refused before anything is written,
    // so the table stays empty.
    EXPECT_FALSE(e->GravaLinha());
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
}

TEST_F(CadOS, ServiceProgress_StartFinishRestart)
{
    auto e = novaOS();
    lanca(*e, 3, "1");
    // The buttons depend on the state of the current line, so the line is shown before they are
    // checked. A service not yet started can be started but not finished.
    e->mostraLinhaAtual();
    EXPECT_TRUE(e->btnAbrirServicoHabilitado);
    EXPECT_FALSE(e->btnFinalizarServicoHabilitado);
    e->FinalizarServico(); // disabled: nothing asked
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Iniciar Serviço?")).expectInformation(QStringLiteral("Serviço Iniciado com Sucesso!"));
    // Starting sets the line to A with the start date and turns the start button off until the
    // service is finished.
    e->AbrirServico();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || ' ' || DATA_INICIO from OS_DETALHE")), QStringLiteral("A 2026-12-18"));
    EXPECT_FALSE(e->btnAbrirServicoHabilitado);
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Finalizar Serviço?")).expectInformation(QStringLiteral("Serviço Finalizado com Sucesso!"));
    e->FinalizarServico();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || ' ' || DATA_TERMINO from OS_DETALHE")), QStringLiteral("F 2026-12-18"));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Reiniciar Serviço?")).expectInformation(QStringLiteral("Serviço Reiniciado com Sucesso!"));
    // The same call starts and restarts a service: on a finished line it asks about restarting.
    // The line goes back to A, but its finish date stays in the table.
    e->AbrirServico();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || ' ' || DATA_TERMINO from OS_DETALHE")), QStringLiteral("A 2026-12-18"));
}

TEST_F(CadOS, Save_AsksStoresAndNamesTheChosenCustomer)
{
    auto e = novaOS();
    e->PesquisaCliente(QStringLiteral("MARIA"));
    // The search only finds the customer; this step copies the data to the order, which is why the
    // phone can be read from the editor before saving.
    e->aplicaCliente();
    EXPECT_EQ(e->valor(QStringLiteral("FONE1")).toString(), QStringLiteral("86999990000"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja salvar OS?"));
    // The question is declined here, so the order must not reach the table. The same call is then
    // repeated with a yes.
    e->Gravar();
    EXPECT_EQ(contaOS(), 0);
    dialogos->expectQuestion(true, QStringLiteral("Deseja salvar OS?")).expectInformation(QStringLiteral("OS salva com sucesso!"));
    e->Gravar();
    EXPECT_EQ(isqlValor(QStringLiteral("select NOME || '|' || DOCUMENTO || '|' || SITUACAO from OS_MASTER")), QStringLiteral("MARIA DA SILVA|ISENTO|A"));
    dialogos->expectInformation(QStringLiteral("OS salva com sucesso!"));
    e->Gravar(); // nothing unsaved: only the message
}

TEST_F(CadOS, HeaderWithoutChosenCustomer_StoresAnEmptyName)
{
    auto e = novaOS();
    // A name typed into the field without choosing a customer isn't kept: the stored name comes
    // from a choice, so here it is empty.
    e->altera(QStringLiteral("NOME"), QStringLiteral("DIGITADO SEM ESCOLHER"));
    dialogos->expectQuestion(true).expectInformation();
    e->Gravar();
    // The brackets make an empty value visible in isql's output, and the coalesce treats null the
    // same as an empty text.
    EXPECT_EQ(isqlValor(QStringLiteral("select '[' || coalesce(NOME, '') || ']' from OS_MASTER")), QStringLiteral("[]"));
}

TEST_F(CadOS, IncrementalSearch_MatchesInCodeWithQuotesAsPlainText)
{
    auto e = novaOS();
    e->mudaAba(QStringLiteral("P"));
    e->novaLinha();
    // The search returns the code of the match, or 0 when there is none, and also places that
    // product on the line. Lower case finds the upper-case description.
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("corr")), 2);
    EXPECT_EQ(e->linha.produto, 2);
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("4")), 4) << "all digits: the code";
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("' or 1=1 --")), 0) << "a quote is text, no filter expression";
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("MAO")), 0) << "services are not parts";
    // The tab decides which kind is searched: the same text that found nothing among the parts
    // finds service 3 here.
    e->mudaAba(QStringLiteral("S"));
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("MAO")), 3);
}

} // namespace

namespace {

TEST_F(CadOS, TwoTerminalsWithTheSameNewNumber_TheSecondStoresTheNext)
{
    // A second set of data modules stands for another computer. The company query is opened again
    // after the ids are set, so that it loads the company just chosen.
    auto outro = outroTerminal();
    outro->idEmpresa = 1;
    outro->idUsuario = 1;
    core::reabre(outro->qryEmpresa);
    core::TDMEstoque estoqueOutro(*outro);
    auto a = std::make_unique<TfrmCadOS>(*dados, *estoque);
    TfrmCadOS b(*outro, estoqueOutro);
    a->novo(1);
    b.novo(1); // both took the same next number when they opened
    // Both saves share one list of expected dialogs, so the question and the message are queued
    // twice, in the order in which the two saves run.
    dialogos->expectQuestion(true).expectInformation().expectQuestion(true).expectInformation();
    a->Gravar();
    // Number 1 was free when this editor opened but was taken by the first save. The number is
    // therefore settled at storing time, and code that keeps the earlier one must read codigo()
    // again after saving.
    b.Gravar();
    EXPECT_EQ(a->codigo(), 1);
    EXPECT_EQ(b.codigo(), 2) << "no store lost: the second takes the next free number";
    EXPECT_EQ(contaOS(), 2);
}

} // namespace
