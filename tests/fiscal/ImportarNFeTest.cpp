// The item import into an NF-e: each source's header fields, its items replacing the note's,
// the purchase return's codes and reference, the NFC-e's reference kept once, the marks that keep
// a source from being invoiced twice, and an import that fails leaving the note as it was.
#include "CadNFeFixture.h"

#include "fiscal/ImportarNFe.h"
#include "fiscal/ListaImport.h"
#include "fiscal/ListaPedidoImpNFe.h"

#include "fiscal/ui/CadNFeForm.h"
#include "fiscal/ui/ImportarNFeForm.h"

#include "support/Cadastros.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/base/Clock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace cadnfetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Imports documents into one open NF-e and reads the note back from its own item list and from the
// database. The fixture saves a note for client 7 with five items of product 31, so anything an
// import fails to replace shows up at once. A test inserts a source, puts its number in edtNumero
// or ticks it in a list through a hook, and calls the method for that kind of source. A successful
// import rewrites header and items together, while a failure must leave both alone. The window
// tests drive the same objects through their forms, so tela and the forms depend on nota staying
// alive.
class ImportarNFe : public CadNFe {
protected:
    void SetUp() override
    {
        CadNFe::SetUp();
        // Fixed before the note is made, so whatever it takes from the clock is the same on every
        // run. The sources are dated earlier in the same month.
        relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        testsupport::makeVendedor(dados->Conexao, {.codigo = 3});
        testsupport::makeVendedor(dados->Conexao, {.codigo = 4});
        // Differs from the note's own client 7, so a changed header can be told from an untouched
        // one.
        testsupport::makePessoa(dados->Conexao, {.codigo = 8, .razao = u"CLIENTE DOIS"_s, .outras = {{u"UF"_s, u"SP"_s}}});
        // One supplier in the company's state and one outside it: the purchase return chooses its
        // codes by this. Neither is registered as a client.
        for (const auto &[codigo, uf] : {std::pair{50, u"SP"_s}, std::pair{51, u"MG"_s}})
            testsupport::makePessoa(dados->Conexao, {.codigo = codigo, .cli = u"N"_s, .forn = u"S"_s, .outras = {{u"UF"_s, uf}}});
        nota = std::make_unique<fiscal::TfrmCadNFe>(novaNota());
        // The header is saved before the items, which need a note to belong to.
        ASSERT_TRUE(nota->GravaCabecalho());
        for (int i = 0; i < 5; ++i) {
            // Five equal items: more than any source here brings, so rows left over from a shorter
            // import would be seen.
            fiscal::ItemNFe item = nota->NovoItem(31, 1);
            nota->GravaItem(item);
        }
        tela = std::make_unique<fiscal::TfrmImportarNFe>(*dados, *nota);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the screen refers to the note, and the clock
        // stays fixed until the base class is done.
        tela.reset();
        nota.reset();
        CadNFe::TearDown();
        relogio.reset();
    }
    // The note's items as "ITEM:product:quantity:price".
    QStringList itens()
    {
        QStringList l;
        for (const fiscal::ItemNFe &i : nota->Itens())
            l << u"%1:%2:%3:%4"_s.arg(i.ITEM).arg(i.ID_PRODUTO).arg(i.QTD.toString(), i.PRECO.toString());
        return l;
    }
    // Takes an SQL expression, not just a name, so one call can compare several columns joined by
    // '|'. A NULL makes the whole joined text NULL in SQL, so a column that may be empty needs
    // coalesce.
    QString coluna(const QString &expr)
    {
        return valor(u"select cast(%1 as varchar(60)) from NFE_MASTER where CODIGO = :C"_s.arg(expr), {{u"C"_s, nota->codigoNota}}).toString();
    }
    QStringList colunaItens(const QString &expr)
    {
        QStringList l;
        db::Query q(dados->Conexao);
        // The order by ITEM lets the result be compared position by position.
        q.setSql(u"select cast(%1 as varchar(60)) from NFE_DETALHE where FKNFE = :C order by ITEM"_s.arg(expr));
        q.paramByName(u"C"_s).setValue(nota->codigoNota);
        q.open();
        for (; !q.eof(); q.next())
            l << q.field(0).asString();
        return l;
    }
    // A closed sale in which each item has quantity 2 and price 7.5. An item's second value is its
    // situation, where "C" marks it cancelled.
    void venda(int codigo, int vendedor, int cliente, const QString &desconto, const QList<std::pair<int, QString>> &itens)
    {
        testsupport::makeVenda(dados->Conexao, {.codigo = codigo, .emissao = QDate(2026, 12, 10), .cliente = cliente, .vendedor = vendedor,
                                                .situacao = u"F"_s, .outras = {{u"DESCONTO"_s, desconto}}});
        int n = 0;
        for (const auto &[produto, situacao] : itens)
            testsupport::makeItemVenda(dados->Conexao, {.venda = codigo, .item = ++n, .produto = produto, .qtd = u"2"_s, .preco = u"7.5"_s,
                                                        .outras = {{u"SITUACAO"_s, situacao.isEmpty() ? QVariant() : QVariant(situacao)}}});
    }
    // A closed return of a purchase of `fornecedor` (item CFOPs as given) returning 2 of each.
    void devolucao(int fornecedor, const QStringList &cfops)
    {
        // The purchase carries the access key that the return note has to refer to.
        executa(u"insert into COMPRA (ID, EMPRESA, DTENTRADA, DTEMISSAO, FORNECEDOR, STATUS, CHAVE) values (70, 1, '2026-12-01', "
                "'2026-12-01', :F, 'F', '35261211222333000181550010000001701000000171')"_s,
                {{u"F"_s, fornecedor}});
        executa(u"insert into DEVOLUCA_COMPRA_M (CODIGO, DATA, FK_FORNECEDOR, NUMERO_COMPRA, FK_EMPRESA, SITUACAO) values (5, '2026-12-12', :F, "
                "70, 1, 'F')"_s,
                {{u"F"_s, fornecedor}});
        int n = 0;
        for (const QString &cfop : cfops) {
            // One counter links everything: the first CFOP gives item 1 with product 30 and code
            // FORN-1, the second gives item 2 with product 31 and FORN-2.
            ++n;
            executa(u"insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, CFOP, BASE_ICMS, ALIQ_ICMS, VL_ICMS, "
                    "FK_PRODUTO_FORN) values (:I, 70, 1, :I, :P, 10, :C, 20, 12, 2.4, :R)"_s,
                    {{u"I"_s, n}, {u"P"_s, 29 + n}, {u"C"_s, cfop}, {u"R"_s, u"FORN-%1"_s.arg(n)}});
            // Bought 10 and returned 2, so a note that took the purchase's quantity would show 10.
            executa(u"insert into DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_COMPRADA, QTD_DEVOLVIDA, PRECO, TOTAL, "
                    "FK_COMPRA_ITEM) values (:I, 5, :P, 10, 2, 10, 20, :I)"_s,
                    {{u"I"_s, n}, {u"P"_s, 29 + n}});
        }
    }

    // Members are destroyed in reverse order, so this order also suits the case in which TearDown
    // has not released them.
    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<fiscal::TfrmCadNFe> nota;
    std::unique_ptr<fiscal::TfrmImportarNFe> tela;
};

TEST_F(ImportarNFe, AQuoteReplacesTheFiveItemsNumberedFromOneAndIsMarkedImported)
{
    // Situation F makes the quote available for import; the seller and client are the values
    // expected in the header later.
    executa(u"insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, SITUACAO) values (9, '2026-12-11', 3, 8, 'F')"_s);
    executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (1, 9, 1, 30, 2, 19.9)"_s);
    executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (2, 9, 2, 32, 1, 15)"_s);
    tela->edtNumero = u"9"_s;
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    tela->Orcamento();
    EXPECT_TRUE(tela->fechar);
    EXPECT_EQ(itens(), QStringList({u"1:30:2:19.9"_s, u"2:32:1:15"_s}));
    // Both come from the quote and replace the note's own client.
    EXPECT_EQ(coluna(u"ID_CLIENTE || '|' || FK_VENDEDOR"_s), u"8|3"_s);
    EXPECT_EQ(colunaItens(u"EVENDA"_s), QStringList({u"S"_s, u"S"_s}));
    EXPECT_EQ(estoquePorIsql(30), u"10.000"_s) << "the items came from a document: no stock moves";
    // Moves from F to I, which is what takes the quote out of reach of a second import.
    EXPECT_EQ(valor(u"select SITUACAO from ORCAMENTO where CODIGO = 9"_s).toString(), u"I"_s);
    // A new screen, as the first has already asked to close. The quote still exists, but being
    // marked it is reported as not found.
    fiscal::TfrmImportarNFe outra(*dados, *nota);
    outra.edtNumero = u"9"_s;
    dialogos->expectInformation(u"Orçamento não encontrado!"_s);
    outra.Orcamento();
}

TEST_F(ImportarNFe, ASaleByNumberLeavesItsCancelledItemOut)
{
    venda(20, 3, 8, u"1.5"_s, {{30, QString()}, {31, u"C"_s}, {32, QString()}});
    tela->edtNumero = u"20"_s;
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    tela->Venda();
    // Product 32 was item 3 of the sale and becomes item 2 of the note: the numbers are given
    // afresh and not copied.
    EXPECT_EQ(itens(), QStringList({u"1:30:2:7.5"_s, u"2:32:2:7.5"_s}));
    EXPECT_EQ(coluna(u"DESCONTO"_s), u"1.50"_s);
    // No sale has this number. One message covers both a missing sale and one that is not closed.
    tela->edtNumero = u"21"_s;
    dialogos->expectInformation(u"Venda não está Fechada ou não existe!"_s);
    tela->Venda();
}

TEST_F(ImportarNFe, ThreeTickedSalesSumTheirDiscountsUnderTheFirstOnesSellerAndClient)
{
    venda(20, 3, 8, u"1.00"_s, {{30, QString()}});
    venda(21, 4, 7, u"2.50"_s, {{31, QString()}, {32, u"C"_s}});
    venda(22, 4, 7, u"0"_s, {{32, QString()}});
    venda(23, 4, 7, u"9"_s, {{32, QString()}});
    // No number is typed, so Venda goes to the list. The hook plays the user in its place, and
    // returning true accepts the choice.
    tela->mostraListaPedidos = [](fiscal::TfrmListaPedidoImpNFe &p) {
        p.TitleClick(0);
        EXPECT_EQ(p.qryVendas.recordCount(), 4);
        p.qryVendas.first();
        p.MostraDetalhe();
        // One row whichever sale comes first: each has a single valid item, sale 21 because its
        // second is cancelled.
        EXPECT_EQ(p.qryItens.recordCount(), 1);
        // Sale 23 is left unticked with a discount of 9, which would raise the sum from 3.50 to
        // 12.50 if it slipped in.
        for (int v : {20, 21, 22})
            p.Marca(v);
        return true;
    };
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    tela->Venda();
    EXPECT_EQ(coluna(u"DESCONTO"_s), u"3.50"_s);
    // Sale 20 decides the header, although the other two agree on seller 4 and client 7.
    EXPECT_EQ(coluna(u"ID_CLIENTE || '|' || FK_VENDEDOR"_s), u"8|3"_s);
    // The numbering runs on across the sales, and the cancelled item of sale 21 takes no number.
    EXPECT_EQ(itens(), QStringList({u"1:30:2:7.5"_s, u"2:31:2:7.5"_s, u"3:32:2:7.5"_s}));

    // Accepting the list with nothing ticked is answered with a message.
    tela->mostraListaPedidos = [](fiscal::TfrmListaPedidoImpNFe &p) {
        p.Filtrar();
        return true;
    };
    dialogos->expectInformation(u"Nenhuma Venda Selecionada!"_s);
    tela->Venda();
}

TEST_F(ImportarNFe, APurchaseReturnInTheStateTakesTheReturnCodesAndThePurchasesKey)
{
    // Set before the import because the items get a CSOSN under this regime; the next test keeps
    // CRT 3 and expects none.
    executa(u"update EMPRESA set CRT = 1 where CODIGO = 1"_s);
    devolucao(50, {u"1403"_s, u"1102"_s});
    tela->edtNumero = u"5"_s;
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    tela->DevCompra();
    // The supplier, 50, becomes the note's party. The CFOP in the header is 5202, that of the
    // second item, and not the first one's 5411.
    EXPECT_EQ(coluna(u"CFOP || '|' || FINALIDADE || '|' || MOVIMENTO || '|' || INDPAG || '|' || TPPAG || '|' || ID_CLIENTE"_s),
              u"5202|3|S|3|15|50"_s);
    // Purchase code 1403 turns into 5411 with CSOSN 500, and 1102 into 5202 with 900. The quantity
    // is the 2 returned.
    EXPECT_EQ(colunaItens(u"CFOP || '|' || coalesce(CSOSN, '') || '|' || QTD || '|' || BASE_ICMS || '|' || ALIQ_ICMS"_s),
              QStringList({u"5411|500|2.000|20.00|12.00"_s, u"5202|900|2.000|20.00|12.00"_s}));
    // The supplier knows the goods by its own code, so that code travels in the item's extra
    // description.
    EXPECT_EQ(colunaItens(u"DESCRICAO_COMPLEMENTAR"_s), QStringList({u"COD FORNECEDOR : FORN-1"_s, u"COD FORNECEDOR : FORN-2"_s}));
    EXPECT_EQ(nota->Referencias(), QStringList({u"35261211222333000181550010000001701000000171"_s}));
}

TEST_F(ImportarNFe, APurchaseReturnToAnotherStateTakesTheInterstateCodes)
{
    // Supplier 51 is in MG, so the outgoing codes start with 6: 2403 becomes 6411 and 2102 becomes
    // 6202.
    devolucao(51, {u"2403"_s, u"2102"_s});
    tela->edtNumero = u"5"_s;
    dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
    tela->DevCompra();
    EXPECT_EQ(coluna(u"CFOP"_s), u"6202"_s);
    EXPECT_EQ(colunaItens(u"CFOP || '|' || coalesce(CSOSN, '')"_s), QStringList({u"6411|"_s, u"6202|"_s})) << "CRT 3 carries no CSOSN";
}

TEST_F(ImportarNFe, TheNFCeSeriesMustBeDigitsAndItsKeyIsReferencedOnce)
{
    // Transmitted, with a key and without a client: the missing client matters for the last check.
    executa(u"insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA, CHAVE, FK_VENDEDOR, DESCONTO) values "
            "(1, 44, '1', 'T', 1, '35261211222333000181650010000000441000000441', 3, 0)"_s);
    executa(u"insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA) values (2, 45, '1', 'O', 1)"_s);
    executa(u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO) values (1, 1, 1, 32, 3, 12)"_s);
    tela->edtNumero = u"44"_s;
    // The series is asked for after the number. Number 44 exists under series 1, so it is the
    // letter that causes the refusal.
    dialogos->expect(Kind::Input, u"1A"_s);
    dialogos->expectInformation(u"Serie invalida, digite uma Serie valida."_s);
    tela->NFCe();
    tela->edtNumero = u"45"_s;
    // Here the series is right and the note exists, but it has not been transmitted.
    dialogos->expect(Kind::Input, u"1"_s);
    dialogos->expectInformation(u"NFCe não está Transmitida ou não existe!"_s);
    tela->NFCe();
    // The same NFC-e may be brought in again, unlike a quote. The second round replaces the items
    // once more and must not add its key a second time.
    for (int vez = 0; vez < 2; ++vez) {
        tela->edtNumero = u"44"_s;
        dialogos->expect(Kind::Input, u"1"_s);
        dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
        tela->NFCe();
    }
    EXPECT_EQ(nota->Referencias(), QStringList({u"35261211222333000181650010000000441000000441"_s}));
    EXPECT_EQ(itens(), QStringList({u"1:32:3:12"_s}));
    // With no client in the source the note keeps its client 7, and 6929 is chosen because that
    // client is in another state.
    EXPECT_EQ(coluna(u"CFOP || '|' || FINALIDADE || '|' || ID_CLIENTE"_s), u"6929|1|7"_s) << "the NFC-e has no client: another state's";
}

TEST_F(ImportarNFe, ServiceOrdersTickedInTheListAreImportedAndLeaveIt)
{
    for (int os : {1, 2}) {
        executa(u"insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, SITUACAO, FK_ATENDENDE, FK_CLIENTE, NOME, TOTAL_GERAL) values "
                "(:C, '2026-12-08', '08:00', 'F', 4, 8, 'CLIENTE DOIS', 30)"_s,
                {{u"C"_s, os}});
        // The same number serves as the item's own code and as the link to its order.
        executa(u"insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) values (:C, :C, 30, 1, 30)"_s, {{u"C"_s, os}});
    }
    // Counts the hook's runs; without it the checks inside could be skipped and the test would
    // still pass.
    int vistas = 0;
    tela->mostraListaImport = [&](fiscal::TfrmListaImport &l) {
        l.Carrega();
        EXPECT_EQ(l.qryLista.recordCount(), 2);
        // Importing with nothing ticked gives a message and leaves the list usable for the ticks
        // that follow.
        dialogos->expectInformation(u"Nenhuma O.S. selecionada."_s);
        l.Importar();
        l.Marca(2);
        l.Marca(1);
        dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
        l.Importar();
        ++vistas;
    };
    tela->OS();
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(tela->fechar);
    // The orders are alike, so two equal items show that both came in and neither was merged or
    // lost.
    EXPECT_EQ(itens(), QStringList({u"1:30:1:30"_s, u"2:30:1:30"_s}));
    EXPECT_EQ(coluna(u"FK_VENDEDOR"_s), u"4"_s);
    // A fresh list over the same data: the imported orders are no longer offered, which keeps them
    // from being invoiced twice.
    fiscal::TfrmListaImport depois(*dados, *tela, 6);
    dialogos->expectInformation(u"Nenhuma O. S. encontrada!"_s);
    depois.Carrega();
}

TEST_F(ImportarNFe, AnImportThatFailsHalfWayLeavesTheNoteAsItWas)
{
    executa(u"insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, SITUACAO) values (9, '2026-12-11', 3, 8, 'F')"_s);
    executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (1, 9, 1, 30, 2, 19.9)"_s);
    // The first item is valid and this one has no quantity, so the failure comes when the import
    // is already under way.
    executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (2, 9, 2, 30, 0, 19.9)"_s);
    // Taken from the note itself, so the comparison covers number, product, quantity and price of
    // all five items.
    const QStringList antes = itens();
    tela->edtNumero = u"9"_s;
    EXPECT_THROW(tela->Orcamento(), base::Error) << "an item of no quantity is refused by the item rule";
    EXPECT_FALSE(tela->fechar);
    EXPECT_EQ(itens(), antes);
    // Client 8 here would mean the header had been changed and not restored.
    EXPECT_EQ(coluna(u"ID_CLIENTE"_s), u"7"_s);
    // Still F, so the quote can be imported once it has been corrected.
    EXPECT_EQ(valor(u"select SITUACAO from ORCAMENTO where CODIGO = 9"_s).toString(), u"F"_s);
}

TEST_F(ImportarNFe, Window_F6OpensTheImportOnTheOpenNoteAndTheNoteShowsWhatItBrought)
{
    executa(u"insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, SITUACAO) values (9, '2026-12-11', 3, 8, 'F')"_s);
    executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (1, 9, 1, 30, 2, 19.9)"_s);
    fiscalui::CadNFeForm f(*dados, *nota);
    f.show();
    // Lets the form handle its pending events before the button's state is read.
    QApplication::processEvents();
    ASSERT_TRUE(f.btnImportar->isEnabled()) << "an open note offers the import";
    bool visto = false;
    // Registered before the click, because the click opens a modal window and does not return
    // until that window closes.
    testsupport::quandoModal<fiscalui::ImportarNFeForm>([&](fiscalui::ImportarNFeForm *w) {
        EXPECT_EQ(w->windowTitle(), u"Importar"_s);
        EXPECT_EQ(w->botoes[0]->text(), u" F2 | Orçamento  "_s);
        testsupport::screenshot(w, u"fiscal-importar-nfe"_s);
        w->edtNumero->setText(u"9"_s);
        dialogos->expectInformation(u"Importação realizada com sucesso!"_s);
        // The key is sent to the number field, where a user would press it after typing, and must
        // still start the quote import.
        QTest::keyClick(w->edtNumero, Qt::Key_F2);
        visto = true;
    });
    f.btnImportar->click();
    // Proves that the modal window did open and that the checks inside it ran.
    EXPECT_TRUE(visto);
    EXPECT_EQ(itens(), QStringList({u"1:30:2:19.9"_s}));
    // The note's form refreshes by itself after the import: 2 times 19.9 is 39.80, shown with a
    // decimal comma.
    EXPECT_EQ(f.lblTotal->text(), u"Total da Nota: 39,80"_s);
}

TEST_F(ImportarNFe, Window_TheListsAsAUserSeesThem)
{
    venda(20, 3, 8, u"1.00"_s, {{30, QString()}, {31, u"C"_s}});
    fiscal::TfrmListaPedidoImpNFe p(*dados);
    fiscalui::ListaPedidoImpNFeForm janela(p);
    // Goes through the form's own handler call, so the list is loaded the way a user's action
    // would load it.
    janela.executaHandler([&] { p.TitleClick(0); });
    janela.show();
    ASSERT_EQ(p.qryVendas.recordCount(), 1);
    p.Marca(20);
    // The query was open when the sale was ticked, so it has to be read again for the mark to
    // appear.
    p.qryVendas.refresh();
    EXPECT_EQ(p.qryVendas.fieldByName(u"MARCA"_s).asString(), u"S"_s) << "the tick shows";
    EXPECT_EQ(p.qryItens.recordCount(), 1) << "the cancelled item is not shown";
    testsupport::screenshot(&janela, u"fiscal-lista-pedidos-importacao"_s);
    janela.activateWindow();
    // The key press is aimed at the search field, so the window is made active and the field
    // focused first.
    janela.edtLoc->setFocus();
    QTest::keyClick(janela.edtLoc, Qt::Key_F3);
    // F3 in the search field leaves the decision in this flag of the object behind the form.
    EXPECT_TRUE(p.bImporta);

    // Client name and total are filled in here, unlike in the other quotes, so the captured list
    // has them to show.
    executa(u"insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, CLIENTE, SITUACAO, TOTAL) values (9, '2026-12-11', 3, 8, 'CLIENTE DOIS', 'F', 39.8)"_s);
    fiscal::TfrmListaImport l(*dados, *tela, 2);
    fiscalui::ListaImportForm lista(l);
    lista.executaHandler([&] { l.Carrega(); });
    lista.show();
    EXPECT_EQ(l.qryLista.recordCount(), 1);
    testsupport::screenshot(&lista, u"fiscal-lista-importacao"_s);
}

} // namespace
} // namespace cadnfetest
