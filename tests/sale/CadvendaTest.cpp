// The order-entry form on its logic, checked in the database: the user's open order, the searches
// by reference and by the whole code, wholesale on leaving the quantity, items with their stock
// moves, save as 'G', the order finished elsewhere, the next order after a hand-off, and closing.
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Cadvenda.h"

using namespace sale;

namespace saletest {
namespace {

// Gives each test three products and holds the form in cad, so a test can drop one form and show
// another over the same database.
class Cadvenda : public VendaAbertaTest {
protected:
    // The base SetUp has to come first, because the products are added on top of what it prepares.
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        // Product 1 costs 5.00, or 4.00 from a quantity of 3, and can be found by barcode or by
        // reference.
        produto(1, 10, "5.00", {{"CODBARRA", "7891000000011"}, {"DESCRICAO", "CAFE 500G"}, {"REFERENCIA", "CF-500"},
                                {"QTD_ATACADO", "3"}, {"PRECO_ATACADO", "4.00"}});
        // The code 789 is also the start of the barcodes of products 1 and 3, so a search by
        // prefix would find the wrong rows.
        produto(789, 10, "2.00", {{"DESCRICAO", "BALA"}});
        // No wholesale data here, so tests that only need some item use product 3.
        produto(3, 10, "9.00", {{"CODBARRA", "7890000000003"}, {"DESCRICAO", "ACUCAR"}});
    }
    // An order of the form (screen PVENDA) of this user and state.
    void pedido(int codigo, int usuario, const char *situacao = "X")
    {
        venda(codigo, {{"TELA", "PVENDA"}, {"FK_USUARIO", usuario}, {"SITUACAO", situacao}, {"TIPO", "V"}});
    }
    // Builds and shows a fresh form. The assignment destroys the previous one, so references taken
    // from it die. Dialogs that FormShow raises must be expected before this call, and hooks it
    // needs cannot be set through this helper.
    TfrmCadvenda &form()
    {
        cad = std::make_unique<TfrmCadvenda>(*dados, *estoque);
        cad->FormCreate();
        cad->FormShow();
        return *cad;
    }
    // The product by code, the quantity and the price typed, then the price field left.
    void lanca(const QString &termo, const QString &qtd, const QString &preco)
    {
        // The term goes both into the field and into the search, as the form reads the field too.
        cad->campos().produto = termo;
        cad->BuscaCodigo(termo);
        cad->campos().qtd = qtd;
        cad->edtQtdExit();
        // The price is typed after edtQtdExit, which may itself change the price to wholesale. An
        // empty preco keeps whatever the search and the quantity left there.
        if (!preco.isEmpty())
            cad->campos().preco = preco;
        cad->LancaItem();
    }
    int itens(int venda) { return linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}); }
    std::unique_ptr<TfrmCadvenda> cad;
};

TEST_F(Cadvenda, ResumesTheUsersOwnOpenOrderOfThisScreen)
{
    pedido(5, 1);
    // Each of the three rows below fails one condition for being resumed: the user, the screen or
    // the state.
    pedido(6, 2);          // another user's
    venda(7);              // a counter sale of this user
    pedido(4, 1, "G");     // a saved order
    form();
    EXPECT_EQ(cad->vendaAtual(), 5);
    // pedido() passes neither column, yet the resumed order must show cash account 1 and LOTE 7.
    EXPECT_EQ(texto("select FK_CAIXA || '/' || LOTE from VENDAS_MASTER where CODIGO=5"), "1/7");
    EXPECT_EQ(dados->tela, "PVENDA");
}

TEST_F(Cadvenda, WithoutOneCreatesAnOpenOrderOfTheScreen)
{
    pedido(5, 2);
    form();
    const int codigo = cad->vendaAtual();
    // Order 5 belongs to user 2, so it is not resumed and the new order takes the next code, 6.
    EXPECT_EQ(codigo, 6);
    // The first part reads X, PVENDA, V, D and price table 1 run together. In SQL a null in any
    // joined column would make the whole text null, so this also proves that every one is filled.
    EXPECT_EQ(texto("select SITUACAO || TELA || TIPO || TIPO_DESCONTO || FK_TABELA || '/' || ID_CLIENTE || '/' || FK_VENDEDOR || "
                    "'/' || FK_CAIXA || '/' || LOTE || '/' || FKEMPRESA from VENDAS_MASTER where CODIGO=6"),
              "XPVENDAVD1/1/1/1/7/1");
}

TEST_F(Cadvenda, SearchesFindByReferenceAndCodesOnlyByTheWholeTerm)
{
    // This 11-digit barcode is the beginning of product 3's 13-digit one, so each must find its
    // own product only.
    produto(4, 10, "1.00", {{"DESCRICAO", "ZZ PRODUTO"}, {"CODBARRA", "78900000000"}});
    form();
    // CF-5 is only part of the reference CF-500 and does not occur in CAFE 500G, so the match can
    // come from the reference alone.
    cad->BuscaDescricao("CF-5");
    ASSERT_EQ(cad->itens.qryPesqProd.recordCount(), 1) << "the reference matches in the description search";
    EXPECT_EQ(cad->itens.qryPesqProd.fieldByName("CODIGO").asInteger(), 1);
    const struct {
        const char *termo;
        // 78910 begins product 1's barcode but is nobody's whole code, hence no result. The same
        // product answers to its full barcode and to its full reference.
        int produto; // 0: none
    } casos[] = {{"7891000000011", 1}, {"789", 789}, {"CF-500", 1}, {"7890000000003", 3}, {"78910", 0}, {"78900000000", 4}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.termo);
        cad->BuscaCodigo(QString::fromLatin1(caso.termo));
        if (!caso.produto) {
            EXPECT_TRUE(cad->itens.qryPesqProd.isEmpty());
            continue;
        }
        ASSERT_EQ(cad->itens.qryPesqProd.recordCount(), 1);
        EXPECT_EQ(cad->itens.qryPesqProd.fieldByName("CODIGO").asInteger(), caso.produto);
    }
}

TEST_F(Cadvenda, WholesalePriceOnLeavingTheQuantityAndStockMovesOnInsertAndDelete)
{
    form();
    const int venda = cad->vendaAtual();
    cad->campos().produto = "1";
    cad->BuscaCodigo("1");
    // Form fields hold decimals with a comma, while the values read back from the database have a
    // point.
    cad->campos().preco = "5,00";
    cad->campos().qtd = "2";
    cad->edtQtdExit();
    EXPECT_EQ(cad->campos().preco, "5,00") << "below the wholesale quantity";
    cad->campos().qtd = "3";
    // Leaving the quantity at 3 reaches QTD_ATACADO, so the price drops to 4,00 and the total
    // becomes 3 × 4,00 = 12,00.
    cad->edtQtdExit();
    EXPECT_EQ(cad->campos().preco, "4,00");
    EXPECT_EQ(cad->campos().total, "12,00");
    cad->LancaItem();
    ASSERT_EQ(itens(venda), 1);
    EXPECT_EQ(texto("select PRECO || '/' || VALOR_ITEM || '/' || TOTAL from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}),
              "4.00/12.00/12.00");
    // Inserting the item takes its quantity from stock at once: 10 - 3 = 7.
    EXPECT_NEAR(qtdAtual(1), 7, 1e-9);
    EXPECT_EQ(texto("select SUBTOTAL || '/' || TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "12.00/12.00");
    lanca("789", "1", "2,00");
    cad->ExcluiItem(); // the newest row is the current one after the insert
    // Only the row of 789 goes. Its stock runs 10 - 1 + 1 = 10, and product 1 keeps its row and
    // its 7.
    EXPECT_EQ(itens(venda), 1);
    EXPECT_NEAR(qtdAtual(789), 10, 1e-9) << "the deleted row's stock came back";
    EXPECT_NEAR(qtdAtual(1), 7, 1e-9);
}

TEST_F(Cadvenda, RowsThatReachTheWholesaleQuantityTogetherAreRepricedWithTheirTotals)
{
    form();
    const int venda = cad->vendaAtual();
    lanca("1", "2", "");
    // With no typed price the row stays at 5.00, so 2 × 5.00 = 10. A bare number comes back
    // without trailing zeros, unlike the columns joined to text in SQL below.
    EXPECT_EQ(texto("select sum(TOTAL) from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}), "10");
    // Neither row reaches 3 alone, but 2 + 1 does. The second insert must therefore also reprice
    // the first row, to 2 × 4.00 = 8.00.
    lanca("1", "1", "");
    EXPECT_EQ(texto("select list(PRECO || '/' || VALOR_ITEM || '/' || TOTAL, ' ') from VENDAS_DETALHE where FKVENDA=:V",
                    {{"V", venda}}),
              "4.00/8.00/8.00 4.00/4.00/4.00");
    // The header follows the repriced rows: 8.00 + 4.00 = 12.00.
    EXPECT_EQ(texto("select SUBTOTAL || '/' || TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "12.00/12.00");
}

TEST_F(Cadvenda, AThousandthGoesInExactlyAndTheEntryIsReadyForTheNext)
{
    produto(5, 10, "15.00", {{"DESCRICAO", "OURO"}});
    form();
    const int venda = cad->vendaAtual();
    // 0,001 × 15,00 = 0,015 exactly: a half after an odd cent, so 0,02 (0,01 through doubles).
    lanca("5", "0,001", "15,00");
    EXPECT_EQ(texto("select QTD || '/' || VALOR_ITEM || '/' || TOTAL from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}),
              "0.001/0.02/0.02");
    // Compared as text, not with a tolerance, so that 10 - 0.001 must be stored as exactly 9.999.
    EXPECT_EQ(texto("select cast(QTD_ATUAL as varchar(30)) from PRODUTO where CODIGO=5"), "9.999000");
    // After the insert the product is empty, the quantity is back to 1 and the amounts are zero,
    // with the focus on the product field.
    EXPECT_EQ(cad->campos().produto + u'|' + cad->campos().qtd + u'|' + cad->campos().preco + u'|' + cad->campos().total,
              QStringLiteral("|1|0,00|0,00"));
    EXPECT_EQ(cad->foco, QStringLiteral("EdtProdutoP"));
}

TEST_F(Cadvenda, HeaderDiscountAndSurchargeNeverStandTogetherUnlessFromAQuote)
{
    using C = TfrmCadvenda::CampoTotal;
    // The cases share one order and run in sequence, each starting from the amounts the one before
    // left. That is how a surcharge of 15 is seen to clear the earlier discount of 20: 200 + 15 =
    // 215.
    const struct {
        bool deOrcamento;
        C campo;
        const char *digitado;
        const char *esperado; // PERCENTUAL/DESCONTO/PERCENTUAL_ACRESCIMO/ACRESCIMO/TOTAL
    } casos[] = {
        {false, C::PercentualDesconto, "10", "10/20/0/0/180"},
        {false, C::Acrescimo, "15", "0/0/7.5/15/215"},
        {false, C::Desconto, "25", "12.5/25/0/0/175"},
        {false, C::PercentualAcrescimo, "3,33", "0/0/3.33/6.66/206.66"},
        {true, C::Desconto, "25", "12.5/25/0/0/175"},
        {true, C::PercentualAcrescimo, "5", "12.5/25/5/10/185"},
    };
    form();
    // A typed price of 200,00 makes the order's total a round base: 25 is 12.5%, and 3,33% is
    // 6.66.
    lanca("3", "1", "200,00");
    int venda = cad->vendaAtual();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // True only for the first quote case. The second finds FKORCAMENTO already 9 and skips the
        // reset, so its surcharge joins the standing discount: 200 - 25 + 10 = 185.
        if (caso.deOrcamento && linhas("select coalesce(FKORCAMENTO, 0) from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}) == 0) {
            // The zeros remove the 6.66 surcharge left by the case before, which a quote would
            // otherwise keep.
            executa("update VENDAS_MASTER set FKORCAMENTO=9, DESCONTO=0, PERCENTUAL=0, ACRESCIMO=0, PERCENTUAL_ACRESCIMO=0 "
                    "where CODIGO=:V", {{"V", venda}});
            // The row was changed behind the form's back, so the order is opened again for the
            // form to see it as a quote.
            cad->AbreVenda(venda, "PVENDA");
        }
        cad->SaiCampoTotal(caso.campo, QString::fromLatin1(caso.digitado));
        const auto v = [&](const char *c) { return cad->qryVenda().fieldByName(c).asCurrency().toString(); };
        EXPECT_EQ(QStringList({v("PERCENTUAL"), v("DESCONTO"), v("PERCENTUAL_ACRESCIMO"), v("ACRESCIMO"), v("TOTAL")}).join('/'),
                  caso.esperado);
        // Part 4, counting from zero, is the total, so the stored row is checked as well as the
        // form's own query.
        EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), QString(caso.esperado).section('/', 4));
    }
}

TEST_F(Cadvenda, TheCustomerPickedFromTheListBecomesTheOrdersCustomer)
{
    cliente(5, "MARIA DA SILVA", "11999990000");
    cliente(6, "MARCOS SOUZA", "11988880000");
    form();
    cad->edtNomeChange("MAR");
    EXPECT_TRUE(cad->clientesVisiveis);
    EXPECT_EQ(cad->qryCliente.recordCount(), 2);
    // The matches come in name order, so MARCOS is current although MARIA has the lower code.
    EXPECT_EQ(cad->qryCliente.fieldByName("RAZAO").asString(), "MARCOS SOUZA");
    cad->edtNomeChange("MARI");
    // Entering succeeds while the list has a match. SaiCliente then writes the customer's code and
    // name to the order.
    EXPECT_TRUE(cad->edtNomeEnter());
    cad->SaiCliente("MARI");
    EXPECT_FALSE(cad->clientesVisiveis);
    EXPECT_EQ(texto("select ID_CLIENTE || '/' || NOME from VENDAS_MASTER where CODIGO=:V", {{"V", cad->vendaAtual()}}),
              "5/MARIA DA SILVA");
    cad->edtNomeChange("ZZZ");
    dialogos->expectWarning("Escolha o Cliente");
    // With nobody matching, entering warns and returns false, and the order keeps customer 5.
    EXPECT_FALSE(cad->edtNomeEnter());
    cad->SaiCliente("");
    EXPECT_EQ(texto("select ID_CLIENTE from VENDAS_MASTER where CODIGO=:V", {{"V", cad->vendaAtual()}}), "5")
        << "an empty name leaves the customer";
}

TEST_F(Cadvenda, ShowingNeedsATerminalRowAndAnOpenRegister)
{
    executa("update CONTAS set SITUACAO='F' where CODIGO=1");
    // Expected before form(), because FormShow asks the question. Answering no sets fechar and
    // leaves vendaAtual at 0.
    dialogos->expectQuestion(false, "CAIXA Fechado. Deseja Abrir?");
    form();
    EXPECT_TRUE(cad->fechar);
    EXPECT_EQ(cad->vendaAtual(), 0) << "no order is made";
    // Yes opens the register through the opening dialog and goes on.
    cad = std::make_unique<TfrmCadvenda>(*dados, *estoque);
    // The hook must be in place before FormShow, so the form is built by hand here instead of
    // through form(). It updates both the table and the shared dados, and the new order then takes
    // LOTE 8.
    cad->abreCaixa = [this] {
        EXPECT_EQ(dados->tela, "PVENDA");
        executa("update CONTAS set SITUACAO='A', LOTE=8 where CODIGO=1");
        dados->idCaixa = 1;
        dados->Lote = 8;
    };
    cad->FormCreate();
    dialogos->expectQuestion(true, "CAIXA Fechado. Deseja Abrir?");
    cad->FormShow();
    EXPECT_FALSE(cad->fechar);
    EXPECT_EQ(texto("select FK_CAIXA || '/' || LOTE from VENDAS_MASTER where CODIGO=:V", {{"V", cad->vendaAtual()}}), "1/8");
    // The register is open from the step before, so the missing terminal row alone causes this
    // refusal.
    executa("delete from VENDAS_TERMINAIS");
    dialogos->expectWarning("Terminal não cadastrado!");
    form();
    EXPECT_TRUE(cad->fechar);
}

TEST_F(Cadvenda, FinishingWithoutADefaultCustomerIsRefused)
{
    form();
    lanca("3", "1", "9,00");
    // Cleared after the form is shown and an item is in, so it is Finalizar that has to notice.
    // The counter proves the closing hook is never reached.
    executa("update VENDAS_PARAMETROS set CLIENTE_PADRAO=null where EMPRESA=1");
    int fechamentos = 0;
    cad->fechamento = [&](PassagemFechamento &) { ++fechamentos; };
    dialogos->expectWarning("Vá em configurações e informe o código do cliente Consumidor Final!");
    cad->Finalizar();
    EXPECT_EQ(fechamentos, 0);
}

TEST_F(Cadvenda, SaveMarksTheOrderSavedWithItsNotes)
{
    form();
    const int venda = cad->vendaAtual();
    // Without items Gravar only warns and the form stays open; the confirmation is asked once
    // there is something to save.
    dialogos->expectWarning("Digite os itens!");
    cad->Gravar();
    EXPECT_FALSE(cad->fechar);
    lanca("3", "1", "9,00");
    cad->edtObservacoes = "ENTREGAR A TARDE";
    dialogos->expectQuestion(true, "Deseja Gravar a Venda?");
    dialogos->expectInformation("Venda Gravada com Sucesso!!");
    cad->Gravar();
    EXPECT_TRUE(cad->fechar);
    EXPECT_EQ(texto("select SITUACAO || '/' || OBSERVACOES from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "G/ENTREGAR A TARDE");
}

TEST_F(Cadvenda, AnOrderFinishedElsewhereIsRefusedAfterTheNextOrderIsOpened)
{
    form();
    const int venda = cad->vendaAtual();
    lanca("3", "1", "9,00");
    // Written straight to the table, as another instance would do it, so Finalizar has to look at
    // the stored state and not at what the form loaded.
    executa("update VENDAS_MASTER set SITUACAO='F' where CODIGO=:V", {{"V", venda}});
    int fechamentos = 0;
    cad->fechamento = [&](PassagemFechamento &) { ++fechamentos; };
    dialogos->expectWarning("Venda foi finalizada em outra instância do sistema!\r\nEvite abrir o PDV com o mesmo usuário em mais de uma "
                            "instância do Sistema!");
    cad->Finalizar();
    EXPECT_EQ(fechamentos, 0);
    EXPECT_GT(cad->vendaAtual(), venda) << "a new open order";
    EXPECT_EQ(situacao(cad->vendaAtual()), "X");
}

TEST_F(Cadvenda, AfterAFinishedHandOffTheNextOrderKeepsItsState)
{
    form();
    const int venda = cad->vendaAtual();
    lanca("3", "1", "9,00");
    // Added after the form opened its own order, so it can only be picked up once that one is
    // finished.
    pedido(50, 1); // another open order of this user, older work
    PassagemFechamento vista;
    // The hand-off is passed by reference: the hook reports success through vFinalizou, and a copy
    // is kept to check what was sent. The screen name is FPG only during the hook and returns to
    // PVENDA afterwards.
    cad->fechamento = [&](PassagemFechamento &p) {
        EXPECT_EQ(dados->tela, "FPG");
        vista = p;
        executa("update VENDAS_MASTER set SITUACAO='F' where CODIGO=:V", {{"V", p.venda}}); // the closing finishes it
        p.vFinalizou = true;
    };
    cad->Finalizar();
    EXPECT_EQ(vista.venda, venda);
    EXPECT_EQ(vista.vTelaPEDIDO, "S");
    EXPECT_EQ(dados->tela, "PVENDA");
    // The waiting order 50 is resumed instead of a new one being made, and it must not inherit the
    // F of the order just finished.
    EXPECT_EQ(cad->vendaAtual(), 50);
    EXPECT_EQ(situacao(50), "X") << "the resumed order is not marked finished";
}

TEST_F(Cadvenda, ClosingDeletesAnEmptyFreshOrderAndKeepsAnEmptyResumedOne)
{
    form();
    const int nova = cad->vendaAtual();
    dialogos->expectQuestion(false, "Deseja Sair da Tela?");
    // Answering no returns false and keeps the form open; only the yes below deletes the empty
    // order.
    EXPECT_FALSE(cad->FormCloseQuery());
    dialogos->expectQuestion(true, "Deseja Sair da Tela?");
    EXPECT_TRUE(cad->FormCloseQuery());
    EXPECT_EQ(linhas("select count(*) from VENDAS_MASTER where CODIGO=:V", {{"V", nova}}), 0);
    // Equally empty, but it existed before the form was shown, so closing must leave it alone.
    pedido(60, 1);
    form();
    EXPECT_EQ(cad->vendaAtual(), 60);
    dialogos->expectQuestion(true, "Deseja Sair da Tela?");
    cad->FormCloseQuery();
    EXPECT_EQ(situacao(60), "X");
}

TEST_F(Cadvenda, PriceAndQuantityAreReadOnlyAsTheCompanysQuickCashierAndPriceLockSay)
{
    struct Caso {
        QVariant caixaRapido, bloquearPreco;
        bool precoSoLeitura;
    };
    // The price is locked only when both flags are S; a null counts as no. The quantity stays
    // editable in each case.
    const Caso casos[] = {{QVariant(), QVariant(), false}, {"N", "S", false}, {"S", "S", true}, {"S", "N", false}};
    for (const Caso &c : casos) {
        empresaFlag("CAIXA_RAPIDO", c.caixaRapido);
        empresaFlag("BLOQUEAR_PRECO", c.bloquearPreco);
        form();
        EXPECT_EQ(cad->precoSomenteLeitura, c.precoSoLeitura) << c.caixaRapido.toString().toStdString();
        EXPECT_FALSE(cad->qtdSomenteLeitura);
    }
    // Constructed but never shown. The flags left by the last case would unlock the price, so the
    // lock seen here is the form's starting value.
    TfrmCadvenda antes(*dados, *estoque);
    EXPECT_TRUE(antes.precoSomenteLeitura) << "read-only until shown";
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
    EXPECT_TRUE(form().estoqueFiscalVisivel);
}

TEST_F(Cadvenda, TheSellerBoxSetsTheOrdersSeller)
{
    form();
    EXPECT_EQ(cad->qryVendedor.recordCount(), 2);
    cad->SaiVendedor(2);
    EXPECT_EQ(texto("select FK_VENDEDOR from VENDAS_MASTER where CODIGO=:V", {{"V", cad->vendaAtual()}}), "2");
}

TEST_F(Cadvenda, RegistrationsRunAndTheSearchListFollows)
{
    form();
    cad->campos().produto = "CHA";
    cad->BuscaDescricao("CHA");
    EXPECT_TRUE(cad->itens.qryPesqProd.isEmpty());
    bool pessoaDesabilitada = false;
    // The hook stands in for the registration screen. CHA is still in the product field, so the
    // list refreshed afterwards can find CHA MATE.
    cad->cadastraProduto = [this] { produto(50, 5, "3.00", {{"DESCRICAO", "CHA MATE"}}); };
    // Records the flag while the hook runs: it is true during the registration and false again
    // once it returns.
    cad->cadastroPessoa = [this, &pessoaDesabilitada] { pessoaDesabilitada = cad->cadastrandoPessoa; };
    cad->CadastroProduto();
    EXPECT_EQ(cad->itens.qryPesqProd.recordCount(), 1) << "the new product is offered";
    cad->CadastroPessoa();
    EXPECT_TRUE(pessoaDesabilitada);
    EXPECT_FALSE(cad->cadastrandoPessoa);
}

TEST_F(Cadvenda, AQuantityBeforeTheStarPricesTheSearchAndAPickedRowKeepsIt)
{
    form();
    // The field holds the quantity and the term, while the search receives only the term, so the 3
    // has to be read from the field.
    cad->campos().produto = "3*CAFE";
    cad->BuscaDescricao("CAFE");
    EXPECT_EQ(cad->campos().qtd, "3");
    EXPECT_EQ(cad->campos().preco, "4,00") << "wholesale from 3";
    EXPECT_EQ(cad->campos().total, "12,00");
    EXPECT_TRUE(cad->EscolheBusca(true));
    // Picking replaces the typed term with the full description and keeps the 3* before it.
    EXPECT_EQ(cad->campos().produto, "3*CAFE 500G");

    dialogos->expectInformation("Click em Itens pra iniciar a inclusão!!!");
    EXPECT_FALSE(cad->EscolheBusca(false));
    EXPECT_EQ(cad->campos().produto, "3*CAFE 500G");

    // x is not a number, so the search warns and leaves the price empty.
    cad->campos().produto = "x*A";
    cad->campos().preco.clear();
    dialogos->expectWarning("Não foi possível selecionar o produto!");
    cad->BuscaDescricao("A");
    EXPECT_EQ(cad->campos().preco, "");

    // Up and Down walk the list, each row priced.
    cad->campos().produto.clear();
    cad->campos().qtd = "1";
    // An empty term lists the products by description, ACUCAR first. The quantity was set back to
    // 1, so the rows show their ordinary prices.
    cad->BuscaDescricao("");
    EXPECT_EQ(cad->itens.qryPesqProd.fieldByName("DESCRICAO").asString(), "ACUCAR");
    // True moves down and false moves up, and each move refreshes the price: 2,00 for BALA, then
    // 9,00 back on ACUCAR.
    cad->MoveBusca(true);
    EXPECT_EQ(cad->itens.qryPesqProd.fieldByName("DESCRICAO").asString(), "BALA");
    EXPECT_EQ(cad->campos().preco, "2,00");
    cad->MoveBusca(false);
    EXPECT_EQ(cad->campos().preco, "9,00");
}

} // namespace
} // namespace saletest
