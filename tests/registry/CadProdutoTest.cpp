// The product registration screen on a real database: the new-row defaults, the save checks in
// their order with their messages, and what a write leaves behind (final code, "SEM GTIN",
// reference, price history, the initial-stock entry, variants), read back from outside with isql-fb.
#include "ProdutoFixture.h"

#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"

using namespace registry;
using base::Currency;
using core::campo;

namespace registrytest {
namespace {

class CadProduto : public ProdutoTest {
protected:
    void SetUp() override
    {
        // The fixture's own setup has to run first, because produto() writes to the database it
        // prepares.
        ProdutoTest::SetUp();
        // The one product present before each test. Its barcode, reference and description are
        // what the duplicate checks run into, and its code 12 makes 13 the next free one.
        produto(12, QStringLiteral("ARROZ 5KG"), {{"CODBARRA", "7891234567895"}, {"REFERENCIA", "ARZ5"}});
    }

    // The screen as the product list opens it on a new product, with what a user types for a
    // plain valid product.
    TFrmCadProduto &novo(const QString &descricao = QStringLiteral("FEIJAO 1KG"))
    {
        // The steps follow the list's own order: start the row, complete it, show the form. The
        // values typed afterwards are the ones the save insists on, so a test can spoil a single
        // field and know which check answers. The previous screen is destroyed here, and
        // references to it end with it.
        tela = std::make_unique<TFrmCadProduto>(*dados);
        tela->novo();
        tela->completaNovoDaLista();
        tela->FormShow();
        campo(tela->qryProdutos, "DESCRICAO").setAsString(descricao);
        campo(tela->qryProdutos, "GRUPO").setAsInteger(1);
        campo(tela->qryProdutos, "UNIDADE").setAsString(QStringLiteral("UN"));
        campo(tela->qryProdutos, "PR_VENDA").setAsCurrency(Currency(10));
        return *tela;
    }
    TFrmCadProduto &abre(int codigo)
    {
        tela = std::make_unique<TFrmCadProduto>(*dados);
        tela->abre(codigo);
        tela->FormShow();
        return *tela;
    }
    // Reads from the screen held in tela at the moment of the call, so after another novo() or
    // abre() the same name means the new screen's field.
    db::Field &f(const char *nome) { return campo(tela->qryProdutos, nome); }
    int produtos() { return valor(QStringLiteral("select count(*) from PRODUTO")).toInt(); }

    std::unique_ptr<TFrmCadProduto> tela;
};

TEST_F(CadProduto, NewRow_TakesTheCompanysCodesAndRatesAndTheDefaults)
{
    // Product 40 belongs to company 2 while the new row is for company 1. A code counted per
    // company would come out as 13 instead of 41.
    executa(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                           "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                           "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF) values (40, 2, 'X', 'X', 1, 'UN', '2026-01-01', 0, 0, 0, "
                           "0, 1, 0, 0, 0, 0, '0', 0, 0, 0)"));
    // The clock is held at a fixed day so that the registration date can be compared exactly.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    TFrmCadProduto &t = novo();
    EXPECT_EQ(f("CODIGO").asInteger(), 41) << "the next code over every company's products";
    const std::pair<const char *, const char *> textos[] = {
        {"CFOP", "5102"},   {"CSTICMS", "000"}, {"CSOSN", "102"},   {"CST_EXTERNO", "000"},     {"CSOSN_EXTERNO", "102"},
        {"CSTE", "50"},     {"CSTS", "01"},     {"CSTIPI", "53"},   {"NCM", "00000000"},        {"ATIVO", "S"},
        {"EFISCAL", "S"},   {"SERVICO", "N"},   {"COMPOSICAO", "N"}, {"TIPO", "00-MERCADORIA PARA REVENDA"},
        {"GRADE", "N"},     {"RESTAUTANTE", "S"}};
    for (const auto &[c, v] : textos)
        EXPECT_EQ(f(c).asString(), QString::fromUtf8(v)) << c;
    EXPECT_EQ(f("CFOP_EXTERNO").asInteger(), 6102);
    EXPECT_EQ(f("ALIQ_ICM").asCurrency(), Currency(17));
    EXPECT_EQ(f("ALIQ_PIS").asCurrency(), Currency::fromString("1,65"));
    EXPECT_EQ(f("ALIQ_COF").asCurrency(), Currency::fromString("7,6"));
    EXPECT_EQ(f("ALIQ_ICMS_EXTERNO").asCurrency(), Currency(12));
    EXPECT_EQ(f("QTD_MIN").asCurrency(), Currency(1));
    EXPECT_EQ(f("EMPRESA").asInteger(), 1);
    EXPECT_EQ(t.dataCadastro(), "09/03/2026");
    EXPECT_EQ(t.foco, "DESCRICAO");
}

TEST_F(CadProduto, Barcode_OfAnotherProductIsRefusedWithItsCodeAndDescription)
{
    TFrmCadProduto &t = novo();
    f("CODBARRA").setAsString(QStringLiteral("7891234567895"));
    // The expected dialog has to be announced before the call that shows it. The text carries the
    // code and description of the product that owns the barcode.
    dialogos->expectInformation(QStringLiteral("Já existe produto cadastrado com este CÓDIGO DE BARRAS!\n12-ARROZ 5KG"));
    EXPECT_FALSE(t.btnSalvarClick());
    EXPECT_FALSE(t.fechar);
    EXPECT_EQ(t.qryProdutos.state(), db::DatasetState::Insert) << "the typed row stays";
    EXPECT_EQ(produtos(), 1);

    // Product 12 itself keeps its own barcode.
    TFrmCadProduto &doze = abre(12);
    // Saving product 12 with its barcode unchanged must not count the row as a duplicate of
    // itself.
    f("LOCALIZACAO").setAsString(QStringLiteral("GONDOLA 3"));
    EXPECT_TRUE(doze.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("select LOCALIZACAO from PRODUTO where CODIGO = 12")).toString(), "GONDOLA 3");
    // After a save vCodProduto holds the code of the product written, which other tests use to
    // find the new row.
    EXPECT_EQ(dados->vCodProduto, 12);
}

TEST_F(CadProduto, Barcode_BlankBecomesSemGtinAndAnyNumberMayHaveIt)
{
    const char *const barras[] = {"", "   ", "SEM GTIN"};
    for (const char *b : barras) {
        SCOPED_TRACE(b);
        // The count of products makes each description different, for example ending in 1 for the
        // first and 2 for the second. Equal descriptions would raise the duplicate question and
        // stop the save.
        TFrmCadProduto &t = novo(QStringLiteral("PRODUTO SEM CODIGO ") + QString::fromLatin1(b).trimmed() + QString::number(produtos()));
        f("CODBARRA").setAsString(QString::fromLatin1(b));
        ASSERT_TRUE(t.btnSalvarClick());
        EXPECT_EQ(valor(QStringLiteral("select CODBARRA from PRODUTO where CODIGO = :C"), {{"C", dados->vCodProduto}}).toString(),
                  "SEM GTIN");
    }
    // Three rows share this text, so it has to be exempt from the duplicate barcode check.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from PRODUTO where CODBARRA = 'SEM GTIN'")).toInt(), 3);
}

TEST_F(CadProduto, Description_EqualToAnotherAsksAndNoWritesNothing)
{
    TFrmCadProduto &t = novo(QStringLiteral("ARROZ 5KG"));
    // The first argument is the answer given: false is No. The save then stops and the row stays
    // in insert state, which lets the same screen be saved again below.
    dialogos->expectQuestion(false, QStringLiteral("Já existe produto cadastrado com esta DESCRIÇÃO!\nDeseja Continuar?"));
    EXPECT_FALSE(t.btnSalvarClick());
    EXPECT_EQ(t.qryProdutos.state(), db::DatasetState::Insert);
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(dialogos->shown().last().caption, "Confirmação");

    // A part of the message is enough for the match; here the last line of the same question is
    // given.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Continuar?"));
    EXPECT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(produtos(), 2);
}

TEST_F(CadProduto, Fuel_GasesMustAddUpToNothingOrAHundred)
{
    struct Caso {
        const char *glp, *gnn, *gni;
        // The sums are 80, 0, 100 and 100.01. Zero passes because the gases may be left out
        // altogether, while the smallest excess over 100 is refused.
        bool passa;
    } const casos[] = {{"50", "30", "0", false}, {"0", "0", "0", true}, {"60", "40", "0", true}, {"100", "0", "0.01", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.glp, c.gnn, c.gni).toStdString());
        TFrmCadProduto &t = novo(QStringLiteral("GASOLINA %1").arg(c.glp));
        f("COMBUSTIVEL").setAsString(QStringLiteral("S"));
        f("GLP").setAsCurrency(Currency::fromString(QString::fromLatin1(c.glp)));
        f("GNN").setAsCurrency(Currency::fromString(QString::fromLatin1(c.gnn)));
        f("GNI").setAsCurrency(Currency::fromString(QString::fromLatin1(c.gni)));
        if (!c.passa)
            dialogos->expectError(QStringLiteral("A soma das alíquotas de GLP, GNi e GNn são diferentes de 100% "));
        EXPECT_EQ(t.btnSalvarClick(), c.passa);
        // A save that goes through returns the row to browse state; a refused one keeps it in
        // insert state with what was typed.
        EXPECT_EQ(t.qryProdutos.state(), c.passa ? db::DatasetState::Browse : db::DatasetState::Insert);
    }
}

TEST_F(CadProduto, CstIcms_OriginZeroToEightAndTheTwelveSituations)
{
    struct Caso {
        const char *cst;
        const char *mensagem; // nullptr: saved
    } const casos[] = {
        {"0102", "CST ICMS inválido"}, {"045", "CST ICMS inválido"}, {"1A0", "CST ICMS inválido"}, {"960", "CST ICMS inválido"},
        {"00", "CST ICMS inválido"},   {"", "CST ICMS inválido"},    {"041", nullptr},             {"841", nullptr},
        {"800", nullptr},              {"090", nullptr},             {"060", "Informe o CEST!"},   {"210", "Informe o CEST!"},
        {"770", "Informe o CEST!"},    {"551", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cst);
        TFrmCadProduto &t = novo(QStringLiteral("PRODUTO CST ") + QString::fromLatin1(c.cst));
        f("CSTICMS").setAsString(QString::fromLatin1(c.cst));
        if (c.mensagem)
            dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_EQ(t.btnSalvarClick(), c.mensagem == nullptr);
        // The focus is compared for the invalid CST messages alone; for a missing CEST the test
        // leaves it open.
        if (c.mensagem && QByteArray(c.mensagem).startsWith("CST")) {
            EXPECT_EQ(t.foco, "CSTICMS");
        }
    }
    // With its CEST a substitution product is saved.
    TFrmCadProduto &t = novo(QStringLiteral("REFRIGERANTE 2L"));
    f("CSTICMS").setAsString(QStringLiteral("060"));
    f("CEST").setAsString(QStringLiteral("0300700"));
    EXPECT_TRUE(t.btnSalvarClick());
}

TEST_F(CadProduto, Checks_RunInTheirOrderAndNameTheField)
{
    // Each case but the last breaks two fields, and the message of the earlier check must win.
    // Chained together they fix the order: reference, CST, description, price, unit. Swapping two
    // neighbouring checks makes one of the cases fail.
    struct Caso {
        const char *nome;
        std::function<void(db::Dataset &)> prepara;
        const char *mensagem;
        const char *foco;
    } const casos[] = {
        {"reference", [](db::Dataset &d) { campo(d, "REFERENCIA").setAsString(QStringLiteral("ARZ5")); campo(d, "CSTICMS").clear(); },
         "Referência já Cadastrado!", "REFERENCIA"},
        {"cst before description", [](db::Dataset &d) { campo(d, "CSTICMS").clear(); campo(d, "DESCRICAO").clear(); },
         "CST ICMS inválido", "CSTICMS"},
        {"description", [](db::Dataset &d) { campo(d, "DESCRICAO").setAsString(QStringLiteral("   ")); campo(d, "PR_VENDA").setAsCurrency(0); },
         "Digite DESCRIÇÃO!", "DESCRICAO"},
        {"price", [](db::Dataset &d) { campo(d, "PR_VENDA").setAsCurrency(0); campo(d, "UNIDADE").clear(); },
         "Digite o Preço de Venda!", "PR_VENDA"},
        {"unit", [](db::Dataset &d) { campo(d, "UNIDADE").setAsString(QStringLiteral(" ")); }, "Digite a Unidade!", "UNIDADE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFrmCadProduto &t = novo(QStringLiteral("PRODUTO ") + QString::fromLatin1(c.nome).toUpper());
        c.prepara(t.qryProdutos);
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(t.btnSalvarClick());
        EXPECT_EQ(t.foco, QString::fromLatin1(c.foco));
    }
    // Product 12 is still alone, so none of the refused saves wrote a row.
    EXPECT_EQ(produtos(), 1);
}

TEST_F(CadProduto, InitialStock_OfANewProductIsItsStockAndOneAdjustmentRow)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    TFrmCadProduto &t = novo(QStringLiteral("OLEO DE SOJA 900ML"));
    f("ESTOQUE_INICIAL").setAsCurrency(Currency(5));
    // Leaving the field copies the initial stock to QTD_ATUAL on the screen, before anything is
    // written.
    t.EstoqueInicialExit();
    EXPECT_EQ(f("QTD_ATUAL").asCurrency(), Currency(5)) << "leaving the field shows the stock";
    ASSERT_TRUE(t.btnSalvarClick());
    const int codigo = dados->vCodProduto;
    EXPECT_EQ(codigo, 13);

    // The rows are read by an outside program on its own connection, so the transaction here is
    // ended first.
    dados->Conexao.commit();
    const QStringList estoque = isql(QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO = %1;").arg(codigo));
    ASSERT_EQ(estoque.size(), 1);
    EXPECT_EQ(estoque.first(), "5.000000");
    const QStringList acertos =
        isql(QStringLiteral("select E_S, QTD_A, QTD_F, DATA from ACERTA_ESTOQUE where FKPRODUTO = %1;").arg(codigo));
    // The single adjustment is an entry: E, 5 in QTD_A, 0 in QTD_F, dated by the fixed clock.
    EXPECT_EQ(acertos, QStringList{"E 5.000 0.000 2026-03-09"});

    // Initial stock 0 records nothing, and an edit never does.
    TFrmCadProduto &zero = novo(QStringLiteral("SAL 1KG"));
    f("ESTOQUE_INICIAL").setAsCurrency(Currency());
    ASSERT_TRUE(zero.btnSalvarClick());
    TFrmCadProduto &edita = abre(codigo);
    // On an existing product the 8 typed here must leave the stock at 5 and add no adjustment.
    // Otherwise each later edit could count the initial stock again.
    f("ESTOQUE_INICIAL").setAsCurrency(Currency(8));
    ASSERT_TRUE(edita.btnSalvarClick());
    EXPECT_EQ(isql(QStringLiteral("select count(*) from ACERTA_ESTOQUE;")), QStringList{"1"});
    EXPECT_EQ(isql(QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO = %1;").arg(codigo)), QStringList{"5.000000"});
}

TEST_F(CadProduto, PriceHistory_OneRowWithThePreviousPriceOfAnExistingProduct)
{
    produto(20, QStringLiteral("CAFE 500G"), {{"PR_VENDA", "10"}});
    TFrmCadProduto &t = abre(20);
    // The sale price found on opening is kept as the reference; the save compares with it to
    // decide whether a history row is due.
    EXPECT_EQ(t.rUltimoPreco, Currency(10));
    f("PR_VENDA").setAsCurrency(Currency(12));
    ASSERT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PROD_ULTIMOS_PRECOS")), 1);
    EXPECT_EQ(dinheiro(valor(QStringLiteral("select ULTIMO_PRECO from PROD_ULTIMOS_PRECOS where FKPRODUTO = 20"))), Currency(10));

    // Saving without a price change records nothing; a new product has no earlier price.
    TFrmCadProduto &sem = abre(20);
    f("LOCALIZACAO").setAsString(QStringLiteral("A1"));
    ASSERT_TRUE(sem.btnSalvarClick());
    // The new product has price 10 and still adds no row, so the count stays at the one from the
    // change to 12.
    ASSERT_TRUE(novo(QStringLiteral("ACUCAR 1KG")).btnSalvarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PROD_ULTIMOS_PRECOS")), 1);
}

TEST_F(CadProduto, PriceHistory_TheReferenceFollowsEveryWrite)
{
    produto(20, QStringLiteral("CAFE 500G"), {{"PR_VENDA", "10"}});
    TFrmCadProduto &t = abre(20);
    f("PR_VENDA").setAsCurrency(Currency(12));
    // The write moves the reference price on to 12. If it stayed at the opening price, the next
    // change would record 10.00 twice instead of 10.00 and 12.00.
    t.gravaProduto(); // a write that leaves the screen open (a kit change)
    // The row has to be put back into edit state after each write before it can be changed.
    t.qryProdutos.edit();
    f("PR_VENDA").setAsCurrency(Currency(15));
    t.gravaProduto();
    t.qryProdutos.edit();
    t.gravaProduto(); // the same price again
    db::Query h(dados->Conexao);
    // The cast makes the database return the price as text with its two decimals, which can be
    // compared with fixed strings.
    h.setSql(QStringLiteral("select cast(ULTIMO_PRECO as varchar(20)) from PROD_ULTIMOS_PRECOS order by CODIGO"));
    h.open();
    EXPECT_EQ(coluna(h, h.field(0).fieldName()), (QStringList{"10.00", "12.00"}));
}

TEST_F(CadProduto, Reference_EmptyTakesTheCode)
{
    TFrmCadProduto &t = novo();
    // Spaces alone count as empty, so the save replaces them with the code, 13.
    f("REFERENCIA").setAsString(QStringLiteral("  "));
    ASSERT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("select REFERENCIA from PRODUTO where CODIGO = 13")).toString(), "13");
    // Leaving the field blank shows the code at once.
    TFrmCadProduto &n = novo(QStringLiteral("MACARRAO"));
    n.ReferenciaExit();
    EXPECT_EQ(f("REFERENCIA").asString(), f("CODIGO").asString());
    // A reference with a full stop is kept as stored.
    produto(30, QStringLiteral("PARAFUSO"), {{"REFERENCIA", "1.5"}});
    TFrmCadProduto &p = abre(30);
    ASSERT_TRUE(p.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("select REFERENCIA from PRODUTO where CODIGO = 30")).toString(), "1.5");
}

TEST_F(CadProduto, Escape_YesWritesNothingAndLeavesNoProductCode)
{
    // A code left over from an earlier choice, there to show that closing without saving resets it
    // to 0 and the caller does not take 77 for the result.
    dados->vCodProduto = 77;
    TFrmCadProduto &t = abre(12);
    f("DESCRICAO").setAsString(QStringLiteral("ARROZ TIPO 1 5KG"));
    // Answering No keeps the screen and the changed description in edit state; answering Yes,
    // below, gives the change up.
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de produtos?"));
    EXPECT_FALSE(t.btnSairClick());
    EXPECT_EQ(t.qryProdutos.state(), db::DatasetState::Edit);
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair do cadastro de produtos?"));
    ASSERT_TRUE(t.btnSairClick());
    t.FormClose();
    EXPECT_EQ(dados->vCodProduto, 0);
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 12")).toString(), "ARROZ 5KG");
}

TEST_F(CadProduto, Grade_ClearingAsksAndDeletesStocklessVariantsOnly)
{
    produto(50, QStringLiteral("CAMISETA"), {{"GRADE", "S"}});
    // Both variants have stock 0, the condition for deleting them when the product stops using
    // GRADE.
    variante(1, 50, QStringLiteral("P"), 0);
    variante(2, 50, QStringLiteral("M"), 0);
    const QString variantes = QStringLiteral("select * from PRODUTO_GRADE where FK_PRODUTO = 50");

    TFrmCadProduto &t = abre(50);
    f("GRADE").setAsString(QStringLiteral("N"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja Continuar?"));
    // No refuses the whole save, so both the variants and the product's flag stay as they were;
    // the same screen can then be saved with Yes.
    EXPECT_FALSE(t.btnSalvarClick());
    EXPECT_EQ(contaLinhas(variantes), 2);
    dialogos->expectQuestion(true, QStringLiteral("todas as variações deste produto serão excluídas"));
    EXPECT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(contaLinhas(variantes), 0);
    EXPECT_EQ(valor(QStringLiteral("select GRADE from PRODUTO where CODIGO = 50")).toString(), "N");

    // Variants holding stock are never deleted.
    produto(51, QStringLiteral("BERMUDA"), {{"GRADE", "S"}});
    variante(3, 51, QStringLiteral("G"), 4);
    TFrmCadProduto &s = abre(51);
    f("GRADE").setAsString(QStringLiteral("N"));
    // With 4 in stock there is no question to answer: the screen gives the message and refuses,
    // and the product keeps GRADE at S.
    dialogos->expectInformation(QStringLiteral("A grade deste produto possui estoque!"));
    EXPECT_FALSE(s.btnSalvarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PRODUTO_GRADE where FK_PRODUTO = 51")), 1);
    EXPECT_EQ(valor(QStringLiteral("select GRADE from PRODUTO where CODIGO = 51")).toString(), "S");
}

TEST_F(CadProduto, Grade_StockMustMatchTheVariantsWhenTheCompanyBlocksNegativeStock)
{
    // The product has 5 in stock while its variants hold 2 + 2 = 4, a difference that matters once
    // the company blocks negative stock.
    produto(60, QStringLiteral("TENIS"), {{"GRADE", "S"}, {"CONTROLA_ESTOQUE_GRADE", "S"}, {"QTD_ATUAL", "5"}});
    variante(4, 60, QStringLiteral("39"), 2);
    variante(5, 60, QStringLiteral("40"), 2);
    TFrmCadProduto &livre = abre(60);
    EXPECT_TRUE(livre.btnSalvarClick()) << "a company that allows negative stock does not compare";

    executa(QStringLiteral("update EMPRESA set BLOQUEAR_ESTOQUE_NEGATIVO = 'S'"));
    TFrmCadProduto &t = abre(60);
    dialogos->expectError(QStringLiteral("Quantidade em Grade é Diferente de Estoque Atual!!"));
    EXPECT_FALSE(t.btnSalvarClick());
    // The variants now add up to 2 + 3 = 5. The same open screen is saved again, so the check has
    // to read their quantities at each save and not keep the earlier sum.
    executa(QStringLiteral("update PRODUTO_GRADE set QTD = 3 where CODIGO = 5"));
    EXPECT_TRUE(t.btnSalvarClick());
}

TEST_F(CadProduto, FinalCode_IsTakenAgainWhenAnotherTerminalUsedTheShownOne)
{
    TFrmCadProduto &t = novo(QStringLiteral("LEITE 1L"));
    // The code shown on a new row is provisional: it is not reserved, and another terminal can use
    // it before the save.
    const int provisorio = int(f("CODIGO").asInteger());
    EXPECT_EQ(provisorio, 13);
    auto outro = outroTerminal();
    outro->Conexao.execSQL(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, "
                                          "ULT_COMPRA, ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, "
                                          "PR_VENDA_ANTERIOR, QTD_ATUAL, QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, GRADE) values "
                                          "(13, 1, 'PAO', 'X', 1, 'UN', '2026-01-01', 0, 0, 0, 0, 1, 0, 0, 0, 0, '0', 0, 0, 0, 'S')"));
    outro->Conexao.execSQL(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (9, 13, 'P', 1)"));
    // The commit makes product 13 visible to the first connection, whose save then has to move on
    // to 14.
    outro->Conexao.commit();
    ASSERT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(dados->vCodProduto, 14);
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 14")).toString(), "LEITE 1L");

    // Dropping a new product whose shown code is now another's leaves that product's variants.
    TFrmCadProduto &n = novo(QStringLiteral("IOGURTE"));
    // Puts the row back on code 13, which now belongs to PAO with its own variant. Closing must
    // not clear variants by the shown code alone.
    f("CODIGO").setAsInteger(13);
    n.FormClose();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PRODUTO_GRADE where FK_PRODUTO = 13")), 1);
}

TEST_F(CadProduto, RefusedWrite_ShowsTheDatabaseTextAndLeavesNothingBehind)
{
    // A known value to compare with afterwards: a refused save must not replace the last product
    // code.
    dados->vCodProduto = 5;
    TFrmCadProduto &t = novo(QStringLiteral("PRODUTO SEM GRUPO"));
    f("ESTOQUE_INICIAL").setAsCurrency(Currency(5));
    f("GRUPO").clear(); // the table refuses a product without a group
    // Only the column name is expected, since the rest of the message is the database's own text.
    dialogos->expectError(QStringLiteral("GRUPO"));
    EXPECT_FALSE(t.btnSalvarClick());
    EXPECT_FALSE(t.fechar);
    EXPECT_EQ(t.qryProdutos.state(), db::DatasetState::Insert) << "everything typed is still there";
    EXPECT_EQ(f("DESCRICAO").asString(), "PRODUTO SEM GRUPO");
    EXPECT_EQ(dados->vCodProduto, 5);
    // Committing after the refusal makes the next counts meaningful: a stock entry still pending
    // in the transaction would become permanent here and be counted.
    dados->Conexao.commit();
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from ACERTA_ESTOQUE")), 0) << "the stock entry went with the refused row";

    // With the group filled in, the same screen saves, and the stock entry is written once in
    // spite of the two attempts.
    f("GRUPO").setAsInteger(1);
    EXPECT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from ACERTA_ESTOQUE")), 1);
}

TEST_F(CadProduto, Opening_ForPurchasePriceFocusAndTabsFromTheFlags)
{
    produto(70, QStringLiteral("KIT CHURRASCO"), {{"COMPOSICAO", "S"}, {"COMBUSTIVEL", "N"}, {"GRADE", "S"}, {"USA_TAB_PRECO", "N"}});
    tela = std::make_unique<TFrmCadProduto>(*dados);
    // Tag is set before the screen is opened and shown, which is why the abre() helper is not
    // used. With 1 the focus starts on the purchase price.
    tela->Tag = 1;
    tela->abre(70);
    tela->FormShow();
    EXPECT_EQ(tela->foco, "PR_CUSTO");
    // Each tab follows its own flag on the product: S shows it and N hides it.
    EXPECT_TRUE(tela->abaComposicao());
    EXPECT_TRUE(tela->abaGrade());
    EXPECT_FALSE(tela->abaCombustivel());
    EXPECT_FALSE(tela->abaTabPreco());
    // Nothing edited: the save only closes.
    tela->qryProdutos.cancel();
    EXPECT_TRUE(tela->btnSalvarClick());
    EXPECT_TRUE(tela->fechar);
}

} // namespace
} // namespace registrytest
