// The delivery page: the customer found by (part of) a mobile number, the customer's open order
// of this register resumed or a new one started, the 9-digit check before the quick customer
// form, the new customer found when the field is left again, and both meanings of Ctrl+C.
#include "support/venda/VendaAbertaFixture.h"

using namespace sale;

namespace saletest {
namespace {

class Delivery : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        terminalFlag("DELIVERY", "S");
        dados->FTIpoPDV = "DELIVERY";
        // Customers 2 and 3 share the beginning 98765. Customer 2 has the lower code but the later
        // name, so the choice between them shows that the name decides and not the code.
        cliente(2, "ZULMIRA", "987651111");
        cliente(3, "BRUNO", "987652222");
        cliente(4, "CARLA", "912340000");
    }
    // Types the number in the phone field and leaves it.
    void fone(const QString &numero)
    {
        pdv->paginas[size_t(Pagina::Delivery)].fone = numero;
        pdv->edtFoneChange();
        pdv->edtFoneExit();
    }
    // Reads the customer from the database and not from the screen, so it shows what was really
    // stored on the current sale.
    int clienteDaVenda() { return linhas("select ID_CLIENTE from VENDAS_MASTER where CODIGO=:V", {{"V", pdv->vendaAtual()}}); }
};

TEST_F(Delivery, LimpaMascara_RemovesTheMaskCharacters)
{
    EXPECT_EQ(TFrmPDV::LimpaMascara("(11) 9 8765-4321"), "11987654321");
    // The underscores are unfilled places of the mask. They go away with the rest, so an
    // incomplete number comes out shorter, here 7 digits.
    EXPECT_EQ(TFrmPDV::LimpaMascara("9 8765-43__"), "9876543");
    EXPECT_EQ(TFrmPDV::LimpaMascara(" ,./-_()"), "");
}

TEST_F(Delivery, PartialNumber_TheFirstCustomerByTradeNameGetsANewOrder)
{
    TFrmPDV &t = tela(0);
    EXPECT_EQ(vendas(), 0) << "the delivery page starts no sale before a customer";
    EXPECT_FALSE(t.visivel.value("DBGridClie"));
    // Five digits are enough to search: they begin the numbers of customers 2 and 3, hence the two
    // rows below.
    t.paginas[size_t(Pagina::Delivery)].fone = "98765";
    t.edtFoneChange();
    EXPECT_TRUE(t.visivel.value("DBGridClie"));
    EXPECT_EQ(t.qryFone.recordCount(), 2);
    t.edtFoneExit();
    EXPECT_FALSE(t.visivel.value("DBGridClie"));
    ASSERT_GT(t.vendaAtual(), 0);
    EXPECT_EQ(clienteDaVenda(), 3) << "BRUNO comes before ZULMIRA";
    // Both columns are joined into one text, "D" and "DELIVERY", so one comparison covers the kind
    // and the page of the order.
    EXPECT_EQ(texto("select TIPO || TELA from VENDAS_MASTER"), "DDELIVERY");
    EXPECT_EQ(t.lblCliente, "BRUNO | 987652222");
    EXPECT_EQ(t.lblEndereco, "RUA DAS FLORES,120 | CENTRO | APTO 12");
    EXPECT_EQ(t.foco, "edtFone");
}

TEST_F(Delivery, TheCustomersOpenOrderOfThisRegisterIsResumed_OthersDoNotBlockANewOne)
{
    // Each sale tests one condition for resuming. Sale 10 fits, sale 11 belongs to the same
    // customer as sale 12 but to the counter page, and sale 12 is a delivery order of register 2.
    vendaCom(10, {{"ID_CLIENTE", 4}, {"TELA", "DELIVERY"}, {"TIPO", "D"}});
    vendaCom(11, {{"ID_CLIENTE", 2}, {"TELA", "PDV"}});
    vendaCom(12, {{"ID_CLIENTE", 2}, {"TELA", "DELIVERY"}, {"FK_CAIXA", 2}});
    tela(0);
    fone("912340000");
    EXPECT_EQ(pdv->vendaAtual(), 10);
    // Still the three sales prepared above: resuming order 10 added none.
    EXPECT_EQ(vendas(), 3);
    fone("987651111");
    EXPECT_EQ(vendas(), 4) << "a sale of another mode or register is not this customer's order here";
    EXPECT_EQ(clienteDaVenda(), 2);
    EXPECT_EQ(situacao(11), "X");
    EXPECT_EQ(situacao(12), "X");
}

TEST_F(Delivery, UnknownNumber_NineDigitsOpenTheQuickForm_TheNewCustomerIsFoundNextTime)
{
    TFrmPDV &t = tela(0);
    QList<int> aberturas;
    // Stands in for the quick customer form and stores a customer under the number in the phone
    // field. The form receives 0 for a new customer; the Ctrl+C test shows it receiving the code
    // of an existing one.
    t.cadastroRapido = [&](int codigo) {
        aberturas << codigo;
        cliente(9, "NOVA CLIENTE", t.paginas[size_t(Pagina::Delivery)].fone);
    };
    dialogos->expectError("Número de Telefone Inválido!");
    fone("55554444");
    EXPECT_TRUE(aberturas.isEmpty()) << "eight digits never reach the form";
    EXPECT_EQ(t.foco, "edtFone");
    fone("955554444");
    EXPECT_EQ(aberturas, QList<int>{0});
    // Coming back from the form starts no order by itself, even though the customer now exists.
    EXPECT_EQ(vendas(), 0);
    // The customer was stored after the last edtFoneChange, so the list filled by that event
    // cannot supply the row; leaving the field has to find the new customer.
    t.edtFoneExit(); // leaving again
    ASSERT_GT(t.vendaAtual(), 0);
    EXPECT_EQ(clienteDaVenda(), 9);
}

TEST_F(Delivery, CtrlC_EditsTheFoundCustomer_OutsideDeliveryOpensThePersonForm)
{
    TFrmPDV &t = tela(0);
    QList<int> rapido;
    int pessoa = 0;
    t.cadastroRapido = [&](int codigo) { rapido << codigo; };
    t.cadastroPessoa = [&] { ++pessoa; };
    // Neither the change nor the exit event is raised, so Ctrl+C has to find the customer itself.
    // Without its mask the text is 912340000, the number of customer 4.
    t.paginas[size_t(Pagina::Delivery)].fone = "9 1234-0000";
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_C, Qt::ControlModifier, QString()));
    EXPECT_EQ(rapido, QList<int>{4});
    EXPECT_EQ(t.foco, "edtFone");
    t.mudaPagina(Pagina::PDV);
    t.FormKeyDown(Qt::Key_C, Qt::ControlModifier, QString());
    EXPECT_EQ(pessoa, 1);
    // The quick form was not opened a second time; on the counter page the same key went to the
    // person form alone.
    EXPECT_EQ(rapido.size(), 1);
}

TEST_F(Delivery, FromTheCounterPage_TheCountersSaleTakesNoDeliveryItems)
{
    // Both pages are enabled and the screen starts on the counter, where a sale is opened at once.
    // That sale must not be the target of anything entered on the delivery page.
    terminalFlag("PDV", "S");
    dados->FTIpoPDV = "PDV";
    produto(1, 10, "5.00");
    TFrmPDV &t = tela(0);
    const int balcao = t.vendaAtual();
    ASSERT_GT(balcao, 0);
    t.mudaPagina(Pagina::Delivery);
    // Changing the page leaves no current sale until a customer is found, so the item typed next
    // has nowhere to go.
    EXPECT_EQ(t.vendaAtual(), 0);
    digita("1");
    t.edtPrecoPExit();
    // Counts the rows of the whole table, so an item added to the counter's sale would show up
    // here as well.
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE"), 0);
    fone("912340000");
    EXPECT_NE(t.vendaAtual(), balcao);
    t.mudaPagina(Pagina::PDV);
    EXPECT_EQ(t.vendaAtual(), balcao) << "back on the counter, its sale is resumed";
}

TEST_F(Delivery, CancelOrder_ClearsTheCustomerAndFocusesThePhone)
{
    tela(0);
    fone("912340000");
    const int venda = pdv->vendaAtual();
    ASSERT_GT(venda, 0);
    // Makes sure there is something to clear; otherwise the empty labels after the cancellation
    // would prove nothing.
    ASSERT_FALSE(pdv->lblCliente.isEmpty());
    dialogos->expectQuestion(true, "Deseja Cancelar Pedido?");
    pdv->btnCancVendaClick();
    EXPECT_EQ(situacao(venda), "C");
    EXPECT_TRUE(pdv->lblCliente.isEmpty());
    EXPECT_TRUE(pdv->lblEndereco.isEmpty());
    EXPECT_EQ(pdv->foco, "edtFone");
}

TEST_F(Delivery, Finish_RefusedWithoutACustomer_ThenThePhoneFieldIsCleared)
{
    produto(1, 10, "5.00");
    // An order standing on customer 1 is treated as having no customer, so finishing it is
    // refused.
    vendaCom(10, {{"TELA", "DELIVERY"}, {"TIPO", "D"}, {"ID_CLIENTE", 1}});
    tela(0);
    pdv->AbreVenda(10, "DELIVERY");
    item(10, 1, 1, "1", "5.00");
    dialogos->expectError("Informe o Cliente!");
    pdv->btnFinalizaClick();
    EXPECT_EQ(pdv->foco, "edtFone");
    fone("912340000");
    bool chamado = false;
    pdv->fechamento = [&](PassagemFechamento &p) {
        chamado = true;
        // The closing is left without finishing the sale, and the phone field is cleared all the
        // same.
        p.vFinalizou = false;
    };
    // Uses the current sale and not 10, because the phone number may have led to another order.
    item(pdv->vendaAtual(), 1, 1, "1", "5.00");
    pdv->btnFinalizaClick();
    EXPECT_TRUE(chamado);
    EXPECT_TRUE(pdv->paginas[size_t(Pagina::Delivery)].fone.isEmpty());
}

TEST_F(Delivery, FoundByPhoneButNotAnActiveCustomer_TheDisplayFieldsAreBlank)
{
    const struct {
        const char *nome;
        const char *coluna;
        // Each case changes a single flag of an otherwise normal customer, so a blank display can
        // be put down to that flag.
        const char *valor;
    } casos[] = {{"not a customer", "CLI", "N"}, {"inactive", "ATIVO", "N"}, {"a final consumer", "CCF", "S"}};
    int codigo = 20;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // Gives a separate nine-digit number per case, for example 20 becomes "955550020", so each
        // search meets one person.
        const QString numero = QStringLiteral("95555%1").arg(codigo, 4, 10, QLatin1Char('0'));
        cliente(codigo, QStringLiteral("PESSOA %1").arg(codigo), numero, {{QString::fromLatin1(k.coluna), k.valor}});
        // The screen is opened once, after the first customer is stored, and serves the remaining
        // cases.
        if (!pdv)
            tela(0);
        fone(numero);
        ASSERT_GT(pdv->vendaAtual(), 0) << "the order is the person's all the same";
        EXPECT_EQ(clienteDaVenda(), codigo);
        EXPECT_EQ(pdv->lblCliente, " | ");
        // The separators are fixed text: the street and number, district and complement are empty,
        // and the commas and bars remain.
        EXPECT_EQ(pdv->lblEndereco, ", |  | ");
        ++codigo;
    }
}

TEST_F(Delivery, FinishedOrder_TheNextOrderTakesTheCustomerStillSelected)
{
    produto(1, 10, "5.00");
    tela(0);
    fone("912340000");
    const int primeiro = pdv->vendaAtual();
    ASSERT_EQ(clienteDaVenda(), 4);
    item(primeiro, 1, 1, "1", "5.00");
    // Stands in for the closing screen: it marks the sale as finished in the database and then
    // reports success through vFinalizou, as the screen goes on to the next order only after that.
    pdv->fechamento = [this](PassagemFechamento &p) {
        executa("update VENDAS_MASTER set SITUACAO='F', TIPO='V' where CODIGO=:V", {{"V", p.venda}});
        p.vFinalizou = true;
    };
    pdv->btnFinalizaClick();
    EXPECT_EQ(situacao(primeiro), "F");
    // A higher code shows that a new sale was opened and the finished one is not current any more.
    ASSERT_GT(pdv->vendaAtual(), primeiro);
    EXPECT_EQ(situacao(pdv->vendaAtual()), "X");
    EXPECT_EQ(clienteDaVenda(), 4);
    EXPECT_EQ(texto("select TIPO || TELA from VENDAS_MASTER where CODIGO=:V", {{"V", pdv->vendaAtual()}}), "DDELIVERY");
    // The typed number is gone although the new order keeps the customer.
    EXPECT_TRUE(pdv->paginas[size_t(Pagina::Delivery)].fone.isEmpty());
    EXPECT_EQ(pdv->foco, "edtFone");
}

} // namespace
} // namespace saletest
