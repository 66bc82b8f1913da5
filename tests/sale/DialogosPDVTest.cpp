// The sale screen's small dialogs on their logic: removing items by barcode, the price entry's
// two ways out, the NFC-e reprint list by dates and its choice by the row's own key, the import
// menu's keys, and F5's open-register check.
#include "support/venda/VendaAbertaFixture.h"

#include "sale/DialogosPDV.h"

using namespace sale;

namespace saletest {
namespace {

// Works on sale 1 with two products. The barcode of product 2 is stored in lower case on purpose,
// for the test of the exact comparison.
class Dialogos : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        venda();
        produto(1, 10, "4.00", {{"CODBARRA", "7891000000011"}, {"DESCRICAO", "CAFE 500G"}});
        produto(2, 10, "3.00", {{"CODBARRA", "abc123"}, {"DESCRICAO", "CHA"}});
    }
    int itens() { return linhas("select count(*) from VENDAS_DETALHE where FKVENDA=1"); }
};

TEST_F(Dialogos, RemoveByBarcodeTakesTheFirstMatchEachTimeAndGivesTheStockBack)
{
    tela();
    digita("7891000000011");
    pdv->edtPrecoPExit();
    // The quantity is set before and after the barcode is typed, so the second row takes 2
    // whatever the product search puts into the field.
    pdv->pagina().qtd = "2";
    digita("7891000000011");
    pdv->pagina().qtd = "2";
    pdv->edtPrecoPExit();
    ASSERT_EQ(itens(), 2);
    // Two rows of the same product, with quantities 1 and 2, leave 10 - 1 - 2 = 7 in stock.
    EXPECT_NEAR(qtdAtual(1), 7, 1e-9);
    TFrmRemoveProduto remove(*pdv);
    remove.edtCodBarra = "7891000000011";
    remove.RemoveItem();
    EXPECT_EQ(remove.edtCodBarra, "");
    // The remaining row keeps its number 2; the items are not renumbered.
    EXPECT_EQ(linhas("select ITEM from VENDAS_DETALHE where FKVENDA=1"), 2) << "the first row went";
    // The first row gives back its quantity of 1, so 7 becomes 8. The second removal gives back 2
    // and restores 10.
    EXPECT_NEAR(qtdAtual(1), 8, 1e-9);
    remove.edtCodBarra = "7891000000011";
    remove.RemoveItem();
    EXPECT_EQ(itens(), 0);
    EXPECT_NEAR(qtdAtual(1), 10, 1e-9);
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=1"), "0");
}

TEST_F(Dialogos, ABarcodeNotInTheSaleChangesNothing)
{
    // The row is written directly with its lower-case barcode, before the screen opens the sale.
    item(1, 1, 2, "1", "3.00", {{"COD_BARRA", "abc123"}});
    tela();
    TFrmRemoveProduto remove(*pdv);
    // One code that is not there at all, one that matches until it is put in upper case, and one
    // that merely begins like the stored barcode.
    for (const char *codigo : {"789", "abc123", "ABC1234"}) {
        SCOPED_TRACE(codigo);
        // Typed letters become upper case and the comparison is exact: a barcode stored in
        // lower case is never found.
        remove.edtCodBarra = codigo;
        dialogos->expectWarning(" Produto não encontrado ");
        remove.RemoveItem();
        EXPECT_EQ(remove.edtCodBarra, "");
        EXPECT_EQ(itens(), 1);
    }
}

TEST_F(Dialogos, F11OnASaleWithoutItemsSaysSoAndOpensNothing)
{
    tela();
    int aberto = 0;
    pdv->removeProduto = [&] { ++aberto; };
    dialogos->expect(Kind::Information, {}, "Não exite item para remover.");
    pdv->btnRemoveProdutoClick();
    EXPECT_EQ(dialogos->shown().last().caption, "Informação");
    EXPECT_EQ(aberto, 0);
    // The row goes into the database behind the screen's back. Opening the sale again makes the
    // screen see it, and then the same command opens the dialog.
    item(1, 1, 1, "1", "4.00");
    pdv->abreVenda(1);
    pdv->btnRemoveProdutoClick();
    EXPECT_EQ(aberto, 1);
}

TEST_F(Dialogos, PriceEntryAppliesOnlyWhenConcluded)
{
    // The discount on an item is allowed by the company and the user is a supervisor, so the price
    // command can reach the entry dialog.
    empresaFlag("DESCONTO_ITEM_PDV", "S");
    dados->eSupervisor = true;
    tela();
    digita("1");
    pdv->edtPrecoPExit();
    ASSERT_EQ(itens(), 1);
    const struct {
        bool concluir;
        const char *digitado;
        // The cases build on each other, starting from 4.00: leaving keeps 4, concluding stores
        // 3.5, and concluding with a text that is no number keeps the 3.5 of the case before.
        const char *preco;
    } casos[] = {{false, "3,50", "4"}, {true, "3,50", "3.5"}, {true, "abc", "3.5"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // Stands in for showing the dialog: it runs the real dialog logic without a window and
        // returns its result, from which the screen takes the price or the absence of a change.
        pdv->pedePreco = [&](const QString &produto, const QString &preco) {
            Tfrmdesconhecido dialogo(produto, preco);
            EXPECT_EQ(dialogo.lblProduto, "CAFE 500G");
            dialogo.edtPreco = QString::fromLatin1(caso.digitado);
            if (caso.concluir)
                dialogo.Concluir();
            else
                dialogo.Sair(); // Esc: no change
            return dialogo.resultado();
        };
        // Enabled before each pass, so the command does not depend on the state the previous pass
        // left.
        pdv->habilitado["mnDescontoItem"] = true;
        pdv->btnDescontoClick();
        EXPECT_EQ(texto("select PRECO from VENDAS_DETALHE where FKVENDA=1"), caso.preco);
    }
}

class Reimprimir : public Dialogos {
protected:
    // The date is read as dd/MM/yyyy, the form in which the dialog holds its own dates. The three
    // taxes are the same for each receipt, so the tests tell receipts apart by number, series,
    // status and XML.
    void nota(int codigo, int numero, const char *serie, const char *situacao, const QString &data, const char *xml)
    {
        executa("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, DATA_EMISSAO, FKEMPRESA, FK_VENDA, XML, TRIB_FED, "
                "TRIB_MUN, TRIB_EST, TOTAL, ID_CLIENTE) values (:C, :N, :S, :SI, :D, 1, 1, :X, 1.10, 0.20, 3.30, 12.5, 5)",
                {{"C", codigo}, {"N", numero}, {"S", serie}, {"SI", situacao}, {"D", QDate::fromString(data, "dd/MM/yyyy")}, {"X", xml}});
    }
};

TEST_F(Reimprimir, TheListByDatesPrintsTheChosenReceiptByItsOwnKey)
{
    cliente(5, "MARIA DA SILVA", "11999990000");
    nota(1, 10, "1", "T", "02/12/2026", "<nfe serie1/>");
    nota(2, 10, "2", "O", "03/12/2026", "<nfe serie2/>");
    // Inside the period but with status C, so it must stay out of the list. The next receipt has a
    // valid status and lies outside the period.
    nota(3, 11, "1", "C", "03/12/2026", "<cancelada/>");
    nota(4, 12, "1", "T", "10/12/2026", "<fora do periodo/>");
    TfrmReimprimir r(*dados);
    QStringList impressos;
    // Records everything the print command hands over as one line, so that a value taken from the
    // wrong row or column would show.
    r.imprime = [&](const QString &xml, const QString &situacao, const QString &tipo, Currency f, Currency m, Currency e) {
        impressos << QStringList{xml, situacao, tipo, f.toString(), m.toString(), e.toString()}.join('|');
    };
    r.FormShow();
    EXPECT_EQ(r.edtDataInicial, QDate::currentDate().toString("dd/MM/yyyy"));
    // The period is typed after FormShow, because FormShow fills in today's date.
    r.edtDataInicial = "01/12/2026";
    // The last day belongs to the period: receipt 2 is dated 03/12 and is listed.
    r.edtDataFinal = "03/12/2026";
    r.Pesquisar();
    ASSERT_EQ(r.qryNFCe.recordCount(), 2) << "transmitted and contingency receipts of the period";
    EXPECT_EQ(r.qryNFCe.fieldByName("RAZAO").asString(), "MARIA DA SILVA");
    // Both rows carry number 10 (series 1 and 2): the one chosen is the one printed.
    for (int chosen : {2, 1}) {
        ASSERT_TRUE(r.qryNFCe.locate("CODIGO", chosen));
        r.Imprimir();
    }
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_EQ(impressos[1], "<nfe serie1/>|T|NFCe|1.1|0.2|3.3");
    // Receipt 2 was chosen first, so series 2 is the first entry.
    EXPECT_EQ(impressos[0], "<nfe serie2/>|O|NFCe|1.1|0.2|3.3");
}

TEST_F(Reimprimir, NumberZeroEmptyListAndBadDates)
{
    // Dated today, so the period set by FormShow finds it without typing any date.
    nota(1, 0, "1", "T", QDate::currentDate().toString("dd/MM/yyyy"), "<x/>");
    TfrmReimprimir r(*dados);
    int impressos = 0;
    r.imprime = [&](const QString &, const QString &, const QString &, Currency, Currency, Currency) { ++impressos; };
    r.Imprimir(); // no list yet: nothing
    r.FormShow();
    r.Pesquisar();
    ASSERT_EQ(r.qryNFCe.recordCount(), 1);
    // Caught by hand rather than with EXPECT_THROW, so the message can be checked too. ADD_FAILURE
    // covers the case in which nothing is thrown.
    try {
        r.Imprimir();
        ADD_FAILURE() << "number 0 printed";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "Informe o número da NFC-e");
    }
    // A day that does not exist is refused with an error and not moved to a neighbouring date.
    r.edtDataInicial = "31/02/2026";
    EXPECT_THROW(r.Pesquisar(), base::Error);
    r.edtDataInicial = "01/01/2020";
    r.edtDataFinal = "02/01/2020";
    r.Pesquisar();
    r.Imprimir(); // an empty list: F3 does nothing
    EXPECT_EQ(impressos, 0);
}

TEST_F(Dialogos, ImportMenuKeysChooseTheirPages)
{
    EXPECT_EQ(TfrmImportarPDV::paginaDaTecla(Qt::Key_F2), 0);
    EXPECT_EQ(TfrmImportarPDV::paginaDaTecla(Qt::Key_F3), 1);
    EXPECT_EQ(TfrmImportarPDV::paginaDaTecla(Qt::Key_F4), 2);
    // The page numbers do not simply follow the keys: F5 gives 4 and not 3. A key without a page
    // gives -1.
    EXPECT_EQ(TfrmImportarPDV::paginaDaTecla(Qt::Key_F5), 4);
    EXPECT_EQ(TfrmImportarPDV::paginaDaTecla(Qt::Key_F6), -1);
}

TEST_F(Dialogos, F5OpensTheMenuOnlyWithAnOpenRegister)
{
    tela();
    int menus = 0;
    pdv->menuImportacao = [&] { ++menus; };
    pdv->FormKeyDown(Qt::Key_F5, Qt::NoModifier, "EdtProdutoP");
    EXPECT_EQ(menus, 1) << "the register is open";

    // The register is closed in the database while the screen stays open, so the command has to
    // look at the current state each time it runs.
    executa("update CONTAS set SITUACAO='F' where CODIGO=1");
    // Declined, and then an opening that is left: no menu.
    dialogos->expect(Kind::Confirmacao, false, "Deseja abrir o caixa agora?");
    pdv->btnImportarClick();
    EXPECT_EQ(dialogos->shown().last().caption, "O caixa precisa estar aberto para realizar esta operação");
    int aberturas = 0;
    // The question is accepted but this opening changes nothing. The menu stays closed, so
    // agreeing to open is not taken as proof that the register is open.
    pdv->abreCaixa = [&] { ++aberturas; };
    dialogos->expect(Kind::Confirmacao, true, "Deseja abrir o caixa agora?");
    pdv->btnImportarClick();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(menus, 1);
    // An opening that opens the register goes on to the menu.
    pdv->abreCaixa = [&] {
        // A real opening leaves two traces, the account's status in the database and the
        // register's key in the data module, and the callback sets both.
        executa("update CONTAS set SITUACAO='A' where CODIGO=1");
        dados->idCaixa = 1;
    };
    dialogos->expect(Kind::Confirmacao, true, "Deseja abrir o caixa agora?");
    pdv->btnImportarClick();
    EXPECT_EQ(menus, 2);
}

} // namespace
} // namespace saletest
