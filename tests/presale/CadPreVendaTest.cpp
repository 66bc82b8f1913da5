// The ticket entry: the new ticket row and its numbering, the search, the price rules and the
// line arithmetic, the item numbers, the client, the ticket discount and its spread.
#include "PreVendaFixture.h"

#include "core/Dados.h"
#include "platform/db/SqlTemplate.h"

#include <atomic>
#include <thread>

namespace presaletest {
namespace {

// Builds the amount from decimal text, so expected values such as 33.33 never pass through a
// binary floating point number.
Currency c(const char *texto) { return Currency::fromString(QString::fromLatin1(texto)); }

// Adds to the base fixture a small catalogue in which each product stands for one rule: plain,
// with variants, priced 0, inactive, of another company and with a negative price.
class CadPreVenda : public PreVendaTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the inserts below need its database and
        // connection.
        PreVendaTest::SetUp();
        produto(10, QStringLiteral("CAMISETA BRANCA"), QStringLiteral("10.00"), QStringLiteral("7891000100101"));
        // After the barcode come the company, the active flag and the flag that the product has
        // variants. This is the only product with variants, so only it should open the variant
        // picker.
        produto(11, QStringLiteral("CALÇA JEANS"), QStringLiteral("89.90"), QStringLiteral("7891000100118"), 1, QStringLiteral("S"),
                QStringLiteral("S"));
        produto(12, QStringLiteral("BRINDE SEM PREÇO"), QStringLiteral("0"), QStringLiteral("7891000100125"));
        produto(13, QStringLiteral("PRODUTO INATIVO 1"), QStringLiteral("5.00"), {}, 1, QStringLiteral("N"));
        produto(14, QStringLiteral("PRODUTO DA OUTRA 1"), QStringLiteral("5.00"), {}, 2);
        produto(15, QStringLiteral("PREÇO NEGATIVO"), QStringLiteral("-1.00"), QStringLiteral("7891000100149"));
        // Variant 1 has price 0, which means it takes the product's 89.90; variant 2 below has a
        // price of its own.
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (1, 11, 'AZUL 40', 1, 0)"));
        executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (2, 11, 'PRETA 42', 1, 99.50)"));
    }
};

TEST_F(CadPreVenda, NewTicketRowIsOpenWithTheDefaultClientAndSellerUserZero)
{
    // The header row is already in the database when novaPreVenda returns, so the checks can read
    // it back with plain selects.
    auto t = novaPreVenda();
    ASSERT_TRUE(t->cabecalhoGravado);
    EXPECT_EQ(t->cab.CODIGO, 1);
    const QVariantMap p{{"C", t->cab.CODIGO}};
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=:C", p), "X");
    EXPECT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", p), 1);
    EXPECT_EQ(inteiro("select FK_VENDEDOR from PRE_VENDA_MASTER where CODIGO=:C", p), 2);
    EXPECT_EQ(texto("select FK_USUARIO from PRE_VENDA_MASTER where CODIGO=:C", p), "0");
    EXPECT_EQ(inteiro("select FKEMPRESA from PRE_VENDA_MASTER where CODIGO=:C", p), 1);
    for (const char *coluna : {"PERCENTUAL", "SUBTOTAL", "DESCONTO", "TOTAL"})
        EXPECT_EQ(dinheiro(QStringLiteral("select %1 from PRE_VENDA_MASTER where CODIGO=:C").arg(QLatin1String(coluna)), p), Currency())
            << coluna;
    // The date is compared inside the database with the application clock's today; a count of 1
    // means that the row carries exactly that date.
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_MASTER where CODIGO=:C and DATA_EMISSAO=:D",
                      {{"C", t->cab.CODIGO}, {"D", base::Clock::today()}}),
              1);
    EXPECT_EQ(t->fantasiaEmpresa, "LOJA PRÉ-VENDA");
    EXPECT_EQ(t->clienteRazao, "CONSUMIDOR FINAL");
    // The next ticket takes the next number.
    EXPECT_EQ(novaPreVenda()->cab.CODIGO, 2);
}

TEST_F(CadPreVenda, SellerListHoldsOnlyTheCurrentCompanysSellers)
{
    auto t = novaPreVenda();
    QStringList nomes;
    for (t->qryVendedor.first(); !t->qryVendedor.eof(); t->qryVendedor.next())
        nomes << t->qryVendedor.fieldByName("NOME").asString();
    EXPECT_EQ(nomes, QStringList({"ANA", "BRUNO"}));
    // The choice is written to the header row at once, without a separate save, as the select
    // below shows.
    t->setVendedor(1);
    EXPECT_EQ(inteiro("select FK_VENDEDOR from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), 1);
}

TEST_F(CadPreVenda, SessionUsersSellerReplacesTheDefaultSeller)
{
    // The session user has code 0, the same number the ticket row stores. Linking that user to
    // seller 1 overrides the default seller 2.
    executa("insert into USUARIOS (CODIGO, LOGIN, FK_VENDEDOR) values (0, 'BALCAO', 1)");
    EXPECT_EQ(novaPreVenda()->cab.FK_VENDEDOR, 1);
}

TEST_F(CadPreVenda, KeyTakenMeanwhileByAnotherConnectionIsRetriedWithTheNextNumber)
{
    ticket(1, "X");
    auto outro = outroTerminal();
    // The other terminal has inserted ticket 2 and not committed yet: this one reads the same
    // maximum, tries 2, waits on its lock and is refused once the other commits.
    outro->Conexao.execSQL("insert into PRE_VENDA_MASTER (CODIGO, FKEMPRESA, SITUACAO) values (2, 1, 'X')");
    // Built on this thread, but from the start of the other thread until the join only that thread
    // may use the connection in `dados`. The monitor therefore watches through a connection of its
    // own.
    presale::TFrmCadPreVenda t(*dados);
    coretest::Monitor monitor(database().params());
    // The attachment number is read before the thread starts, while the connection is still free
    // to answer.
    const qint64 anexo = coretest::Monitor::anexo(dados->Conexao);
    std::thread terminal([&] { t.insereprevenda(); });
    // Waits until the insert is seen running on that attachment. A commit made earlier could let
    // the ticket read 2 as the maximum and go straight to 3, and no collision would be tested.
    // This is an EXPECT because an ASSERT would leave the function with the thread still joinable,
    // which ends the program.
    EXPECT_TRUE(monitor.aguardaInstrucao("insert into PRE_VENDA_MASTER", anexo));
    outro->Conexao.commit();
    terminal.join();
    EXPECT_TRUE(t.cabecalhoGravado);
    EXPECT_EQ(t.cab.CODIGO, 3);
    // Ticket 1 from the set-up, ticket 2 from the other terminal and ticket 3 from the retry: the
    // refused attempt left no row behind.
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_MASTER"), 3);
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=3"), "X");
}

// A database of its own: the check that refuses every ticket stays on it.
class CabecalhoRecusado : public CadPreVenda {};

TEST_F(CabecalhoRecusado, TicketThatCannotBeSavedIsReportedAndTakesNoItem)
{
    {
        // The constraint is added through a separate connection that lives only in this block, so
        // it is gone before the ticket is created. Ticket codes start at 1, so the check CODIGO <
        // 0 refuses each of them.
        db::Connection ddl;
        ddl.setParams(database().params());
        ddl.connect();
        ddl.execSQL("alter table PRE_VENDA_MASTER add constraint CK_TESTE_PRE_VENDA check (CODIGO < 0)");
        ddl.commit();
    }
    // Drops the statements that this connection prepared before the table was altered.
    dados->Conexao.clearPrepared();
    // The expected message has to be registered before the call that raises it, because the header
    // is inserted inside novaPreVenda.
    dialogos->expectError("Falha ao inserir pre-venda.\r\nFalha:\r\n");
    auto t = novaPreVenda();
    EXPECT_FALSE(t->cabecalhoGravado);
    // Both taking a product and finishing the ticket give this warning, so it is expected once
    // before each of them.
    dialogos->expectWarning("não é possível incluir itens");
    t->LocalizarProd("CAMISETA");
    // Enter reports that it handled the key even though the ticket refuses the item; the missing
    // line is what shows the refusal.
    EXPECT_TRUE(t->edtBuscaEnter());
    EXPECT_FALSE(t->linha.has_value());
    dialogos->expectWarning("não é possível incluir itens");
    EXPECT_FALSE(t->cxFinalizarClick());
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_DETALHE"), 0);
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_MASTER"), 0);
}

TEST_F(CadPreVenda, SearchMatchesCodeExactlyAndBarcodeOrDescriptionAnywhere)
{
    auto t = novaPreVenda();
    struct Caso {
        // The expected order is by description, not by code: BRINDE, CALÇA, CAMISETA, PREÇO gives
        // 12, 11, 10, 15.
        const char *texto;
        QList<int> codigos; // in description order
    } casos[] = {
        {"1", {12, 11, 10, 15}},          // barcodes hold a 1; the inactive one and the other company's never
        {"10", {12, 11, 10, 15}},         // "10" inside every barcode; code 10 too
        {"CAMISETA", {10}},
        {"JEANS", {11}},
        {"7891000100118", {11}},
        {"11", {11}},                     // the code and its barcode; no other barcode holds "11"
        {"INATIVO", {}},
        {"  ", {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.texto);
        t->LocalizarProd(QString::fromUtf8(caso.texto));
        QList<int> achados;
        // A search may leave the query closed; the list then stays empty, which is what the cases
        // without a match expect.
        if (t->qryPesqProd.active())
            for (t->qryPesqProd.first(); !t->qryPesqProd.eof(); t->qryPesqProd.next())
                achados << t->qryPesqProd.fieldByName("CODIGO").asInteger();
        EXPECT_EQ(achados, caso.codigos);
    }
    // Enter with several results does nothing.
    t->LocalizarProd("1");
    // Enter takes a product only when the search leaves no choice open. Here four products match,
    // so it returns false and starts no line.
    EXPECT_FALSE(t->edtBuscaEnter());
    EXPECT_FALSE(t->linha.has_value());
}

// The search finds the text anywhere, so it reads every product; what one letter matches (nearly
// every product of a large shop) comes as the grid's first page, in description order, and the
// rest when the list is scrolled past it.
TEST_F(CadPreVenda, SearchAnywhereShowsItsFirstPage)
{
    // Positional: the block's own :variables are no parameters.
    dados->Conexao.run(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 450) do begin"
                           " insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA,"
                           " ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL,"
                           " QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, GRADE) values (100 + :i, 1,"
                           " 'TOALHA ' || lpad(:i, 3, '0'), 'REVENDA', 1, 'UN', '2026-01-02', 0, 0, 1, 0, 2, 0, 0, 5, 0,"
                           " '00000000', 0, 0, 0, 'S', 'N'); i = i + 1; end end"), {});
    dados->Conexao.commit();
    auto t = novaPreVenda();
    t->LocalizarProd("TOALHA");
    // The record count covers only the rows fetched so far, so it equals the page size and not the
    // 450 rows that match. The test needs a page size below 450.
    ASSERT_EQ(t->qryPesqProd.recordCount(), db::kFirstPageRows);
    t->qryPesqProd.first();
    EXPECT_EQ(t->qryPesqProd.fieldByName("DESCRICAO").asString(), "TOALHA 001");
    EXPECT_TRUE(t->qryPesqProd.canFetchMore());
    // Stands on the last row of the first page, so that the following next() is the step that has
    // to fetch more. The number is padded to three digits to match the lpad in the insert.
    t->qryPesqProd.setRecNo(db::kFirstPageRows);
    EXPECT_EQ(t->qryPesqProd.fieldByName("DESCRICAO").asString(), QStringLiteral("TOALHA %1").arg(db::kFirstPageRows, 3, 10, QLatin1Char('0')));
    // Moving past the page fetches all the remaining rows, and the cursor lands on the row right
    // after the page, with none skipped or repeated.
    t->qryPesqProd.next();
    ASSERT_EQ(t->qryPesqProd.recordCount(), 450) << "every product the text is found in";
    EXPECT_EQ(t->qryPesqProd.fieldByName("DESCRICAO").asString(), QStringLiteral("TOALHA %1").arg(db::kFirstPageRows + 1, 3, 10, QLatin1Char('0')));
    t->qryPesqProd.last();
    EXPECT_EQ(t->qryPesqProd.fieldByName("DESCRICAO").asString(), "TOALHA 450");
    t->LocalizarProd("TOALHA");
    EXPECT_EQ(t->qryPesqProd.recordCount(), db::kFirstPageRows) << "the next keystroke shows its first page again";
    // The digits 44 must follow the space directly, so "TOALHA 440" to "TOALHA 449" match and
    // "TOALHA 044" does not.
    t->LocalizarProd("ALHA 44");
    EXPECT_EQ(t->qryPesqProd.recordCount(), 10) << "440 to 449, found anywhere in the text";
}

TEST_F(CadPreVenda, PriceRulesForProductsAndVariants)
{
    struct Caso {
        const char *nome;
        const char *busca;
        int grade;          // what the variant picker answers
        const char *aviso;  // expected warning, or null
        const char *preco;  // the line's price when added
        int fkGrade;
    } casos[] = {
        {"plain product", "CAMISETA", 0, nullptr, "10.00", 0},
        {"variant without price takes the product's", "JEANS", 1, nullptr, "89.90", 1},
        {"variant with its own price", "JEANS", 2, nullptr, "99.50", 2},
        {"variant picker left with Esc", "JEANS", 0, nullptr, "89.90", 0},
        {"product priced 0", "BRINDE", 0, "Produto está com o preço inválido", nullptr, 0},
        {"negative price", "NEGATIVO", 0, "Produto está com o preço inválido", nullptr, 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a ticket of its own, so the header totals checked at the end come from
        // that case's single line.
        auto t = novaPreVenda();
        int pedidos = 0;
        // Stands in for the variant picker. It counts its calls and returns the variant's code, or
        // 0 when the picker is left without a choice, in which case the line is still added at the
        // product's price.
        t->escolheGrade = [&](int produto) {
            ++pedidos;
            EXPECT_EQ(produto, 11);
            return caso.grade;
        };
        if (caso.aviso)
            dialogos->expectWarning(QString::fromUtf8(caso.aviso));
        t->LocalizarProd(QString::fromUtf8(caso.busca));
        EXPECT_TRUE(t->edtBuscaEnter());
        // The picker must open exactly once for the product with variants and not at all for the
        // others.
        EXPECT_EQ(pedidos, QByteArray(caso.busca) == "JEANS" ? 1 : 0);
        // The chosen variant is reset to -1 once Enter is done, so it cannot carry over to the
        // next product.
        EXPECT_EQ(t->FGrade, -1);
        if (!caso.preco) {
            EXPECT_FALSE(t->linha.has_value());
            // A refused price starts no line, so there is nothing to save or to compare.
            continue;
        }
        ASSERT_TRUE(t->linha.has_value());
        EXPECT_EQ(t->linha->PRECO, c(caso.preco));
        EXPECT_EQ(t->linha->VALOR_ITEM, c(caso.preco));
        EXPECT_EQ(t->linha->TOTAL, c(caso.preco));
        EXPECT_EQ(t->linha->QTD, Currency(1));
        ASSERT_TRUE(t->btn_GravarClick());
        const QVariantMap p{{"C", t->cab.CODIGO}};
        EXPECT_EQ(dinheiro("select PRECO from PRE_VENDA_DETALHE where FK_PREVENDA=:C", p), c(caso.preco));
        // The coalesce turns a null into -1, so a line without a variant is told apart from one
        // that stored 0.
        EXPECT_EQ(texto("select coalesce(FK_GRADE, -1) from PRE_VENDA_DETALHE where FK_PREVENDA=:C", p),
                  caso.fkGrade ? QString::number(caso.fkGrade) : QStringLiteral("-1"));
        EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_DETALHE where FK_PREVENDA=:C", p), "X");
        EXPECT_EQ(dinheiro("select SUBTOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), c(caso.preco));
    }
}

// Every case starts from one CAMISETA at 10.00 with quantity 1, applies its steps in order and
// checks both the line in memory and the saved rows. For example, quantity 3 gives 30.00, 10
// percent of it is 3.00, and the total is 27.00.
TEST_F(CadPreVenda, LineArithmetic)
{
    // Each step is one field left with a value: P price, Q quantity, % discount percentage,
    // $ discount value; then what the line holds.
    struct Caso {
        // Rounding in the cases: 3.33 x 1.5 = 4.995 becomes 5.00, and 10 percent of 0.25 = 0.025
        // becomes 0.03, leaving 0.22. The quantity 2.0005 is a tie at three decimals and goes to
        // the even 2.000, so the value is 20.00 and not 20.01.
        const char *nome;
        std::vector<std::pair<char, const char *>> passos;
        // In the last case a discount of 2 on 10.00 gives 20 percent. Raising the price to 20
        // keeps both the value 2.00 and the percentage 20, although 2 is now 10 percent of the
        // price, and only the total moves, to 18.00.
        const char *valorItem, *vdesconto, *pvdesconto, *total;
    } casos[] = {
        {"price", {{'P', "12.50"}}, "12.50", "0", "0", "12.50"},
        {"quantity", {{'Q', "3"}}, "30.00", "0", "0", "30.00"},
        {"fractional quantity rounds the value", {{'P', "3.33"}, {'Q', "1.5"}}, "5.00", "0", "0", "5.00"},
        {"quantity with four decimals takes three, ties to even", {{'Q', "2.0005"}}, "20.00", "0", "0", "20.00"},
        {"percentage", {{'Q', "3"}, {'%', "10"}}, "30.00", "3.00", "10", "27.00"},
        {"percentage rounds half away", {{'P', "0.25"}, {'%', "10"}}, "0.25", "0.03", "10", "0.22"},
        {"value gives the percentage", {{'Q', "3"}, {'$', "7.50"}}, "30.00", "7.50", "25", "22.50"},
        {"value with an inexact percentage", {{'P', "30"}, {'$', "10"}}, "30.00", "10.00", "33.33", "20.00"},
        {"price after a discount keeps the discount value", {{'$', "2"}, {'P', "20"}}, "20.00", "2.00", "20", "18.00"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto t = novaPreVenda();
        t->LocalizarProd("CAMISETA");
        ASSERT_TRUE(t->edtBuscaEnter());
        for (const auto &[campo, valor] : caso.passos) {
            const Currency v = c(valor);
            switch (campo) {
            case 'P': t->edtPrecoExit(v); break;
            case 'Q': t->edtQtdExit(v); break;
            case '%': t->edtPDescontoExit(v); break;
            default: t->edtVDescontoExit(v); break;
            }
        }
        EXPECT_EQ(t->linha->VALOR_ITEM, c(caso.valorItem));
        EXPECT_EQ(t->linha->VDESCONTO, c(caso.vdesconto));
        EXPECT_EQ(t->linha->PVDESCONTO, c(caso.pvdesconto));
        EXPECT_EQ(t->linha->TOTAL, c(caso.total));
        ASSERT_TRUE(t->btn_GravarClick());
        const QVariantMap p{{"C", t->cab.CODIGO}};
        EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_DETALHE where FK_PREVENDA=:C", p), c(caso.total));
        // The header's subtotal is the sum before discounts, and its total is what remains after
        // them. With a single line the three header amounts equal that line's.
        EXPECT_EQ(dinheiro("select SUBTOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), c(caso.valorItem));
        EXPECT_EQ(dinheiro("select DESCONTO from PRE_VENDA_MASTER where CODIGO=:C", p), c(caso.vdesconto));
        EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), c(caso.total));
    }
}

TEST_F(CadPreVenda, ItemNumbersFollowTheLastLineShown)
{
    auto t = novaPreVenda();
    for (int i = 0; i < 3; ++i)
        lanca(*t, "CAMISETA");
    // Reads the item numbers by walking the ticket's own query, which leaves its cursor at the
    // end. The cursor must be placed again before DeletaItem, which works on the current row.
    const auto itens = [&] {
        QList<int> r;
        for (t->qryPreVendaD.first(); !t->qryPreVendaD.eof(); t->qryPreVendaD.next())
            r << t->qryPreVendaD.fieldByName("ITEM").asInteger();
        return r;
    };
    EXPECT_EQ(itens(), QList<int>({1, 2, 3}));
    // Deleting the last line and adding one reuses its number.
    t->qryPreVendaD.last();
    // After this the last line is 2, so the next one gets 3 again. Once the middle line is deleted
    // below, the last line is still 3 and the next one gets 4.
    t->DeletaItem();
    lanca(*t, "CAMISETA");
    EXPECT_EQ(itens(), QList<int>({1, 2, 3}));
    // Deleting a middle line leaves a gap.
    t->qryPreVendaD.locate("ITEM", 2);
    t->DeletaItem();
    lanca(*t, "CAMISETA");
    EXPECT_EQ(itens(), QList<int>({1, 3, 4}));
    // Three lines of 10.00 are left after two deletions and two additions, so deleting must also
    // lower the header's subtotal.
    EXPECT_EQ(dinheiro("select SUBTOTAL from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), c("30"));
}

TEST_F(CadPreVenda, EditingASavedLineUpdatesItAndTheTotals)
{
    auto t = novaPreVenda();
    lanca(*t, "CAMISETA");
    lanca(*t, "CAMISETA");
    t->qryPreVendaD.first();
    // Loads the row under the cursor into `linha`, keeping its item number, so the save below
    // changes that row and does not add a third.
    t->editaLinhaAtual();
    ASSERT_TRUE(t->linha.has_value());
    EXPECT_EQ(t->linha->ITEM, 1);
    t->edtQtdExit(Currency(2));
    ASSERT_TRUE(t->btn_GravarClick());
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_DETALHE"), 2);
    // The edited line is now 2 x 10.00 and the other stays at 10.00, which makes 30.
    EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), c("30"));
}

TEST_F(CadPreVenda, ClientFromThePickerAndEscKeepsIt)
{
    auto t = novaPreVenda();
    // Captured by reference in the picker below, so changing it later changes the next answer.
    int resposta = 5;
    dados->SeletorCliente = [&](int &codigo, QString &razao, QString &) {
        codigo = resposta;
        razao = QStringLiteral("QUALQUER");
    };
    t->BuscaCliente();
    EXPECT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), 5);
    // The name comes from the client's record and not from the picker, which answered "QUALQUER".
    EXPECT_EQ(t->clienteRazao, "MARIA APARECIDA");
    // The picker left with Esc answers 0: the ticket keeps its client.
    resposta = 0;
    t->BuscaCliente();
    EXPECT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), 5);
}

TEST_F(CadPreVenda, ObservationsAreUpperCaseAndSavedWithTheHeader)
{
    auto t = novaPreVenda();
    const QVariantMap p{{"C", t->cab.CODIGO}};
    t->setObservacoes("entregar à tarde");
    // Taking a product saves the header first, before its line is confirmed.
    t->LocalizarProd("CAMISETA");
    ASSERT_TRUE(t->edtBuscaEnter());
    // The accented letter has to be raised as well: "à" becomes "À".
    EXPECT_EQ(texto("select OBSERVACOES from PRE_VENDA_MASTER where CODIGO=:C", p), "ENTREGAR À TARDE");
    t->setObservacoes("troca em 30 dias");
    // Saving the line writes the header again, which carries the second text along.
    ASSERT_TRUE(t->btn_GravarClick());
    EXPECT_EQ(texto("select OBSERVACOES from PRE_VENDA_MASTER where CODIGO=:C", p), "TROCA EM 30 DIAS");
}

TEST_F(CadPreVenda, TicketDiscountSpreadsOverTheLinesTheLastTakingTheRemainder)
{
    auto t = novaPreVenda();
    for (int i = 0; i < 3; ++i)
        lanca(*t, "CAMISETA");
    Currency pedido;
    // The callback receives the amount that can be discounted, here the subtotal of 3 x 10.00, and
    // returns the discount as a value, not a percentage.
    t->pedeDesconto = [&](const Currency &valor) -> std::optional<Currency> {
        pedido = valor;
        return c("10");
    };
    t->DescontoPreVenda();
    EXPECT_EQ(pedido, c("30"));
    const QVariantMap p{{"C", t->cab.CODIGO}};
    // A separate query reads the saved rows in the order they were inserted, so the last row is
    // the one expected to take the remainder.
    db::Query linhas(dados->Conexao);
    linhas.setSql("select VDESCONTO, PVDESCONTO, TOTAL from PRE_VENDA_DETALHE where FK_PREVENDA=:C order by CODIGO");
    linhas.paramByName("C").setAsInteger(t->cab.CODIGO);
    linhas.open();
    QStringList descontos, totais;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        descontos << linhas.fieldByName("VDESCONTO").asCurrency().toString();
        totais << linhas.fieldByName("TOTAL").asCurrency().toString();
        // Each line shows the ticket's percentage, 10 / 30 = 33.33, even the last one, whose own
        // 3.34 of 10.00 would be 33.40.
        EXPECT_EQ(linhas.fieldByName("PVDESCONTO").asCurrency(), c("33.33"));
    }
    // Each share is 10 / 3 rounded to 3.33; the last line takes 10 - 6.66 = 3.34, so the shares
    // add up to exactly 10.
    EXPECT_EQ(descontos, QStringList({"3.33", "3.33", "3.34"}));
    EXPECT_EQ(totais, QStringList({"6.67", "6.67", "6.66"}));
    EXPECT_EQ(dinheiro("select DESCONTO from PRE_VENDA_MASTER where CODIGO=:C", p), c("10"));
    EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), c("20"));
    EXPECT_EQ(dinheiro("select sum(VDESCONTO) from PRE_VENDA_DETALHE where FK_PREVENDA=:C", p), c("10"));
}

TEST_F(CadPreVenda, TicketDiscountAboveTheSubtotalOrLeftWithEscChangesNothing)
{
    auto t = novaPreVenda();
    lanca(*t, "CAMISETA");
    // One cent above the subtotal of 10.00, the smallest amount that must be refused.
    t->pedeDesconto = [](const Currency &) -> std::optional<Currency> { return c("10.01"); };
    dialogos->expectWarning("não pode ser maior");
    t->DescontoPreVenda();
    // An empty answer means the question was cancelled, so no warning is expected this time.
    t->pedeDesconto = [](const Currency &) -> std::optional<Currency> { return std::nullopt; };
    t->DescontoPreVenda();
    const QVariantMap p{{"C", t->cab.CODIGO}};
    EXPECT_EQ(dinheiro("select DESCONTO from PRE_VENDA_MASTER where CODIGO=:C", p), Currency());
    EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), c("10"));
    // Nothing is asked on an empty ticket.
    auto vazio = novaPreVenda();
    // Fails the test if it is ever called; with no lines the ticket must return before it asks.
    vazio->pedeDesconto = [](const Currency &) -> std::optional<Currency> {
        ADD_FAILURE() << "asked on an empty ticket";
        return std::nullopt;
    };
    vazio->DescontoPreVenda();
}

} // namespace
} // namespace presaletest
