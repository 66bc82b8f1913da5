// The NF-e screen's product panel on a real database: the price for the quantity (promotion,
// wholesale), the searches by code, barcode, reference and description, the item checks and the
// item written through the NF-e screen's rules, read back by another program (isql-fb).
#include "fiscal/CadNFeFixture.h"

#include "legacy/PainelProdutoNFe.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "fiscal/CadNFe.h"

#include "platform/base/Clock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using base::Currency;
using Foco = legacy::TPainelProdutoNFe::Foco;

namespace {

// Drives the panel through the same calls the screen makes: text goes into the product field,
// Enter confirms it, and leaving the quantity and then the price field adds the item to an NF-e
// editor. Each test starts from three stocked products and a new, unsaved note. Checks look at the
// panel's fields and focus, at the texts reported as not found, and at the tables. The date below
// is the pinned "today" against which promotion periods are set, so results don't depend on the
// day of the run.
const QDate kHoje(2026, 12, 18);

// Holds the clock, stock module, note editor and panel for one test. They are built in that order
// and released in reverse, because the panel is built on the note and the stock module, and all of
// them on the base fixture's dados.
class Painel : public cadnfetest::CadNFe {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements and products below already use its
        // connection.
        CadNFe::SetUp();
        relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(9, 0)));
        // The starting rules are search by prefix, products without stock can be found, a negative
        // stock doesn't block, and no discount on promotions. Tests that need another rule update
        // EMPRESA themselves.
        executa(u"update EMPRESA set PESQUISA_POR_PARTE = 'N', CHECA_ESTOQUE_FISCAL = 'S', BLOQUEAR_ESTOQUE_NEGATIVO = 'N', "
                "DESCONTO_PROD_PROMO = 'N' where CODIGO = 1"_s);
        produto(40, u"PARAFUSO SEXTAVADO 10MM"_s, u"10"_s, 50);
        // Product 40 has four prices: 10 retail, 8 wholesale from 5 units, 9 promotional retail
        // and 7 promotional wholesale. No promotion dates are set here, so the promotional prices
        // stay out of use until a test writes a period.
        executa(u"update PRODUTO set CODBARRA = '7891000100103', REFERENCIA = 'PS-10', PRECO_ATACADO = 8, QTD_ATACADO = 5, "
                "PRECO_PROMO_VAREJO = 9, PRECO_PROMO_ATACADO = 7 where CODIGO = 40"_s);
        produto(41, u"ARRUELA PARA PARAFUSO"_s, u"2"_s, 100);
        produto(42, u"PORCA SEXTAVADA"_s, u"1.5"_s, 100);
        // The reference starts with PAR while the description starts with PORCA, so a search for
        // PAR can reach product 42 by its reference alone.
        executa(u"update PRODUTO set REFERENCIA = 'PAR-9' where CODIGO = 42"_s);
        estoque = std::make_unique<core::TDMEstoque>(*dados);
        nota = std::make_unique<fiscal::TfrmCadNFe>(novaNota());
        painel = std::make_unique<legacy::TPainelProdutoNFe>(*dados, *estoque, *nota);
        // The list is not cleared between calls, so within one test its size counts all failed
        // searches so far.
        painel->produtoNaoEncontrado = [this](const QString &t) { naoEncontrados << t; };
    }
    void TearDown() override
    {
        // The panel goes first, since it was built on the note and the stock module; the base
        // fixture closes last because all of them were built on its dados.
        painel.reset();
        nota.reset();
        estoque.reset();
        relogio.reset();
        CadNFe::TearDown();
    }
    void produto(int codigo, const QString &descricao, const QString &preco, double qtd)
    {
        testsupport::makeProduto(dados->Conexao, {.codigo = codigo, .qtd = qtd, .venda = preco, .descricao = descricao});
        // Completes the row with the active flag and the tax codes, which makeProduto isn't given
        // here. The item's NF-e rules work from such product data when a line is stored.
        executa(u"update PRODUTO set ATIVO = 'S', CSTICMS = '000', ALIQ_ICM = 18, CSTS = '01', CSTIPI = '99' where CODIGO = :c"_s,
                {{u"c"_s, codigo}});
    }
    // The user typing `texto` into the product field, then Enter.
    void digita(const QString &texto)
    {
        // ConfirmaProduto takes no argument: it works on the text the change event has just handed
        // over, so the two calls must stay in this order.
        painel->EdtProdutoPChange(texto);
        painel->ConfirmaProduto();
    }
    // The codes of the search list, in order.
    QList<int> listados()
    {
        QList<int> l;
        // This is the panel's own query, not a copy. The walk leaves it past its last row, so a
        // test that cares about the selected row must read that row without calling this first.
        db::Query &q = painel->qryPesqProd();
        for (q.first(); !q.eof(); q.next())
            l << int(q.fieldByName(u"CODIGO"_s).asInteger());
        return l;
    }
    QString isqlItens(int nota, const QString &colunas)
    {
        // isql opens the database on its own connection and so sees committed rows only. An item
        // still sitting in the program's open transaction would be missing from this text.
        return testsupport::isql(database().path(),
                                 u"select %1 from NFE_DETALHE where FKNFE = %2 order by CODIGO;"_s.arg(colunas).arg(nota))
            .join(u"\n"_s);
    }

    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<core::TDMEstoque> estoque;
    std::unique_ptr<fiscal::TfrmCadNFe> nota;
    std::unique_ptr<legacy::TPainelProdutoNFe> painel;
    QStringList naoEncontrados;
};

TEST_F(Painel, PriceForTheQuantity_PromotionAndWholesale)
{
    // Each row gives the promotion period, the wholesale threshold, the typed text, and the unit
    // price and total expected from them.
    struct Caso {
        const char *nome;
        QDate inicio, fim;
        int qtdAtacado;
        const char *texto;
        const char *preco, *total;
    } casos[] = {
        {"promotion today, retail", kHoje.addDays(-1), kHoje.addDays(1), 5, "7891000100103", "9,00", "9,00"},
        {"promotion today, wholesale reached", kHoje.addDays(-1), kHoje.addDays(1), 5, "5*7891000100103", "7,00", "35,00"},
        {"promotion next week, retail", kHoje.addDays(7), kHoje.addDays(14), 5, "4*7891000100103", "10,00", "40,00"},
        {"promotion next week, wholesale reached", kHoje.addDays(7), kHoje.addDays(14), 5, "6*7891000100103", "8,00", "48,00"},
        {"no wholesale quantity", QDate(), QDate(), 0, "100*40", "10,00", "1000,00"},
        {"promotion ended yesterday", kHoje.addDays(-9), kHoje.addDays(-1), 5, "2*7891000100103", "10,00", "20,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An invalid QDate becomes an empty QVariant and is stored as null, meaning no promotion
        // period. The update has to come before the product is typed, because the price is worked
        // out when the product is found.
        executa(u"update PRODUTO set INICIO_PROMOCAO = :i, FIM_PROMOCAO = :f, QTD_ATACADO = :q where CODIGO = 40"_s,
                {{u"i"_s, c.inicio.isValid() ? QVariant(c.inicio) : QVariant()},
                 {u"f"_s, c.fim.isValid() ? QVariant(c.fim) : QVariant()},
                 {u"q"_s, c.qtdAtacado}});
        // Clears the product and quantity left by the previous row, so that a text without a star
        // starts again from quantity 1.
        painel->LimpaPainel();
        digita(QString::fromLatin1(c.texto));
        EXPECT_TRUE(naoEncontrados.isEmpty());
        EXPECT_EQ(painel->campos.preco, QString::fromLatin1(c.preco));
        EXPECT_EQ(painel->campos.total, QString::fromUtf8(c.total));
        EXPECT_EQ(painel->foco, Foco::Quantidade);
    }
}

TEST_F(Painel, QuantityStarBarcode_AddsTheItemAtThreeTimesThePrice)
{
    // The number before the star becomes the quantity and the rest is looked up as the barcode.
    // Today has no promotion and 3 is below the wholesale 5, so the total is 3 x 10,00.
    digita(u"3*7891000100103"_s);
    EXPECT_EQ(painel->campos.qtd, u"3"_s);
    EXPECT_EQ(painel->campos.preco, u"10,00"_s);
    EXPECT_EQ(painel->campos.total, u"30,00"_s);
    int refrescos = 0;
    painel->itemIncluido = [&](int) { ++refrescos; };
    // Follows the keyboard path: leaving the quantity moves the focus to the price, and leaving
    // the price adds the item. The callback must therefore run once, not once per field.
    painel->edtQtdPKeyDown();
    painel->edtQtdPExit();
    EXPECT_EQ(painel->foco, Foco::Preco);
    painel->edtPrecoPKeyDown();
    painel->edtPrecoPExit();
    EXPECT_EQ(refrescos, 1);
    ASSERT_GT(nota->codigoNota, 0) << "the new note's header was saved with its first item";
    // The launched quantity is kept after the fields have been reset, which is why it can still be
    // read here as 3 while the quantity field is back at 1.
    EXPECT_EQ(painel->FQtdLancada, Currency::fromUnits(3));
    // The panel is ready for the next product.
    EXPECT_EQ(painel->campos.produto, QString());
    EXPECT_EQ(painel->campos.qtd, u"1"_s);
    EXPECT_EQ(painel->campos.preco, u"0,00"_s);
    EXPECT_EQ(painel->foco, Foco::Produto);
    // What another program reads: the product, the typed quantity and price, the whole barcode,
    // no discount (the product's DESCONTO is a largest discount in per cent, not an amount), and
    // the NF-e rules' total and taxes.
    const QString linha = isqlItens(nota->codigoNota, u"CODIGO, ID_PRODUTO, cast(QTD as numeric(18,3)), cast(PRECO as numeric(18,2)), "
                                                      "COD_BARRA, cast(coalesce(DESCONTO, 0) as numeric(18,2)), "
                                                      "cast(TOTAL as numeric(18,2)), CFOP, ITEM"_s);
    // Ties the panel's record of the last item to the row really stored, by looking for its key in
    // the text read from outside.
    EXPECT_TRUE(linha.contains(QString::number(painel->ultimoItem))) << linha.toStdString();
    for (const char *esperado : {"40", "3.000", "10.00", "7891000100103", "0.00", "30.00", "5102"})
        EXPECT_TRUE(linha.contains(QLatin1String(esperado))) << esperado << "\n" << linha.toStdString();
    // The stock started at 50, and 50 - 3 = 47.
    EXPECT_EQ(estoquePorIsql(40), u"47.000"_s) << "the NF-e screen's rules moved the stock";
}

TEST_F(Painel, DescriptionSearch_ByPrefixOrAnywhereAndByReference)
{
    painel->EdtProdutoPChange(u"PAR"_s);
    EXPECT_TRUE(painel->campos.buscaVisivel);
    // With the prefix rule, ARRUELA PARA PARAFUSO is left out because PAR stands in the middle of
    // its description.
    EXPECT_EQ(listados(), (QList<int>{40, 42})) << "PARAFUSO... by its description, PORCA by its reference PAR-9";
    // The same panel is kept open, so this also shows that the search rule is read again at the
    // next search and not held from when the panel was built.
    executa(u"update EMPRESA set PESQUISA_POR_PARTE = 'S' where CODIGO = 1"_s);
    painel->EdtProdutoPChange(u"PAR"_s);
    EXPECT_EQ(listados(), (QList<int>{41, 40, 42})) << "in description order; ARRUELA PARA... contains it";
    // Wildcards typed are letters like any other.
    painel->EdtProdutoPChange(u"P%A"_s);
    // As a pattern, P%A would match both PARAFUSO and PORCA. The empty list shows that the percent
    // sign was searched for as a plain character.
    EXPECT_TRUE(listados().isEmpty());
}

TEST_F(Painel, EnterOnADescription_TakesTheFirstMatchAndQuantityOne_TheListRowKeepsThePrefix)
{
    // The search skips the quantity prefix and lists matches for PARAF. The quantity field stays
    // at 1 while the text is still being typed; it changes when a row is chosen.
    painel->EdtProdutoPChange(u"3*PARAF"_s);
    EXPECT_EQ(painel->campos.qtd, u"1"_s);
    // Choosing from the list puts the full description after the typed prefix and applies it: 3 x
    // 10,00 = 30,00.
    painel->DBGridBuscaPDblClick();
    EXPECT_EQ(painel->campos.produto, u"3*PARAFUSO SEXTAVADO 10MM"_s);
    EXPECT_EQ(painel->campos.qtd, u"3"_s);
    EXPECT_EQ(painel->campos.total, u"30,00"_s);

    painel->LimpaPainel();
    // Enter on the same text takes the first match but drops the prefix, so the quantity is 1 and
    // the total 10,00. The two ways of choosing are meant to differ.
    digita(u"3*PARAF"_s);
    EXPECT_EQ(painel->campos.produto, u"PARAFUSO SEXTAVADO 10MM"_s);
    EXPECT_EQ(painel->campos.qtd, u"1"_s);
    EXPECT_EQ(painel->campos.total, u"10,00"_s);
    EXPECT_FALSE(painel->campos.buscaVisivel);
}

TEST_F(Painel, TheListFetchesTwentyRowsAtATime)
{
    // The names are padded to two digits so that description order equals code order: BROCA 00MM
    // is code 100 and BROCA 24MM is code 124. Without the padding, 10MM would sort before 2MM and
    // the row checks below would fail.
    for (int i = 0; i < 25; ++i)
        produto(100 + i, u"BROCA %1MM"_s.arg(i, 2, 10, QLatin1Char('0')), u"4"_s, 10);
    painel->EdtProdutoPChange(u"BROCA"_s);
    ASSERT_EQ(painel->qryPesqProd().recordCount(), 20);
    // Moves by a number of rows from the first one: 100 + 19 = 119, the last row of the first
    // batch. The next step has to fetch the remaining five rows.
    painel->MoveBusca(19);
    EXPECT_EQ(painel->qryPesqProd().fieldByName(u"CODIGO"_s).asInteger(), 119);
    painel->MoveBusca(1);
    EXPECT_EQ(painel->qryPesqProd().recordCount(), 25) << "the next rows of the same search";
    EXPECT_EQ(painel->qryPesqProd().fieldByName(u"CODIGO"_s).asInteger(), 120);
    EXPECT_EQ(painel->campos.preco, u"4,00"_s);
    // Ten rows on from 120 would be 130, past the end, so the move is cut at the last row instead
    // of failing.
    painel->MoveBusca(10);
    EXPECT_EQ(painel->qryPesqProd().fieldByName(u"CODIGO"_s).asInteger(), 124) << "stops at the last row";
}

TEST_F(Painel, CodesAreComparedWhole)
{
    produto(123456, u"CHAVE DE FENDA"_s, u"15"_s, 10);
    digita(u"1234567"_s);
    EXPECT_EQ(naoEncontrados, QStringList{u"1234567"_s}) << "a longer code is not the product of its first 6 digits";
    EXPECT_EQ(painel->foco, Foco::Produto);
    // This is product 40's barcode with one more digit at the end.
    digita(u"78910001001039"_s);
    EXPECT_EQ(naoEncontrados.size(), 2) << "nor a longer barcode";
    // The exact code is found, so the count of failures stays at 2 and the price comes from the
    // new product.
    digita(u"123456"_s);
    EXPECT_EQ(naoEncontrados.size(), 2);
    EXPECT_EQ(painel->campos.preco, u"15,00"_s);
}

TEST_F(Painel, WithoutFiscalStockCheck_AProductWithoutStockIsNeverFound)
{
    produto(43, u"PARAFUSO SEM ESTOQUE"_s, u"3"_s, 0);
    painel->EdtProdutoPChange(u"PARAFUSO"_s);
    // Both descriptions begin with PARAFUSO, and SEM sorts before SEXTAVADO, so 43 comes first. It
    // is listed in spite of its zero stock because the fiscal check is on.
    EXPECT_EQ(listados(), (QList<int>{43, 40}));
    executa(u"update EMPRESA set CHECA_ESTOQUE_FISCAL = 'N' where CODIGO = 1"_s);
    painel->EdtProdutoPChange(u"PARAFUSO"_s);
    EXPECT_EQ(listados(), QList<int>{40});
    // Typing the exact code doesn't get round the rule: the lookup by code leaves out products
    // without stock just as the list does.
    digita(u"43"_s);
    EXPECT_EQ(naoEncontrados, QStringList{u"43"_s});
}

TEST_F(Painel, ValidaItem_StockAndDiscountRefusals)
{
    // Each row sets the two company rules and the product's stock, largest discount and promotion,
    // then offers a price and a quantity.
    struct Caso {
        const char *nome;
        const char *bloqueia, *descontoPromo;
        bool promocao;
        double estoque, desconto;
        const char *preco, *qtd;
        const char *mensagem; // null: accepted
    } casos[] = {
        {"negative stock", "S", "N", false, -1, 0, "10", "1", "Estoque Negativo!"},
        {"stock below the quantity", "S", "N", false, 2, 0, "10", "3", "Estoque insuficiente!"},
        {"stock not blocked", "N", "N", false, -1, 0, "10", "3", nullptr},
        {"promotion, no discount allowed", "N", "N", true, 50, 0, "8.99", "1", "Não é permitido descontos para produtos em promoção!"},
        {"promotion at its price", "N", "N", true, 50, 0, "9", "1", nullptr},
        {"promotion, discount above the largest", "N", "S", true, 50, 5, "8.50", "1", "Desconto máximo para este produto é de5%"},
        {"promotion, discount within the largest", "N", "S", true, 50, 5, "8.60", "1", nullptr},
        {"no promotion, discount above the largest", "N", "N", false, 50, 5, "9.40", "1", "Desconto máximo para este produto é de5%"},
        {"no promotion, discount within the largest", "N", "N", false, 50, 5, "9.60", "1", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(u"update EMPRESA set BLOQUEAR_ESTOQUE_NEGATIVO = :b, DESCONTO_PROD_PROMO = :d where CODIGO = 1"_s,
                {{u"b"_s, QString::fromLatin1(c.bloqueia)}, {u"d"_s, QString::fromLatin1(c.descontoPromo)}});
        // A promotion starts and ends on the same day here, so both ends of the period count as
        // inside it.
        executa(u"update PRODUTO set QTD_ATUAL = :e, DESCONTO = :d, INICIO_PROMOCAO = :i, FIM_PROMOCAO = :f where CODIGO = 40"_s,
                {{u"e"_s, c.estoque}, {u"d"_s, c.desconto}, {u"i"_s, c.promocao ? QVariant(kHoje) : QVariant()},
                 {u"f"_s, c.promocao ? QVariant(kHoje) : QVariant()}});
        painel->LimpaPainel();
        // The product is typed again after the updates so that the panel works with this row's
        // stock, discount and promotion.
        digita(u"40"_s);
        if (c.mensagem)
            dialogos->expectWarning(QString::fromUtf8(c.mensagem));
        EXPECT_EQ(painel->ValidaItem(Currency::fromString(QString::fromLatin1(c.preco)), Currency::fromString(QString::fromLatin1(c.qtd))),
                  c.mensagem == nullptr);
        // A queued warning that was never shown would still be pending, so this proves the refusal
        // gave its message.
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

TEST_F(Painel, BadQuantityOrPriceAddsNothing)
{
    struct Caso {
        const char *nome, *qtd, *preco, *mensagem;
    } casos[] = {
        {"quantity 0", "0", "10", "Produto está com a quantidade inválida"},
        {"quantity 10000", "10000", "10", "Produto está com a quantidade inválida"},
        {"negative quantity", "-1", "10", "Produto está com a quantidade inválida"},
        {"price 0", "1", "0", "Produto está com o preço inválido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        digita(u"40"_s);
        dialogos->expectWarning(QString::fromUtf8(c.mensagem));
        // Calls the insert directly with the quantity and price of the row, skipping the field
        // events, so the limits are checked where the item is stored.
        EXPECT_FALSE(painel->InsereItemNFe(painel->campos.produto, Currency::fromString(QString::fromLatin1(c.qtd)),
                                           Currency::fromString(QString::fromLatin1(c.preco))));
        EXPECT_EQ(dialogos->pending(), 0);
    }
    // The code stays 0 until a note is saved. The header is stored together with its first item,
    // so a refused item must not leave an empty note behind.
    EXPECT_EQ(nota->codigoNota, 0) << "not even the header was stored";
    EXPECT_EQ(contaLinhas(u"select 1 from NFE_DETALHE"_s), 0);
    EXPECT_EQ(estoquePorIsql(40), u"50.000"_s);
}

TEST_F(Painel, OutsideTheItemsTab_NothingSearchedAndTheListAsksForTheTab)
{
    painel->abaItens = false;
    painel->EdtProdutoPChange(u"PAR"_s);
    // With the items tab closed, typing opens no search list, and the double click only tells the
    // user to open the tab first.
    EXPECT_FALSE(painel->campos.buscaVisivel);
    dialogos->expectInformation(u"Click na aba Itens pra iniciar a inclusão!"_s);
    painel->DBGridBuscaPDblClick();
}

} // namespace
