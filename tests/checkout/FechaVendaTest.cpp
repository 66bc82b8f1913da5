// The sale-closing screen's payment page and F10 on the database: the payment rows and their
// letters, the cash pre-fill, the shortcut letters, discount and surcharge, the customer's
// document, the change, the refusals, the limits, the proration, the receipt document and the
// credit checks, the order terminal, and leaving the screen.
#include "FechaVendaFixture.h"

#include "core/Dados.h"

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;

namespace {

// Drives the sale-closing screen the way an operator would and checks both its fields and the rows
// left in the database. A test usually sets company or terminal flags, opens the screen with
// fecha, types amounts with paga and presses F10 through btnConcluirClick. A new fecha replaces
// fv, so references from an earlier call are dead and paga acts on the newest screen. Dialogs are
// scripted: the expected message is queued before the call that shows it. Rateio adds a sale that
// does not divide evenly, and Credito adds customer debts.
TEST(LetraFlag, RowsTakeLettersSkippingV)
{
    // Rows count from 1, and 0 is treated like 1. Because V is left out, row 21 gives U and row 22
    // moves on to W; that leaves 25 letters, so row 26 gets an empty one.
    const std::pair<int, const char *> casos[] = {{0, "A"}, {1, "A"}, {2, "B"}, {21, "U"}, {22, "W"}, {23, "X"}, {25, "Z"}, {26, ""}};
    for (const auto &[linha, letra] : casos) {
        SCOPED_TRACE(linha);
        EXPECT_EQ(checkout::letraFlag(linha), QString::fromLatin1(letra));
    }
}

TEST_F(FechaVendaTest, GridHoldsOneRowPerActiveKind_ResumedSaleKeepsItsRows)
{
    // The last argument makes kind 6 inactive, so it must not appear among the rows.
    forma(6, "VALE", "V", "X", "", "N");
    // Stands for a sale resumed after a card payment: the row exists before the screen opens and
    // must come through with its key 40 and its value 20.
    executa("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO, FEZ_TEF) values (40, 10, 2, 'C', 20, 0, 'S')");
    checkout::TfrmFechaVenda &t = fecha();
    QStringList formas;
    for (const checkout::LinhaPagamento &p : t.pagamentos)
        formas << QString::number(p.idForma);
    // The TEF-paid row keeps its place, key and value; every other active kind gains a row.
    EXPECT_EQ(formas, QStringList({"2", "1", "3", "4", "5"}));
    EXPECT_EQ(t.venda.nome, QString::fromUtf8("JOSÉ DOS SANTOS")) << "opening the customer list keeps the sale's name";
    // One kept row plus the four added for kinds 1, 3, 4 and 5.
    EXPECT_EQ(linhas("select count(*) from VENDAS_FPG where VENDAS_MASTER=10"), 5);
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where CODIGO=40"), "20");
    EXPECT_EQ(linhas("select count(*) from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=6"), 0) << "inactive kinds get no row";
    EXPECT_EQ(valorDe("select FK_USUARIO from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=4"), "1");
    EXPECT_EQ(valorDe("select FEZ_TEF from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=4"), "N");
    // This destroys the screen behind t, so what follows reads the database alone.
    fecha();
    EXPECT_EQ(linhas("select count(*) from VENDAS_FPG where VENDAS_MASTER=10"), 5) << "showing again adds nothing";
}

TEST_F(FechaVendaTest, CashPrefill_FirstRowHoldsTheTotalOnlyWhenTheCompanySaysSo)
{
    empresaFlag("PAGAMENTO_DINHEIRO", "S");
    checkout::TfrmFechaVenda &t = fecha();
    EXPECT_EQ(t.pagamentos[0].valor, Currency::fromString("93.50"));
    // The pre-fill is written to the payment row during opening, before any key is pressed.
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=1"), "93.5");
    EXPECT_EQ(t.valorRestante(), "0,00");
    empresaFlag("PAGAMENTO_DINHEIRO", "N");
    checkout::TfrmFechaVenda &u = fecha();
    // The first opening stored 93.50 on the cash row. With the flag off the reopened grid sums to
    // zero, so a stored pre-fill does not linger as a payment.
    EXPECT_EQ(u.somaGrade(), Currency());
    EXPECT_EQ(u.valorRestante(), "93,50");
    // With nothing paid the change reads zero, not a negative 93,50.
    EXPECT_EQ(u.AtualizaTroco(), "0,00");
}

TEST_F(FechaVendaTest, ClothingStore_PrefillTakesTheServiceOrdersProducts_DiscountPanelLocked)
{
    empresaFlag("PAGAMENTO_DINHEIRO", "S");
    empresaFlag("LOJA_ROUPA", "S");
    // TOTAL_PRODUTOS is 80 while both the order's TOTAL_GERAL and the sale's total are 93.50, so
    // the pre-fill reveals which figure was taken. What remains is 93.50 - 80 = 13.50.
    executa("insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, TOTAL_PRODUTOS, TOTAL_GERAL) values (7, DATE '2026-12-17', TIME '09:00', 80, 93.5)");
    executa("update VENDAS_MASTER set FK_OS=7 where CODIGO=10");
    checkout::TfrmFechaVenda &t = fecha();
    EXPECT_EQ(t.pagamentos[0].valor, Currency(80));
    EXPECT_EQ(t.valorRestante(), "13,50");
    EXPECT_FALSE(t.pnlDescontoHabilitado);
}

TEST_F(FechaVendaTest, ShortcutLetterFillsTheRemainingAmount_UnknownLetterFillsTheCurrentRow)
{
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "50");
    EXPECT_EQ(t.valorRestante(), "43,50");
    // The lower-case c matches the credit card's shortcut C. The key moves the current row there
    // and fills in 93.50 - 50 = 43.50.
    EXPECT_TRUE(t.teclaGrade("c"));
    EXPECT_EQ(t.pagamentos[t.linhaAtual].idForma, int(Credito));
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=2"), "43.5");
    EXPECT_EQ(t.valorRestante(), "0,00");
    // Nothing left: another letter changes nothing.
    EXPECT_TRUE(t.teclaGrade("B"));
    // B belongs to the debit card. The key counts as handled although the remaining amount is
    // zero, and the row keeps its 0.
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=3"), "0");
    paga(Credito, "0");
    t.linhaAtual = 3; // the instalments row
    // No kind of the fixture has z as its shortcut, so the amount goes to the current row.
    // Clearing the credit card has just freed 43.50.
    EXPECT_TRUE(t.teclaGrade("z"));
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=4"), "43.5");
    EXPECT_FALSE(t.teclaGrade("5")) << "digits are values, not shortcuts";
}

TEST_F(FechaVendaTest, DiscountAndSurchargeExcludeEachOther_QuoteKeepsItsDiscount)
{
    empresaFlag("HABILITA_ACRESCIMO", "S");
    empresaFlag("PAGAMENTO_DINHEIRO", "S");
    checkout::TfrmFechaVenda &t = fecha();
    // 10 percent of 93.50 is 9.35, which leaves 84.15.
    t.edtPercentualExit(Currency(10));
    EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "9.35");
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "84.15");
    EXPECT_EQ(t.pagamentos[0].valor, Currency::fromString("84.15")) << "the payments follow the new total";
    // The surcharge is worked out on the subtotal, not on the discounted total: 5 percent of 93.50
    // is 4.675, rounded to 4.68. The discount is cleared in the same step, so the total is 93.50 +
    // 4.68 = 98.18.
    t.edtPercAcrescimoExit(Currency(5));
    EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "0");
    EXPECT_EQ(valorDe("select PERCENTUAL from VENDAS_MASTER where CODIGO=10"), "0");
    EXPECT_EQ(valorDe("select ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "4.68");
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "98.18");
    // A discount typed as an amount gets its percentage derived, 10 / 93.50 = 10.6952, and clears
    // the surcharge in turn.
    t.edtDescontoExit(Currency(10));
    EXPECT_EQ(valorDe("select ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "0");
    EXPECT_EQ(valorDe("select PERCENTUAL_ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "0");
    EXPECT_EQ(valorDe("select PERCENTUAL from VENDAS_MASTER where CODIGO=10"), "10.6952");
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "83.5");

    // FKORCAMENTO marks the sale as coming from a quote. The 10.00 discount from the steps above
    // is still stored and becomes the one to be kept.
    executa("update VENDAS_MASTER set FKORCAMENTO=3 where CODIGO=10");
    checkout::TfrmFechaVenda &q = fecha();
    EXPECT_FALSE(q.pnlDescontoHabilitado);
    q.edtPercAcrescimoExit(Currency(2));
    EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "10");
    // 2 percent is again taken on 93.50, giving 1.87; on the discounted 83.50 it would be 1.67.
    // The total holds both: 93.50 - 10 + 1.87 = 85.37.
    EXPECT_EQ(valorDe("select ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "1.87");
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "85.37");
}

// A value below zero, or a discount beyond the sale's items, is refused with its message and the
// sale keeps its total, discount and surcharge.
TEST_F(FechaVendaTest, DiscountOrSurchargeBelowZeroOrDiscountBeyondTheSale_RefusedSaleUnchanged)
{
    empresaFlag("HABILITA_ACRESCIMO", "S");
    checkout::TfrmFechaVenda &t = fecha();
    using Edicao = void (checkout::TfrmFechaVenda::*)(const Currency &);
    // The handler is held as a member pointer, so one loop covers the four edits. The upper limits
    // are tried just past their edge: 100.01 percent, and 93.51 on a subtotal of 93.50.
    struct Caso {
        const char *nome;
        Edicao edicao;
        const char *valor;
        const char *mensagem;
    } casos[] = {
        {"discount percent below zero", &checkout::TfrmFechaVenda::edtPercentualExit, "-10", "Valor inválido!"},
        {"discount percent over 100", &checkout::TfrmFechaVenda::edtPercentualExit, "100.01", "Desconto maior que o valor da venda!"},
        {"discount below zero", &checkout::TfrmFechaVenda::edtDescontoExit, "-5", "Valor inválido!"},
        {"discount over the subtotal", &checkout::TfrmFechaVenda::edtDescontoExit, "93.51", "Desconto maior que o valor da venda!"},
        {"surcharge percent below zero", &checkout::TfrmFechaVenda::edtPercAcrescimoExit, "-1", "Valor inválido!"},
        {"surcharge below zero", &checkout::TfrmFechaVenda::edtAcrescimoExit, "-0.01", "Valor inválido!"},
    };
    // The cases share one screen, so a refused value that stuck would also upset the cases after
    // it.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            (t.*c.edicao)(Currency::fromString(QString::fromLatin1(c.valor)));
            ADD_FAILURE() << "accepted";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        // The screen's copy and the stored row are checked separately, since a refusal must leave
        // both as they were.
        EXPECT_EQ(t.venda.total, Currency::fromString("93.50"));
        EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "93.5");
        EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "0");
        EXPECT_EQ(valorDe("select ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "0");
    }
    // The whole subtotal off is still a discount.
    t.edtDescontoExit(Currency::fromString("93.50"));
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "0");
}

TEST_F(FechaVendaTest, PriceTableSetsTheSurchargeAndClearsTheDiscount)
{
    executa("insert into TABELA_PRECO (CODIGO, DESCRICAO, ACRESCIMO) values (3, 'ATACADO', 10)");
    // A discount is stored beforehand so that its removal by the price table can be seen.
    executa("update VENDAS_MASTER set DESCONTO=5, PERCENTUAL=5.3476 where CODIGO=10");
    checkout::TfrmFechaVenda &t = fecha();
    // fecha has already run FormShow with the default Tag. It is run again with 2 to put the
    // price-table panel in place of the discount panel.
    t.Tag = 2;
    t.FormShow();
    EXPECT_TRUE(t.pnlTabela);
    EXPECT_FALSE(t.pnlDesconto);
    t.cbTabelaExit(3);
    EXPECT_EQ(valorDe("select FK_TABELA from VENDAS_MASTER where CODIGO=10"), "3");
    // Table 3 adds 10 percent of 93.50, that is 9.35. The total of 102.85 also shows that the old
    // discount of 5 no longer counts; with it the total would be 97.85.
    EXPECT_EQ(valorDe("select ACRESCIMO from VENDAS_MASTER where CODIGO=10"), "9.35");
    EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "0");
    EXPECT_EQ(valorDe("select TOTAL from VENDAS_MASTER where CODIGO=10"), "102.85");
}

TEST_F(FechaVendaTest, CustomerPicker_CopiesTheCustomersDocumentIntoCpfNota)
{
    // The sale starts on customer 1, so a change to customer 6 can only come from the picker.
    executa("update VENDAS_MASTER set ID_CLIENTE=1, NOME='CONSUMIDOR FINAL' where CODIGO=10");
    cliente(6, "JOSEFA LIMA", "86988887777", {{"CNPJ", "11.222.333/0001-81"}});
    checkout::TfrmFechaVenda &t = fecha();
    // The typed text is turned to upper case and matches JOSÉ DOS SANTOS and JOSEFA LIMA.
    t.edtNomeChange(QStringLiteral("jos"));
    ASSERT_EQ(t.clientes.size(), 2);
    EXPECT_TRUE(t.listaClientesVisivel);
    EXPECT_EQ(t.venda.nome, "JOS");
    // Finds the row by customer code, so the test does not depend on the order of the list.
    for (int i = 0; i < t.clientes.size(); ++i)
        if (t.clientes[i].codigo == 6)
            t.clienteAtual = i;
    t.escolheDaLista();
    t.saiPainelCliente();
    EXPECT_FALSE(t.listaClientesVisivel);
    EXPECT_EQ(valorDe("select ID_CLIENTE from VENDAS_MASTER where CODIGO=10"), "6");
    EXPECT_EQ(valorDe("select NOME from VENDAS_MASTER where CODIGO=10"), "JOSEFA LIMA");
    // The document is stored as digits alone: 11.222.333/0001-81 becomes 11222333000181.
    EXPECT_EQ(valorDe("select CPF_NOTA from VENDAS_MASTER where CODIGO=10"), "11222333000181");
    // The default customer's document is never copied.
    executa("update PESSOA set CNPJ='529.982.247-25' where CODIGO=1");
    // Customer 1 now has a valid CPF and the sale has none, so an empty CPF_NOTA after saving
    // comes from the rule and not from missing data.
    executa("update VENDAS_MASTER set ID_CLIENTE=1, CPF_NOTA=null where CODIGO=10");
    checkout::TfrmFechaVenda &u = fecha();
    u.gravaVenda();
    EXPECT_EQ(valorDe("select coalesce(CPF_NOTA, '') from VENDAS_MASTER where CODIGO=10"), "");
    // Any part of the name when the company searches so.
    empresaFlag("PESQUISA_POR_PARTE", "S");
    // LIMA is the second word of the name, so a search from the start of the name would not find
    // it.
    u.edtNomeChange(QStringLiteral("LIMA"));
    ASSERT_EQ(u.clientes.size(), 1);
    EXPECT_EQ(u.clientes[0].codigo, 6);
}

TEST_F(FechaVendaTest, BillSplit_ValuePerPerson)
{
    empresaFlag("MOSTRA_RATEIO", "S");
    checkout::TfrmFechaVenda &t = fecha();
    EXPECT_TRUE(t.pnlRateio);
    EXPECT_EQ(t.valorPorPessoa(), "93,50");
    t.dividirPor = 4;
    // 93.50 / 4 is 23.375, shown rounded to 23,38. Until a number of people is given, the whole
    // total is shown.
    EXPECT_EQ(t.valorPorPessoa(), "23,38");
}

TEST_F(FechaVendaTest, F10_Cash100On93_50_ChangeOnTheSaleAndTheFirstCashRow)
{
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "100");
    EXPECT_EQ(t.AtualizaTroco(), "6,50");
    t.btnConcluirClick();
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    EXPECT_EQ(t.Caption, "Tipo de Impressão");
    // The header keeps the 100 handed over, not the 93.50 due; the change of 6.50 is recorded
    // beside it.
    EXPECT_EQ(valorDe("select DINHEIRO from VENDAS_MASTER where CODIGO=10"), "100");
    EXPECT_EQ(valorDe("select TROCO from VENDAS_MASTER where CODIGO=10"), "6.5");
    EXPECT_EQ(valorDe("select TROCO from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=1"), "6.5");
    // The change belongs to a single payment row. Repeating it on others would count it more than
    // once.
    EXPECT_EQ(linhas("select count(*) from VENDAS_FPG where VENDAS_MASTER=10 and TROCO<>0"), 1);
    EXPECT_TRUE(t.btnConcluirHabilitado);
    // Paid exactly at the next try: no change stays behind on the row.
    t.FormCloseQuery();
    paga(Dinheiro, "93.50");
    // The first try left 6.50 on the cash row and on the sale, so this F10 has to write zero over
    // both.
    t.btnConcluirClick();
    EXPECT_EQ(valorDe("select TROCO from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=1"), "0");
    EXPECT_EQ(valorDe("select TROCO from VENDAS_MASTER where CODIGO=10"), "0");
}

TEST_F(FechaVendaTest, F10_Refusals_CardOverpayUnderpayNoCustomerNoSeller)
{
    checkout::TfrmFechaVenda &t = fecha();
    // 100 on a card for a sale of 93.50 leaves 6.50 over with no cash to give it from, so it is
    // refused instead of producing change.
    paga(Credito, "100");
    dialogos->expectWarning("Não exite troco para outras Especies!!!");
    t.btnConcluirClick();
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
    // paga replaces the value of the row and does not add to it, so the payment is now 90, which
    // is 3.50 short.
    paga(Credito, "90");
    dialogos->expectWarning("Total do pagamento menor que Total da Venda!");
    t.btnConcluirClick();
    EXPECT_EQ(t.foco, "grade");
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10"), 0) << "nothing is posted";
    executa("update VENDAS_MASTER set FK_VENDEDOR=null where CODIGO=10");
    checkout::TfrmFechaVenda &u = fecha();
    // The payments still fall short of 93.50, yet the seller is what the warning asks for: the
    // seller is checked before the amounts.
    dialogos->expectWarning("Selecione um vendedor!");
    u.btnConcluirClick();
    executa("update VENDAS_MASTER set ID_CLIENTE=null where CODIGO=10");
    checkout::TfrmFechaVenda &v = fecha();
    // The seller is still missing too, and the customer's message comes up, so the customer is
    // checked before the seller.
    dialogos->expectWarning("Selecione um cliente!");
    v.btnConcluirClick();
    EXPECT_EQ(v.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
}

TEST_F(FechaVendaTest, F10_DiscountLimit10Passes_10_01AsksTheSupervisorEvenOfASupervisor)
{
    empresaFlag("DESCONTO_MAXIMO", "10");
    dados->eSupervisor = true;
    checkout::TfrmFechaVenda &t = fecha();
    // Exactly at the limit: 10 percent is allowed by a maximum of 10, and the cash of 84.15
    // matches the reduced total.
    t.edtPercentualExit(Currency(10));
    paga(Dinheiro, "84.15");
    t.btnConcluirClick();
    EXPECT_TRUE(pedidosSupervisor.isEmpty());
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);

    checkout::TfrmFechaVenda &u = fecha();
    // 10.01 percent of 93.50 rounds to 9.36, so the total is 84.14. The 84.15 in cash covers it
    // with a cent of change, which leaves the discount as the reason for stopping.
    u.edtPercentualExit(Currency::fromString("10.01"));
    paga(Dinheiro, "84.15");
    dialogos->expectWarning("ATENÇÃO! Desconto maior que o máximo permitido!");
    u.btnConcluirClick();
    // The count is still 1 for the whole test: the first F10 asked nobody. aprovaSupervisor is
    // false here, so the request is turned down.
    EXPECT_EQ(pedidosSupervisor.size(), 1);
    EXPECT_EQ(u.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
    aprovaSupervisor = true;
    // The approval from the supervisor does not silence the warning: it is shown again, and then
    // the closing goes on.
    dialogos->expectWarning("ATENÇÃO! Desconto maior que o máximo permitido!");
    u.btnConcluirClick();
    EXPECT_EQ(u.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
}

TEST_F(FechaVendaTest, F10_SurchargeLimit_ZeroMeansNoLimit)
{
    empresaFlag("HABILITA_ACRESCIMO", "S");
    checkout::TfrmFechaVenda &t = fecha();
    // 50 percent of 93.50 is 46.75, for a total of 140.25, and the 200 in cash covers it. This
    // test has set no maximum so far, so no supervisor is called.
    t.edtPercAcrescimoExit(Currency(50));
    paga(Dinheiro, "200");
    t.btnConcluirClick();
    EXPECT_TRUE(pedidosSupervisor.isEmpty());
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    // The limit changes while the screen is open, and the next F10 already applies it.
    // FormCloseQuery first steps back from the finish page to the payments.
    empresaFlag("ACRESCIMO_MAXIMO", "20");
    t.FormCloseQuery();
    dialogos->expectWarning("ATENÇÃO! Acrescimo maior que o máximo permitido!");
    t.btnConcluirClick();
    EXPECT_EQ(pedidosSupervisor.size(), 1);
}

// Sale 11 has three items of 10.00 and a discount of 10. A third of 10 does not come out in whole
// cents, so the proration has to place a remainder.
class Rateio : public FechaVendaTest {
protected:
    void SetUp() override
    {
        FechaVendaTest::SetUp();
        produto(31, 50, "10.00");
        vendaCom(11, {{"ID_CLIENTE", 5}, {"FK_VENDEDOR", 2}, {"SUBTOTAL", "30"}, {"DESCONTO", "10"}, {"TOTAL", "20"}});
        for (int i = 1; i <= 3; ++i)
            item(11, i, 31, "1", "10.00");
    }
    // Gives one column of items 1 to 3, in item order, as text. The column name goes into the
    // statement itself because an identifier cannot be bound as a parameter; the item number is
    // bound.
    QStringList itens(const char *coluna)
    {
        QStringList r;
        for (int i = 1; i <= 3; ++i)
            r << texto(QStringLiteral("select %1 from VENDAS_DETALHE where FKVENDA=11 and ITEM=:I").arg(QLatin1String(coluna)), {{"I", i}});
        return r;
    }
};

TEST_F(Rateio, ThreeTimesTenWithTenOff_TotalsAddUpAndTheLowestCodeTakesTheRemainder)
{
    checkout::TfrmFechaVenda &t = fecha(11);
    paga(Dinheiro, "20");
    t.btnConcluirClick();
    // 10 / 3 gives 3.33 for each item, 9.99 together. The missing cent goes to the first, so its
    // total is 10 - 3.34 = 6.66 and the three totals add up to 20.
    EXPECT_EQ(itens("VDESCONTO"), QStringList({"3.34", "3.33", "3.33"}));
    EXPECT_EQ(itens("TOTAL"), QStringList({"6.66", "6.67", "6.67"}));
    EXPECT_EQ(valorDe("select sum(TOTAL) from VENDAS_DETALHE where FKVENDA=11"), "20");
}

TEST_F(Rateio, EveryF10StartsAgainFromTheHeader_ChangedDiscountReplacesTheOldShares)
{
    checkout::TfrmFechaVenda &t = fecha(11);
    paga(Dinheiro, "10");
    dialogos->expectWarning("Total do pagamento menor que Total da Venda!");
    t.btnConcluirClick();
    // The shares are already written although F10 was refused: the proration runs before the check
    // of the amount paid.
    EXPECT_EQ(itens("VDESCONTO"), QStringList({"3.34", "3.33", "3.33"}));
    // The total becomes 30 - 3 = 27. The new shares of 1.00 are computed from the header, so
    // nothing of the earlier 3.34 and 3.33 may remain.
    t.edtDescontoExit(Currency(3));
    paga(Dinheiro, "27");
    t.btnConcluirClick();
    EXPECT_EQ(itens("VDESCONTO"), QStringList({"1", "1", "1"}));
    EXPECT_EQ(valorDe("select sum(TOTAL) from VENDAS_DETALHE where FKVENDA=11"), "27");
}

TEST_F(Rateio, SurchargeShares_AndASaleWithoutSubtotalKeepsItsItems)
{
    empresaFlag("HABILITA_ACRESCIMO", "S");
    checkout::TfrmFechaVenda &t = fecha(11);
    // Entering a surcharge drops the discount of 10, so the total is 30 + 1 = 31 and not 21.
    t.edtAcrescimoExit(Currency(1));
    paga(Dinheiro, "31");
    t.btnConcluirClick();
    // The remainder is handled as for discounts: 1 / 3 gives 0.33 three times, and the last cent
    // goes to the first item.
    EXPECT_EQ(itens("ACRESCIMO"), QStringList({"0.34", "0.33", "0.33"}));
    EXPECT_EQ(valorDe("select sum(TOTAL) from VENDAS_DETALHE where FKVENDA=11"), "31");

    executa("update VENDAS_DETALHE set VALOR_ITEM=0, TOTAL=0, VDESCONTO=0, ACRESCIMO=0 where FKVENDA=11");
    executa("update VENDAS_MASTER set SUBTOTAL=0, DESCONTO=0, ACRESCIMO=0, PERCENTUAL_ACRESCIMO=0, TOTAL=0 where CODIGO=11");
    checkout::TfrmFechaVenda &u = fecha(11);
    // Called directly, without F10, on a sale whose subtotal is zero. There is nothing to prorate
    // against, so the call must neither fail nor change the items.
    u.RateiaDescontoAcrescimo();
    EXPECT_EQ(itens("TOTAL"), QStringList({"0", "0", "0"}));
}

TEST_F(FechaVendaTest, ReceiptDocument_CheckedByItsLength)
{
    // Punctuation is dropped before the length is taken: 11 digits are checked as a CPF, 14 as a
    // CNPJ, and five are refused for their size. The two invalid documents differ from valid ones
    // in the last check digit alone.
    struct Caso {
        const char *documento;
        const char *erro; // empty: passes
    } casos[] = {
        {"", ""},
        {"00000000000", ""},
        {"529.982.247-25", ""},
        {"11.222.333/0001-81", ""}, // a CNPJ at a FÍSICA company is checked as a CNPJ
        {"12345", "Tamanho do CPF/CNPJ Inválido!"},
        {"529.982.247-26", "CPF inválido: 52998224726"},
        {"11.222.333/0001-82", "CNPJ inválido: 11222333000182"},
    };
    empresaFlag("TIPO", "FÍSICA");
    checkout::TfrmFechaVenda &t = fecha();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.documento);
        // Set on the screen's copy of the sale directly, so ValidaCPFNota is tested apart from the
        // edit.
        t.venda.cpfNota = QString::fromLatin1(c.documento);
        try {
            t.ValidaCPFNota();
            // Reached when nothing was thrown, so a case that expects an error fails here.
            EXPECT_STREQ(c.erro, "");
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
            EXPECT_EQ(t.foco, "edtCPF");
        }
    }
    EXPECT_TRUE(checkout::TfrmFechaVenda::DocumentoValido("529.982.247-25"));
    // The two checks differ on an empty document: ValidaCPFNota accepts it, as a receipt may go
    // without one, while DocumentoValido answers false.
    EXPECT_FALSE(checkout::TfrmFechaVenda::DocumentoValido(""));
    EXPECT_FALSE(checkout::TfrmFechaVenda::DocumentoValido("12345"));
}

// Adds debts of customer 5 as receivables in CRECEBER and as movements of the customer's account
// in PESSOA_CONTA. Inside this fixture the name Credito means the class and hides the payment kind
// of the same name, so its tests pay with the other kinds.
class Credito : public FechaVendaTest {
protected:
    // The same amount fills VALOR and VL_RESTANTE, so the bill is wholly unpaid. Situation 'A'
    // makes it count as open, and venda 0 ties it to no sale.
    void receber(int codigo, const char *restante, const QDate &vencimento, int venda = 0)
    {
        executa("insert into CRECEBER (CODIGO, FKCLIENTE, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, FK_VENDA, FKEMPRESA) "
                "values (:C, 5, :D, :R, :R, 'A', :V, 1)",
                {{"C", codigo}, {"D", vencimento}, {"R", QString::fromLatin1(restante)}, {"V", venda}});
    }
    // saida raises what the customer owes and entrada pays it off; the checks weigh both by their
    // date.
    void conta(int codigo, const char *entrada, const char *saida, const QDate &data)
    {
        executa("insert into PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, ENTRADA, SAIDA, FKVENDA, FKEMPRESA) values (:C, 5, :D, :E, :S, 0, 1)",
                {{"C", codigo}, {"D", data}, {"E", QString::fromLatin1(entrada)}, {"S", QString::fromLatin1(saida)}});
    }
};

TEST_F(Credito, LimitWeighsTheCreditPartPlusDebts_CashNeverExemptsIt)
{
    // The credit part plus the debts is compared with the limit. 93.50 + 450 = 543.50 passes a
    // limit of 543.50 and asks at 500. With 200 in cash, 50 + 80 = 130 still exceeds 100, so cash
    // does not offset the debt. With cash alone nothing goes on credit, and a debt of 80 over a
    // limit of 10 raises no question.
    struct Caso {
        const char *nome;
        const char *limite, *dinheiro, *prazo, *debito;
        bool pergunta;
    } casos[] = {
        {"within the limit", "500", "0", "93.50", "0", false},
        {"debts push it over", "500", "0", "93.50", "450", true},
        {"exactly at the limit", "543.50", "0", "93.50", "450", false},
        {"large cash part", "100", "200", "50", "80", true},
        {"cash only", "10", "93.50", "0", "80", false},
    };
    empresaFlag("CHECA_LIMITE", "S");
    // A supervisor gets the question on the spot; for other users the decision goes through
    // pedeSupervisor.
    dados->eSupervisor = true;
    int codigo = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Debts of the previous case are removed, or they would add up and change the sum under
        // test.
        executa("delete from CRECEBER");
        executa("update PESSOA set LIMITE=:L where CODIGO=5", {{"L", QString::fromLatin1(c.limite)}});
        if (QString::fromLatin1(c.debito) != "0")
            receber(++codigo, c.debito, QDate(2027, 3, 1));
        // The sale's total is set to cash plus credit, so the payments match it exactly in each
        // case.
        executa("update VENDAS_MASTER set TOTAL=:T, SUBTOTAL=:T where CODIGO=10",
                {{"T", QVariant::fromValue(Currency::fromString(c.dinheiro) + Currency::fromString(c.prazo))}});
        checkout::TfrmFechaVenda &t = fecha();
        paga(Dinheiro, c.dinheiro);
        paga(Ficha, c.prazo);
        if (c.pergunta) {
            dialogos->expectWarning("ATENÇÃO! VENDA À PRAZO ACIMA DO LIMITE PERMITIDO P/ O CLIENTE");
            dialogos->expectQuestion(false, "Deseja continuar a venda?");
        }
        // The scripted answer to the question is no, so the check returns false exactly where a
        // question is expected.
        EXPECT_EQ(t.VerificaLimiteCredito(), !c.pergunta);
    }
    // The first case shows no dialog, so the first one recorded is the warning of the case with
    // debts of 450.
    const QString msg = dialogos->shown()[0].text;
    EXPECT_TRUE(msg.contains("\rLIMITE DO CLIENTE....:500,00\rTOTAL DE DÉBITOS ....:450,00\rTOTAL DA VENDA ......:93,50\r"
                             "TOTAL................:543,50"))
        << msg.toStdString();
}

TEST_F(Credito, AccountDebtBeyondTheTerm_AppliesToKindsPostingToTheAccount)
{
    empresaFlag("PRAZO_MAXIMO", 30);
    // On the fixed date of 18 December 2026 this debt is well over 30 days old.
    conta(1, "0", "200", QDate(2026, 9, 1));
    checkout::TfrmFechaVenda &t = fecha();
    paga(Ficha, "93.50");
    // Not a supervisor: the supervisor decides.
    dialogos->expectWarning("ATENÇÃO! EXISTEM DÉBITOS A MAIS DE 30 DIAS\rEM NOME DESTE CLIENTE.\rTOTAL DO DÉBITO ....:200,00");
    // aprovaSupervisor is false, so the request is turned down and the check fails.
    EXPECT_FALSE(t.VerificaDebitosConta());
    EXPECT_EQ(pedidosSupervisor.size(), 1);
    // A payment within the term clears it.
    conta(2, "50", "0", QDate(2026, 12, 1));
    // The payment covers 50 of the 200 and is 17 days old. A recent payment is enough to pass; the
    // debt need not be settled.
    EXPECT_TRUE(t.VerificaDebitosConta());
    // Cash alone does not post to the account: no check.
    paga(Ficha, "0");
    paga(Dinheiro, "93.50");
    // Removing the payment brings the old debt back into force, so the pass below is owed to
    // paying in cash.
    executa("delete from PESSOA_CONTA where CODIGO=2");
    EXPECT_TRUE(t.VerificaDebitosConta());
    // The default customer cannot take an account sale; a missing term is said.
    paga(Ficha, "93.50");
    executa("update VENDAS_MASTER set ID_CLIENTE=1 where CODIGO=10");
    checkout::TfrmFechaVenda &u = fecha();
    paga(Ficha, "93.50");
    // The default customer ends the check with an exception, unlike the other refusals here, which
    // return false.
    EXPECT_THROW(u.VerificaDebitosConta(), base::Error);
    executa("update VENDAS_MASTER set ID_CLIENTE=5 where CODIGO=10");
    // An empty QVariant stores NULL, so the term is missing. Customer 5 was put back first, so
    // that nothing else can stop the sale.
    empresaFlag("PRAZO_MAXIMO", QVariant());
    checkout::TfrmFechaVenda &v = fecha();
    paga(Ficha, "93.50");
    dialogos->expectWarning("informe o Prazo Máximo da Nota!");
    EXPECT_FALSE(v.VerificaDebitosConta());
}

TEST_F(Credito, OverdueInstalments_SupervisorConfirms)
{
    // With the clock on 18 December 2026, the first instalment is overdue and the second is not
    // yet due.
    receber(1, "40", QDate(2026, 11, 1));
    receber(2, "40", QDate(2027, 1, 1));
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "93.50");
    EXPECT_TRUE(t.VerificaParcelasAtraso()) << "no cheque or invoice payment";
    paga(Dinheiro, "0");
    paga(Crediario, "93.50");
    dados->eSupervisor = true;
    dialogos->expectWarning("ATENÇÃO! Existem parcelas em atraso!");
    dialogos->expectQuestion(true, "Deseja continuar a venda?");
    EXPECT_TRUE(t.VerificaParcelasAtraso());
    // Situation 'T' takes the overdue instalment out of the open ones. The other is not due, so
    // the check passes and no dialog is scripted for it.
    executa("update CRECEBER set SITUACAO='T' where CODIGO=1");
    EXPECT_TRUE(t.VerificaParcelasAtraso());
}

TEST_F(FechaVendaTest, F10_PostsThePaymentsOnce_AndARepeatReversesFirst)
{
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "50");
    paga(Debito, "43.50");
    t.btnConcluirClick();
    ASSERT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10 and TIPO_MOVIMENTO='CD'"), 1);
    t.FormCloseQuery(); // Esc on the finish page: back to the payments, postings reversed
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
    EXPECT_EQ(t.Caption, "Forma de Pagamento");
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10"), 0);
    t.btnConcluirClick();
    // This second F10 comes while the finish page is showing. The earlier postings are reversed
    // before new ones are made, so one card row is left and not two.
    t.btnConcluirClick();
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10 and TIPO_MOVIMENTO='CD'"), 1);
}

TEST_F(FechaVendaTest, F10_CancelledInstalmentDialogStaysOnThePaymentPage)
{
    checkout::TfrmFechaVenda &t = fecha();
    paga(Crediario, "93.50");
    t.btnConcluirClick(); // no instalment window installed: it reads as cancelled
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
    // The button must be enabled again, or the operator could not retry after cancelling the
    // instalments.
    EXPECT_TRUE(t.btnConcluirHabilitado);
}

TEST_F(FechaVendaTest, OrderTerminal_FinishPageWithF5AndF6_NoPostings)
{
    // The data module's field and the terminal's own setting are both changed, so the two agree
    // that this is not a cashier.
    dados->TerminalCaixa = false;
    terminalFlag("EH_CAIXA", "N");
    checkout::TfrmFechaVenda &t = fecha();
    // No amount has been typed, and F10 still reaches the finish page: an order terminal takes no
    // payment, so the underpayment check does not apply.
    t.btnConcluirClick();
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    EXPECT_FALSE(t.botaoVisivel["F3"]);
    EXPECT_FALSE(t.botaoVisivel["F4"]);
    EXPECT_TRUE(t.botaoVisivel["F5"]);
    EXPECT_TRUE(t.botaoVisivel["F6"]);
    for (const char *tabela : {"CAIXA", "CRECEBER", "PESSOA_CONTA", "CONTAS_MOVIMENTO"})
        EXPECT_EQ(linhas(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))), 0) << tabela;
    // No question is scripted, unlike on the cashier terminal. The screen reports itself finished
    // and asks to be closed, but leaves the sale's situation alone.
    t.cxFinalizarClick();
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_TRUE(t.fechar);
    EXPECT_EQ(situacao(kVenda), "X") << "the sale screen saves the order";
    EXPECT_EQ(linhas("select count(*) from CONTAS_MOVIMENTO"), 0);
}

TEST_F(FechaVendaTest, FinishPageButtonsFollowTheTerminal_F6FinishesTheSale)
{
    terminalFlag("EXIBE_F3", "N");
    terminalFlag("EXIBE_F4", "S");
    terminalFlag("EXIBE_F5", "S");
    terminalFlag("EXIBE_F6", "S");
    terminalFlag("IMPRIME", "S");
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    EXPECT_FALSE(t.botaoVisivel["F3"]);
    EXPECT_TRUE(t.botaoVisivel["F4"]);
    EXPECT_TRUE(t.pnlEnderecoVisivel);
    // Answering no must leave everything as it was: the sale stays at X and the finish page stays
    // open, so F6 can be pressed again.
    dialogos->expectQuestion(false, "Deseja Finalizar Venda?");
    t.cxFinalizarClick();
    EXPECT_FALSE(t.vFinalizou);
    EXPECT_EQ(situacao(kVenda), "X");
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    dialogos->expectQuestion(true, "Deseja Finalizar Venda?");
    t.cxFinalizarClick();
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(situacao(kVenda), "F");
    // 7 is the Lote that the fixture put on the data module; finishing copies it to the sale.
    EXPECT_EQ(valorDe("select LOTE from VENDAS_MASTER where CODIGO=10"), "7");
    EXPECT_EQ(valorDe("select FLAG_NFCE from VENDAS_MASTER where CODIGO=10"), "N");
    // Opening made five rows, one for each active kind. Cash is the one with a value, so the other
    // four go.
    EXPECT_EQ(linhas("select count(*) from VENDAS_FPG where VENDAS_MASTER=10"), 1) << "zero rows are deleted";
    EXPECT_EQ(linhas("select count(*) from CONTAS_MOVIMENTO where FKVENDA=10"), 1);
}

// F10 on a sale already finished (the screen left open, the key pressed again, any caller) is
// refused: it would reverse the postings and post them again, and lose the register movement.
TEST_F(FechaVendaTest, F10_OnAFinishedSaleIsRefusedAndKeepsItsPostingsAndRegisterMovement)
{
    // With this setting F10 finishes the sale by itself, without F6; the assertion on the
    // situation below confirms it before the real test starts.
    terminalFlag("FLAG", "F");
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "50");
    paga(Debito, "43.50");
    t.btnConcluirClick();
    ASSERT_EQ(situacao(kVenda), "F");
    // Keeps the codes and not a count: reversing and posting again would give the same number of
    // rows under new codes.
    const QString antes = valorDe("select list(CODIGO) from CAIXA where FKVENDA=10");
    const QString movimento = valorDe("select list(CODIGO || ':' || ENTRADA) from CONTAS_MOVIMENTO where FKVENDA=10");
    // Without this guard, comparing two empty lists would pass even if no movement had been made.
    ASSERT_FALSE(movimento.isEmpty());
    // Tried twice, so a refusal that altered the state and let the next press through would show.
    for (int vez = 0; vez < 2; ++vez) {
        dialogos->expectWarning("Esta venda já foi finalizada e não pode ser concluída novamente.");
        t.btnConcluirClick();
    }
    EXPECT_EQ(valorDe("select list(CODIGO || ':' || ENTRADA) from CONTAS_MOVIMENTO where FKVENDA=10"), movimento);
    EXPECT_EQ(valorDe("select list(CODIGO) from CAIXA where FKVENDA=10"), antes) << "nothing reversed and posted again";
    EXPECT_EQ(situacao(kVenda), "F");
    EXPECT_TRUE(t.btnConcluirHabilitado);
}

TEST_F(FechaVendaTest, Leaving_NoKeepsPostingsAndCardPayments_YesReversesAndCancels)
{
    terminalFlag("USA_TEF", "S");
    int cancelamentos = 0;
    checkout::TfrmFechaVenda &t = fecha();
    t.cancelaTEF = [&] { ++cancelamentos; };
    paga(Debito, "50");
    paga(Crediario, "43.50");
    t.btnConcluirClick(); // the card is posted, then the instalment dialog is cancelled
    ASSERT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal);
    // The card was posted before the instalment dialog was cancelled and stays posted; this is the
    // row that leaving has to deal with.
    ASSERT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10"), 1);
    dialogos->expectQuestion(false, "Tem certeza de que deseja sair da tela de forma de pagamento?");
    // On the payment page FormCloseQuery asks before leaving, while on the finish page it steps
    // back without asking. A false result keeps the screen open, so neither the card nor the
    // posting may be touched.
    EXPECT_FALSE(t.FormCloseQuery());
    EXPECT_EQ(cancelamentos, 0);
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10"), 1) << "staying keeps the postings";
    dialogos->expectQuestion(true, "Tem certeza de que deseja sair da tela de forma de pagamento?");
    // Leaving cancels the card payments through cancelaTEF once and removes the posting, so the
    // abandoned closing leaves nothing in CAIXA.
    EXPECT_TRUE(t.FormCloseQuery());
    EXPECT_EQ(cancelamentos, 1);
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=10"), 0);
}

TEST_F(FechaVendaTest, F6_CpfFromThePinPadOnATefTerminal)
{
    checkout::TfrmFechaVenda &t = fecha();
    int pedidos = 0;
    // Stands in for the pin pad and counts the requests, so the test can tell whether F6 turned to
    // it.
    t.solicitaCPF = [&] {
        ++pedidos;
        return QStringLiteral("52998224725");
    };
    t.F6CPF();
    EXPECT_EQ(pedidos, 0) << "a terminal without TEF only focuses the edit";
    EXPECT_EQ(t.foco, "edtCPF");
    terminalFlag("USA_TEF", "S");
    t.F6CPF();
    EXPECT_EQ(pedidos, 1);
    // The number read from the pin pad is saved to the sale at once, without leaving the edit or
    // pressing F10.
    EXPECT_EQ(valorDe("select CPF_NOTA from VENDAS_MASTER where CODIGO=10"), "52998224725");
}

TEST_F(FechaVendaTest, GeneralRoutines_OnlyParameterisedSql)
{
    // The text contains a quote and a semicolon. Bound as :O it is data and not part of the
    // statement, so it is stored character for character.
    checkout::TfrmFechaVenda::ExecutaSQLDireto(*dados, "update VENDAS_MASTER set OBSERVACOES=:O where CODIGO=:C",
                                               {{"O", "ENTREGAR DEPOIS DAS 18H'; drop table X"}, {"C", 10}});
    EXPECT_EQ(valorDe("select OBSERVACOES from VENDAS_MASTER where CODIGO=10"), "ENTREGAR DEPOIS DAS 18H'; drop table X");
    EXPECT_EQ(checkout::TfrmFechaVenda::EscolheTexto(true, "A", "B"), "A");
    EXPECT_EQ(checkout::TfrmFechaVenda::EscolheTexto(false, "A", "B"), "B");
    dialogos->expect(testsupport::ScriptedDialogs::Kind::ConfirmaSimNao, true, "Continuar?");
    EXPECT_TRUE(checkout::TfrmFechaVenda::ConfirmaSimNao("", "Continuar?"));
    // An empty title falls back to "Confirmar".
    EXPECT_EQ(dialogos->shown().last().caption, "Confirmar");
}

TEST_F(FechaVendaTest, PaymentServices_SummaryCardTotalsAndTef)
{
    checkout::TfrmFechaVenda &t = fecha();
    paga(Dinheiro, "50");
    paga(Credito, "43.50");
    // Kinds without a value are left out: five rows exist, and the two that were paid appear.
    EXPECT_EQ(t.ResumoPagamentos().toStdString(), "|DINHEIRO:50,00|CARTÃO DE CRÉDITO:43,50|");
    EXPECT_EQ(t.TotalCartoes(), Currency::fromString("43.50"));
    // The fixture creates its kinds with USA_TEF 'N', so the card counts among the cards but not
    // in the TEF total.
    EXPECT_EQ(t.TotalCartoesTEF(), Currency());
    EXPECT_FALSE(t.VendaTemTEF(kVenda, "S"));
    executa("update FORMA_PAGAMENTO set USA_TEF='S' where CODIGO=2");
    // The kind was changed with the screen open and the total follows at once, so the setting is
    // read from the database at the time of the call.
    EXPECT_EQ(t.TotalCartoesTEF(), Currency::fromString("43.50"));
    EXPECT_TRUE(t.VendaTemTEF(kVenda, "S"));
    EXPECT_FALSE(t.VendaTemTEF(kVenda, "N"));
    // Still zero: the kind is now meant for TEF, but no payment of this sale has gone through it.
    EXPECT_EQ(t.TotalPagoTEF(), Currency());
}

} // namespace
