// The open sale's lifecycle checked in the database: resume or create per mode, register and
// table, the new sale's header, cancel (stock back for items not taken from a service order,
// postings gone, an authorised receipt refusing it), item delete, the price change against
// retail or wholesale price, the hand-off to a closing double and the next sale.
#include "support/venda/VendaAbertaFixture.h"

#include "registry/CadProduto.h"

#include "platform/base/Clock.h"

using namespace sale;

namespace saletest {
namespace {

// Takes sales through their states on the sale screen and checks the rows each step leaves behind.
// A test usually stores products and a sale with vendaCom(), shows the screen with abre() so that
// it picks or creates its sale, calls a handler and reads the result back by SQL. Loops over cases
// delete or finish the earlier sales first, since one left in state X could be resumed in place of
// the case's own. A second fixture adds a double for the closing window, which records what it was
// handed and answers whether the sale was finished.
class CicloVenda : public VendaAbertaTest {
protected:
    // The screen shown as the back office shows it, resuming or creating its own sale.
    TFrmPDV &abre() { return tela(0); }
};

// Each refused case changes a single column of a sale that would otherwise be resumed, so a
// failure points at the one condition that was lost: register, screen, state or company.
TEST_F(CicloVenda, Counter_ResumesOnlyAnOpenSaleOfThisModeAndRegister)
{
    // colunas overrides the values vendaCom() stores by default; an empty map gives the sale that
    // can be resumed.
    const struct {
        const char *nome;
        QVariantMap colunas;
        bool retomada;
    } casos[] = {
        {"open sale of this register", {}, true},
        {"another register", {{"FK_CAIXA", 2}}, false},
        {"delivery sale of this register", {{"TELA", "DELIVERY"}}, false},
        {"saved order", {{"SITUACAO", "G"}}, false},
        {"finished", {{"SITUACAO", "F"}}, false},
        {"another company", {{"FKEMPRESA", 2}}, false},
    };
    int codigo = 10;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // Empties the table so that the count below speaks for this case alone: 1 when the sale
        // was resumed, 2 when a new one was created beside it.
        executa("delete from VENDAS_MASTER");
        vendaCom(codigo, k.colunas);
        TFrmPDV &t = abre();
        if (k.retomada) {
            EXPECT_EQ(t.vendaAtual(), codigo);
            EXPECT_EQ(vendas(), 1);
        } else {
            EXPECT_EQ(vendas(), 2);
            EXPECT_EQ(t.vendaAtual(), ultimaVenda());
            // Falls back to X for cases that do not set the state: the saved order must still be
            // G, the other register's sale still X.
            EXPECT_EQ(situacao(codigo), k.colunas.value("SITUACAO", "X").toString()) << "the other sale is left as it was";
        }
        ++codigo;
    }
}

TEST_F(CicloVenda, Counter_WithoutARegisterCreatesNoSale)
{
    // Without a where clause this closes all registers, so none is left for the screen to sell on.
    // A current sale of 0 stands for no sale.
    executa("update CONTAS set SITUACAO='F'");
    TFrmPDV &t = abre();
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(t.vendaAtual(), 0);
}

TEST_F(CicloVenda, NewSale_TakesTheNextCodeAndTheHeaderValues)
{
    // Fixes the clock so that the date and the time in the header can be compared with known
    // values.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(12, 30, 45)));
    // A finished sale is not resumed, yet its code still counts: after 41 the new sale must be 42.
    vendaCom(41, {{"SITUACAO", "F"}});
    executa("update USUARIOS set FK_VENDEDOR=2 where CODIGO=1");
    TFrmPDV &t = abre();
    ASSERT_EQ(t.vendaAtual(), 42);
    // A column name cannot be a bound parameter, so it is placed in the query text.
    const auto col = [this](const char *c) { return texto(QStringLiteral("select %1 from VENDAS_MASTER where CODIGO=42").arg(c)); };
    EXPECT_EQ(col("SITUACAO"), "X");
    EXPECT_EQ(col("TIPO"), "V");
    EXPECT_EQ(col("TELA"), "PDV");
    EXPECT_EQ(col("ID_CLIENTE"), "1");
    EXPECT_EQ(col("FK_VENDEDOR"), "2") << "the user's own seller over the default one";
    EXPECT_EQ(col("FK_CAIXA"), "1");
    EXPECT_EQ(col("LOTE"), "7");
    EXPECT_EQ(col("FK_TABELA"), "1");
    EXPECT_EQ(col("TIPO_DESCONTO"), "D");
    EXPECT_EQ(col("FKEMPRESA"), "1");
    EXPECT_EQ(col("DATA_EMISSAO"), "2026-12-18");
    // Compares only the beginning, so any fraction after the seconds does not matter.
    EXPECT_TRUE(col("HORA").startsWith("12:30:45")) << col("HORA").toStdString();
    EXPECT_EQ(col("FK_MESA"), "");
    EXPECT_EQ(col("TOTAL"), "0");
    EXPECT_EQ(t.paineis[3], "Vendedor:ANA");
}

// The first user is saved before any seller exists, with seller 0: a user without a seller of
// their own sells as the company's default seller, never as seller 0.
TEST_F(CicloVenda, NewSale_UserWithoutASellerTakesTheDefaultSeller)
{
    // The seller is a QVariant so that the null case can go through the same query as 0 and 2.
    const struct {
        const char *nome;
        QVariant vendedorDoUsuario;
        const char *vendedor, *painel;
    } casos[] = {
        {"seller 0", 0, "1", "Vendedor:VENDEDOR PADRAO"},
        {"no seller", QVariant(), "1", "Vendedor:VENDEDOR PADRAO"},
        {"own seller", 2, "2", "Vendedor:ANA"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // Without this the sale created in the previous case would be resumed with the seller it
        // already has, and the user's new setting would go untested.
        executa("delete from VENDAS_MASTER");
        executa("update USUARIOS set FK_VENDEDOR=:V where CODIGO=1", {{"V", k.vendedorDoUsuario}});
        TFrmPDV &t = abre();
        ASSERT_GT(t.vendaAtual(), 0);
        EXPECT_EQ(texto(QStringLiteral("select FK_VENDEDOR from VENDAS_MASTER where CODIGO=%1").arg(t.vendaAtual())), k.vendedor);
        EXPECT_EQ(t.paineis[3], k.painel);
    }
}

TEST_F(CicloVenda, NewSale_OnAnOrderTerminalIsAnOrder)
{
    // With the terminal no longer a cash register, the test supplies the register and the batch in
    // dados itself. The sale then gets type P, where the counter's gets V.
    terminalFlag("EH_CAIXA", "N");
    dados->idCaixa = 1;
    dados->Lote = 7;
    abre();
    EXPECT_EQ(texto("select TIPO from VENDAS_MASTER"), "P");
}

// Compares two items in one cancelled sale: one entered on the screen, which took its stock, and
// one stored directly as a service order's item, which did not.
TEST_F(CicloVenda, Cancel_ReturnsStockOnlyForItemsNotFromAServiceOrder_AndDeletesPostings)
{
    produto(1, 10, "5.00");
    produto(2, 10, "3.00");
    vendaCom(5, {});
    TFrmPDV &t = abre();
    ASSERT_EQ(t.vendaAtual(), 5);
    digita("1");
    t.pagina().qtd = "2";
    // Leaving the price field stores the item and takes its stock, 10 - 2 = 8. The 10 expected
    // after the cancel is therefore a real return and not a value that never moved.
    t.edtPrecoPExit();
    ASSERT_DOUBLE_EQ(qtdAtual(1), 8);
    // An item taken from a service order: its stock moved with the order.
    item(5, 2, 2, "4", "3.00", {{"OS", "S"}});
    // One posting in each of the three tables the cancel has to clear. CRECEBER names the sale
    // FK_VENDA, the other two FKVENDA.
    executa("insert into CAIXA (CODIGO, EMPRESA, FKVENDA) values (1, 1, 5)");
    executa("insert into CRECEBER (CODIGO, FK_VENDA, FKEMPRESA) values (1, 5, 1)");
    executa("insert into CONTAS_MOVIMENTO (CODIGO, FKVENDA) values (1, 5)");
    dialogos->expectQuestion(true, "Deseja Cancelar Venda?");
    t.btnCancVendaClick();
    EXPECT_EQ(situacao(5), "C");
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
    // item() stored the row without moving stock, so returning its 4 units would wrongly give 14.
    EXPECT_DOUBLE_EQ(qtdAtual(2), 10) << "the service order's item keeps its stock";
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=5"), 0);
    EXPECT_EQ(linhas("select count(*) from CRECEBER where FK_VENDA=5"), 0);
    EXPECT_EQ(linhas("select count(*) from CONTAS_MOVIMENTO where FKVENDA=5"), 0);
    EXPECT_EQ(t.vendaAtual(), 6) << "the counter goes on with a new sale";
    // The quantity of 2 typed for the cancelled sale must not carry over into the next one.
    EXPECT_EQ(t.pagina().qtd, "1");
}

// The cancel has to be one unit: postings, stock and state either all change or all stay.
TEST_F(CicloVenda, Cancel_AFailingStepLeavesTheSaleWithItsPostingsAndStock)
{
    produto(1, 10, "5.00");
    vendaCom(5, {});
    TFrmPDV &t = abre();
    digita("1");
    t.pagina().qtd = "2";
    t.edtPrecoPExit();
    ASSERT_DOUBLE_EQ(qtdAtual(1), 8);
    executa("insert into CAIXA (CODIGO, EMPRESA, FKVENDA) values (1, 1, 5)");
    executa("insert into CRECEBER (CODIGO, FK_VENDA, FKEMPRESA) values (1, 5, 1)");
    // The database refuses the stock coming back, after the postings were reversed.
    executa("create exception E_TESTE 'estoque bloqueado'");
    // The trigger refuses only an increase of the stock. A sale taking units out would still pass;
    // the cancel's step from 8 back to 10 fails.
    executa("create trigger TESTE_RECUSA for PRODUTO before update as begin if (new.QTD_ATUAL > old.QTD_ATUAL) "
            "then exception E_TESTE; end");
    dialogos->expectQuestion(true, "Deseja Cancelar Venda?").expectError("estoque bloqueado");
    t.btnCancVendaClick();
    // Nothing pending means that both the question and the error were really shown.
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(situacao(5), "X");
    EXPECT_DOUBLE_EQ(qtdAtual(1), 8);
    EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=5"), 1) << "the reversal goes back with the rest";
    EXPECT_EQ(linhas("select count(*) from CRECEBER where FK_VENDA=5"), 1);
}

// The current sale must still be 5: starting a next one would also count as a change.
TEST_F(CicloVenda, Cancel_AnsweredNoChangesNothing)
{
    produto(1, 10, "5.00");
    vendaCom(5, {});
    item(5, 1, 1, "1", "5.00");
    TFrmPDV &t = abre();
    dialogos->expectQuestion(false, "Deseja Cancelar Venda?");
    t.btnCancVendaClick();
    EXPECT_EQ(situacao(5), "X");
    EXPECT_EQ(t.vendaAtual(), 5);
}

TEST_F(CicloVenda, Cancel_WithAValidReceiptIsRefused_OtherReceiptsOnlyAddTheirNote)
{
    // With receipt state O the key decides: with a CHAVE the cancel is refused, without one it is
    // allowed and only the note is added. State C neither refuses nor adds a note.
    const struct {
        const char *situacao;
        const char *chave;
        bool recusado;
    } casos[] = {{"T", "35261212345678000199650010000001231000001234", true},
                 {"O", "35261212345678000199650010000001231000001234", true},
                 {"O", "", false},
                 {"C", "", false}};
    int codigo = 20;
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.situacao) + "/" + k.chave);
        // A refused case leaves its sale open and a successful cancel opens a new one. Both are
        // finished here, so that only this case's sale can be resumed.
        executa("update VENDAS_MASTER set SITUACAO='F' where SITUACAO='X'");
        vendaCom(codigo, {});
        executa("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA, CHAVE) values (:C, 123, :S, :V, 1, :K)",
                {{"C", codigo}, {"S", k.situacao}, {"V", codigo}, {"K", k.chave}});
        TFrmPDV &t = abre();
        ASSERT_EQ(t.vendaAtual(), codigo);
        // A refused cancel shows the error straight away, with no question before it.
        if (k.recusado) {
            dialogos->expectError("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:123");
            t.btnCancVendaClick();
            EXPECT_EQ(situacao(codigo), "X");
        } else {
            // For state C the note is empty, so the expected question ends in a bare line break.
            const QString nota = QString::fromLatin1(k.situacao) == "C"
                                     ? QString()
                                     : QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:123");
            dialogos->expectQuestion(true, "Deseja Cancelar Venda?\n" + nota);
            t.btnCancVendaClick();
            EXPECT_EQ(situacao(codigo), "C");
        }
        codigo += 10; // a cancel on the counter starts the next sale with the next code
    }
}

// The question comes first and the approval second: the yes is already given when the hook
// refuses, and the sale must still stay open.
TEST_F(CicloVenda, Cancel_NeedsTheSupervisorWhenTheCompanySaysSo)
{
    empresaFlag("EXCLUI_PDV", "S");
    vendaCom(5, {});
    TFrmPDV &t = abre();
    QStringList pedidos;
    t.pedeSupervisor = [&](const QString &acao) {
        pedidos << acao;
        return false;
    };
    dialogos->expectQuestion(true, "Deseja Cancelar Venda?");
    t.btnCancVendaClick();
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_EQ(situacao(5), "X") << "no approval, no cancel";
}

TEST_F(CicloVenda, DeleteItem_ReturnsStockAndZeroesTheDiscountUnlessFromAQuoteOrServiceOrder)
{
    produto(1, 10, "5.00");
    // The sale starts with a discount of 1.00. It falls to 0 with the deleted item, unless the
    // header names a quote or a service order, whose discount is kept.
    const struct {
        const char *nome;
        QVariantMap origem;
        const char *desconto;
    } casos[] = {{"plain sale", {}, "0"}, {"from a quote", {{"FKORCAMENTO", 3}}, "1"}, {"from a service order", {{"FK_OS", 4}}, "1"}};
    int codigo = 30;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // The previous case's sale stays open after its item is deleted, so it is finished to keep
        // it from being resumed here.
        executa("update VENDAS_MASTER set SITUACAO='F' where SITUACAO='X'");
        // The case table is const, so the discount goes into a copy of its columns.
        QVariantMap colunas = k.origem;
        colunas.insert("DESCONTO", "1.00");
        vendaCom(codigo, colunas);
        TFrmPDV &t = abre();
        digita("1");
        // The quantity is left at 1, so the stock goes from 10 to 9. Deleting the item brings it
        // back to 10, which lets the cases share one product.
        t.edtPrecoPExit();
        ASSERT_DOUBLE_EQ(qtdAtual(1), 9);
        dialogos->expectQuestion(true, "Deseja Excluir Item?");
        t.btnDelItemClick();
        EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", codigo}}), 0);
        EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
        EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", codigo}}), "0");
        EXPECT_EQ(texto("select DESCONTO from VENDAS_MASTER where CODIGO=:V", {{"V", codigo}}), k.desconto);
        ++codigo;
    }
}

// The lowest price allowed is the product's price for that quantity less 10 %: 10,00 gives 9,00
// below 5 units, and 8,00 gives 7,20 from 5 units on.
TEST_F(CicloVenda, PriceChange_ComparesWithTheWholesalePriceFromItsQuantityOn)
{
    // Retail 10,00, wholesale 8,00 from 5 units, at most 10 % off.
    produto(1, 100, "10.00", {{"QTD_ATACADO", 5}, {"PRECO_ATACADO", "8.00"}, {"DESCONTO", 10}});
    // valor is the expected line total, such as 4 x 9.00 = 36 or 6 x 7.20 = 43.2, and is empty
    // where the change is refused.
    const struct {
        const char *qtd;
        const char *preco;
        bool aceito;
        const char *valor;
    } casos[] = {
        {"4", "8.50", false, ""},     // retail: at least 9,00
        {"4", "9.00", true, "36"},    // a discount equal to the maximum passes
        {"5", "7.50", true, "37.5"},  // wholesale from 5 on: at least 7,20
        {"5", "7.00", false, ""},
        {"6", "7.20", true, "43.2"},
    };
    int codigo = 50;
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.qtd) + " x " + k.preco);
        executa("update VENDAS_MASTER set SITUACAO='F' where SITUACAO='X'");
        vendaCom(codigo, {});
        // The item is stored at 10.00 even for wholesale quantities. The limit must come from the
        // product and not from this price: 7.50 is 25 % below it and is still accepted for 5
        // units.
        item(codigo, 1, 1, k.qtd, "10.00");
        TFrmPDV &t = abre();
        // The price change works on the item loaded in the screen, so an empty item list would
        // make the checks below meaningless.
        ASSERT_FALSE(t.qryItem.isEmpty());
        const Currency novo = Currency::fromString(QString::fromLatin1(k.preco));
        if (k.aceito) {
            t.AlteraPrecoItem(novo);
            // Both sides are compared as Currency, so 7.5 and 7.50 count as equal.
            EXPECT_EQ(Currency::fromString(texto("select PRECO from VENDAS_DETALHE where FKVENDA=:V", {{"V", codigo}})), novo);
            EXPECT_EQ(texto("select VALOR_ITEM from VENDAS_DETALHE where FKVENDA=:V", {{"V", codigo}}), k.valor);
            EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", codigo}}), k.valor);
        } else {
            // A refusal arrives as an exception, and the stored price must still be the old one.
            EXPECT_THROW(t.AlteraPrecoItem(novo), base::Error);
            EXPECT_EQ(texto("select PRECO from VENDAS_DETALHE where FKVENDA=:V", {{"V", codigo}}), "10");
        }
        EXPECT_DOUBLE_EQ(qtdAtual(1), 100) << "a price change moves no stock";
        ++codigo;
    }
}

TEST_F(CicloVenda, PriceKey_AsksTheDialogAndStoresTheNewPrice)
{
    empresaFlag("DESCONTO_ITEM_PDV", "S");
    dados->eSupervisor = true;
    produto(1, 100, "10.00");
    vendaCom(5, {});
    item(5, 1, 1, "2", "10.00");
    TFrmPDV &t = abre();
    QString mostrado;
    // Stands in for the price dialog. It receives the current price as text with a decimal comma
    // and returns the new one, so the two units come to 2 x 9.50 = 19.
    t.pedePreco = [&](const QString &descricao, const QString &preco) {
        mostrado = descricao + " " + preco;
        return std::optional<Currency>(Currency::fromString("9.50"));
    };
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_D, Qt::ControlModifier, QString()));
    EXPECT_TRUE(mostrado.endsWith(" 10,00")) << mostrado.toStdString();
    EXPECT_EQ(texto("select VALOR_ITEM from VENDAS_DETALHE where FKVENDA=5"), "19");
}

// Replaces the closing window, so that what the screen does before and after it can be checked
// without the real closing.
class Fechamento : public VendaAbertaTest {
protected:
    // The closing double: records what it was handed, finishes the sale (as the closing does)
    // when told to, and reports it.
    TFrmPDV &abreCom(bool finaliza)
    {
        TFrmPDV &t = tela(0);
        t.fechamento = [this, finaliza](PassagemFechamento &p) {
            // Copied on entry, before vFinalizou is written, so it shows what the screen handed
            // over.
            recebido = p;
            telaDurante = dados->tela;
            // Only a cash register's closing marks the sale F. On an order terminal the double
            // leaves the state alone, so that any change there comes from the screen.
            if (finaliza && dados->TerminalCaixa)
                executa("update VENDAS_MASTER set SITUACAO='F', TIPO='V' where CODIGO=:V", {{"V", p.venda}});
            // The answer the screen acts on after the call: true moves on to the next sale, false
            // keeps this one.
            p.vFinalizou = finaliza;
        };
        return t;
    }
    // Stays at its defaults until the closing is opened, so a venda of 0 proves that the screen
    // refused before getting there.
    PassagemFechamento recebido;
    // dados->tela as it stood during the closing. The screen sets it back afterwards, so it could
    // not be read later.
    QString telaDurante;
};

// The double never touches VENDAS_FPG, so the payment that drops from 5 to 0 is the screen's
// doing. The one made by TEF must keep its 3.
TEST_F(Fechamento, Finished_NextSaleIsCreated_PaymentsNotFromTefStartAtZero)
{
    empresaFlag("TABELA_PRECO", "S");
    produto(1, 10, "5.00");
    vendaCom(5, {});
    item(5, 1, 1, "1", "5.00");
    executa("update VENDAS_MASTER set ID_CLIENTE=1 where CODIGO=5");
    executa("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, VALOR, FEZ_TEF) values (1, 5, 5, 'N')");
    executa("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, VALOR, FEZ_TEF) values (2, 5, 3, 'S')");
    TFrmPDV &t = abreCom(true);
    ASSERT_EQ(t.vendaAtual(), 5);
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_F7, Qt::NoModifier, QString()));
    EXPECT_EQ(recebido.venda, 5);
    EXPECT_EQ(recebido.vPessoa, "CONSUMIDOR FINAL") << "the customer's name is copied at hand-off";
    EXPECT_EQ(recebido.Tag, 2);
    EXPECT_TRUE(recebido.geralHabilitado);
    EXPECT_EQ(telaDurante, "FPG");
    EXPECT_EQ(dados->tela, "PDV");
    EXPECT_EQ(texto("select VALOR from VENDAS_FPG where CODIGO=1"), "0");
    EXPECT_EQ(texto("select VALOR from VENDAS_FPG where CODIGO=2"), "3");
    EXPECT_EQ(t.vendaAtual(), 6);
    EXPECT_EQ(situacao(6), "X");
}

// Of two open sales the screen takes 5 first. Once that is finished it goes back to 3 instead of
// creating a sale, so the count stays at 2.
TEST_F(Fechamento, Finished_AnotherOpenSaleOfTheRegisterIsResumedAsItIs)
{
    produto(1, 10, "5.00");
    vendaCom(3, {});
    vendaCom(5, {});
    item(5, 1, 1, "1", "5.00");
    TFrmPDV &t = abreCom(true);
    ASSERT_EQ(t.vendaAtual(), 5);
    t.btnFinalizaClick();
    EXPECT_EQ(t.vendaAtual(), 3);
    EXPECT_EQ(situacao(3), "X") << "only the closing finishes a sale";
    EXPECT_EQ(vendas(), 2);
}

// The closing was opened and left, so the screen must neither change the state of sale 5 nor start
// another.
TEST_F(Fechamento, NotFinished_TheSaleStays)
{
    produto(1, 10, "5.00");
    vendaCom(5, {});
    item(5, 1, 1, "1", "5.00");
    TFrmPDV &t = abreCom(false);
    t.btnFinalizaClick();
    EXPECT_EQ(t.vendaAtual(), 5);
    EXPECT_EQ(situacao(5), "X");
    EXPECT_EQ(vendas(), 1);
}

TEST_F(Fechamento, OrderTerminal_FinishedOrderIsSavedThenTheNextStarts)
{
    terminalFlag("EH_CAIXA", "N");
    dados->idCaixa = 1;
    dados->Lote = 7;
    produto(1, 10, "5.00");
    vendaCom(5, {{"TIPO", "P"}});
    item(5, 1, 1, "1", "5.00");
    TFrmPDV &t = abreCom(true);
    ASSERT_EQ(t.vendaAtual(), 5);
    t.btnFinalizaClick();
    EXPECT_FALSE(recebido.terminalCaixa);
    // The double made no update on this terminal, so the G was written by the screen after the
    // closing reported success.
    EXPECT_EQ(situacao(5), "G");
    EXPECT_EQ(t.vendaAtual(), 6);
}

// One sale goes through three attempts, with one obstacle removed before each new try.
// recebido.venda stays 0 until the last one reaches the closing.
TEST_F(Fechamento, Refusals_NoItems_NoDefaultCustomer_DeliveryWithoutCustomer_NFCeLocksTotals)
{
    produto(1, 10, "5.00");
    vendaCom(5, {});
    TFrmPDV &t = abreCom(true);
    dialogos->expectWarning("Digite os itens!");
    t.btnFinalizaClick();
    EXPECT_EQ(recebido.venda, 0);
    // Stored behind the open screen's back: the next attempt gets past the item check only if the
    // screen looks at the items again.
    item(5, 1, 1, "1", "5.00");
    executa("update VENDAS_PARAMETROS set CLIENTE_PADRAO=null");
    // dados keeps the settings in an open query, so it is closed and opened again for the changed
    // default customer to be seen.
    dados->qryConfig.close();
    dados->qryConfig.open();
    dialogos->expectWarning("Vá é em configurações e informe o código do cliente Consumidor Final!");
    t.btnFinalizaClick();
    EXPECT_EQ(recebido.venda, 0);
    executa("update VENDAS_PARAMETROS set CLIENTE_PADRAO=1");
    dados->qryConfig.close();
    dados->qryConfig.open();
    executa("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) values (1, 77, 'T', 5, 1)");
    // The receipt that would refuse a cancel does not stop the closing; it only hands it over with
    // geralHabilitado false.
    t.btnFinalizaClick();
    EXPECT_EQ(recebido.venda, 5);
    EXPECT_FALSE(recebido.geralHabilitado) << "an NFC-e locks the general panel and totals";
}

TEST_F(CicloVenda, SellerKey_StoresThePickedSeller_AdvancedSearchHandsTheCode)
{
    vendaCom(5, {});
    TFrmPDV &t = abre();
    // The sale was stored without a seller, so the hook is offered 0. Of the pair it returns, the
    // code goes to the sale and the name to the panel.
    t.escolheVendedor = [](int atual, const QString &) {
        EXPECT_EQ(atual, 0);
        return std::optional<std::pair<int, QString>>(std::make_pair(2, QStringLiteral("ANA")));
    };
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_F3, Qt::NoModifier, QString()));
    EXPECT_EQ(texto("select FK_VENDEDOR from VENDAS_MASTER where CODIGO=5"), "2");
    EXPECT_EQ(t.paineis[3], "Vendedor:ANA");
    // The search returns just a code. The screen writes it into the product entry and moves the
    // focus there, leaving the item to be completed by the operator.
    t.pesquisaAvancada = [] { return 123; };
    EXPECT_TRUE(t.FormKeyDown(Qt::Key_F4, Qt::NoModifier, QString()));
    EXPECT_EQ(t.pagina().produto, "123");
    EXPECT_EQ(t.foco, "EdtProdutoP");
}

TEST_F(CicloVenda, NewProductButton_OpensANewRowWithTheCountersDefaults)
{
    // These company values must be set before the button is pressed, as the new product copies
    // them. The names differ between the tables: CST_ICMS fills CSTICMS and ALIQ_ICMS fills
    // ALIQ_ICM.
    executa("update EMPRESA set CFOP='5102', CST_ICMS='00', ALIQ_ICMS=18, CSOSN='102' where CODIGO=1");
    // The highest existing code is 7, so the new product is expected to get 8.
    produto(7, 1, "1.00");
    vendaCom(5, {});
    TFrmPDV &t = abre();
    // The real product form is used, declared outside the hook so that its row can still be read
    // after the button's handler returns.
    registry::TFrmCadProduto cadastro(*dados);
    int aberturas = 0;
    t.cadastraProduto = [&] {
        ++aberturas;
        t.NovoProduto(cadastro);
    };
    t.btnCadProdutoClick();
    ASSERT_EQ(aberturas, 1);
    db::Query &p = cadastro.qryProdutos;
    // The row is still being inserted and has not been stored. The checks below read its fields
    // from the form, not from the database.
    ASSERT_EQ(p.state(), db::DatasetState::Insert);
    EXPECT_EQ(p.fieldByName("CODIGO").asInteger(), 8);
    const auto txt = [&p](const char *c) { return p.fieldByName(QString::fromLatin1(c)).asString(); };
    for (const char *c : {"ATIVO", "EFISCAL"})
        EXPECT_EQ(txt(c), "S") << c;
    for (const char *c : {"REMEDIO", "GRADE", "PAGA_COMISSAO", "PRECO_VARIAVEL", "SERVICO", "COMPOSICAO", "CONTROLA_ESTOQUE_GRADE",
                          "COMBUSTIVEL", "USA_TAB_PRECO", "RESTAUTANTE"})
        EXPECT_EQ(txt(c), "N") << c;
    EXPECT_EQ(p.fieldByName("QTD_MIN").asCurrency(), Currency(1));
    for (const char *c : {"PR_CUSTO", "PR_VENDA", "QTD_ATUAL", "QTD_ATACADO", "PRECO_ATACADO", "DESCONTO", "ESTOQUE_INICIAL", "MVA"})
        EXPECT_EQ(p.fieldByName(QString::fromLatin1(c)).asCurrency(), Currency()) << c;
    EXPECT_EQ(txt("NCM"), "00000000");
    EXPECT_EQ(txt("TIPO"), "00-MERCADORIA PARA REVENDA");
    EXPECT_EQ(txt("CFOP"), "5102");
    EXPECT_EQ(txt("CSTICMS"), "00");
    EXPECT_EQ(txt("CSOSN"), "102");
    EXPECT_EQ(p.fieldByName("ALIQ_ICM").asCurrency(), Currency(18));
    EXPECT_EQ(p.fieldByName("EMPRESA").asInteger(), 1);
    EXPECT_FALSE(cadastro.dataCadastroVisivel);
    EXPECT_EQ(t.vendaAtual(), 5) << "the sale stays as it was";
}

TEST_F(CicloVenda, ChangingPages_EmptiesTheTablesEntry)
{
    terminalFlag("PDV", "S");
    terminalFlag("RESTAURANTE", "S");
    terminalFlag("DELIVERY", "S");
    dados->FTIpoPDV = "RESTAURANTE";
    TFrmPDV &t = tela(0);
    // The screen starts on the restaurant page, so visiting that page last makes each step a real
    // change of page.
    for (const Pagina p : {Pagina::Delivery, Pagina::PDV, Pagina::Restaurante}) {
        SCOPED_TRACE(int(p));
        // Both the table's entry and the target page's entry are filled first. When the target is
        // the restaurant page they are the same field, where 456 replaces 123 and must be emptied
        // all the same.
        t.paginas[size_t(Pagina::Restaurante)].produto = "123";
        t.paginas[size_t(p)].produto = "456";
        t.mudaPagina(p);
        EXPECT_TRUE(t.paginas[size_t(Pagina::Restaurante)].produto.isEmpty());
        EXPECT_TRUE(t.pagina().produto.isEmpty());
        EXPECT_EQ(dados->FTIpoPDV, p == Pagina::PDV ? "PDV" : p == Pagina::Delivery ? "DELIVERY" : "RESTAURANTE");
    }
}

} // namespace
} // namespace saletest
