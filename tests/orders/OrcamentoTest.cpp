// Quotes on a real database: the price rule as a table, the scan field, the line checks, the
// totals and the discount spread, leaving a new quote without lines, the list's search, reopen
// and cancel rules, orcamento.txt against its golden file on the captured receipt printer,
// RelOrcamento rendered to PDF for mail, and the WhatsApp queue.
#include "OrdensFixture.h"

#include "orders/CadOrcamento.h"
#include "orders/Orcamento.h"
#include "orders/OrcamentoRegras.h"
#include "orders/OrdemServico.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/TempDir.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmCadOrcamento;
using orders::TfrmOrcamento;

namespace {

// Covers quotes from the price rule up to printing, mail and the message queue. Tests that need a
// stored quote in a given state insert it with orcamento and linha by plain SQL, while tests of
// the editor build theirs through editorNovo and digitaLinha. Results are mostly read back with
// isqlValor, which commits first and then looks at the database from outside. Dialogs are
// scripted, so each expected message or question is queued on dialogos before the call that opens
// it. The PDF tests extend the same fixture with a temporary program folder that holds the report.
Currency c(const char *t) { return Currency::fromString(QString::fromLatin1(t)); }

class Orcamentos : public OrdensTest {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the data module that executa works on, and person 5, whom
        // the update further down fills in.
        OrdensTest::SetUp();
        // Lines go before their quotes and sellers go last, so nothing is left pointing at a
        // deleted row. A table name cannot be a bound parameter, so it is pasted into the text.
        for (const char *t : {"ORCAMENTO_ITEM", "ORCAMENTO", "MENSAGEM_ZAP", "VENDEDORES"})
            executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        executa(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) values (1, 'CARLOS VENDEDOR', 'S', 1)"));
        // editorNovo types no seller, and Gravar refuses a quote without one, so seller 1 is made
        // the default here.
        executa(QStringLiteral("update VENDAS_PARAMETROS set VENDEDOR_PADRAO = 1"));
        executa(QStringLiteral("update PESSOA set ENDERECO = 'RUA A', NUMERO = '10', BAIRRO = 'CENTRO', MUNICIPIO = 'TERESINA', UF = 'PI', "
                               "CEP = '64000000', FONE1 = '(86) 3221-0000' where CODIGO = 5"));
        dados->aMenu = QStringLiteral("MnOrcamento");
    }

    // A stored quote of company 1 and its line.
    void orcamento(int codigo, const QString &situacao, const QDate &data = kHoje, const QVariantMap &extras = {})
    {
        // The totals start at 0 and linha does not raise them, so a test that prints or searches
        // by totals passes them in extras.
        executa(QStringLiteral("insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, CLIENTE, SITUACAO, FKEMPRESA, SUBTOTAL, "
                               "PERCENTUAL, DESCONTO, TOTAL, CIDADE, UF) values (:C, :D, 1, 5, 'MARIA DA SILVA', :S, 1, 0, 0, 0, 0, "
                               "'TERESINA', 'PI')"),
                {{"C", codigo}, {"D", data}, {"S", situacao}});
        // Each key of extras is pasted in as a column name and only its value is bound, so keys
        // must be real columns of ORCAMENTO. They are applied after the insert and can replace any
        // of its values.
        for (auto it = extras.begin(); it != extras.end(); ++it)
            executa(QStringLiteral("update ORCAMENTO set %1 = :V where CODIGO = :C").arg(it.key()), {{"V", it.value()}, {"C", codigo}});
    }
    // The statement itself works out TOTAL, so a quantity of 1.5 at 100 is stored as 150. A grade
    // of 0 means no variant and is stored as null.
    void linha(int codigo, int orc, int produto, const QString &qtd, const QString &preco, int grade = 0)
    {
        // ITEM is the quote's highest number plus 1. On a quote without lines max gives null,
        // which coalesce turns into 0, so the first line becomes 1.
        executa(QStringLiteral("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, FK_GRADE, DESCRICAO, QTD, PRECO, TOTAL) "
                               "values (:C, :O, (select coalesce(max(ITEM), 0) + 1 from ORCAMENTO_ITEM where FK_ORCAMENTO = :O), :P, :G, "
                               "'LINHA', :Q, :PR, :Q * :PR)"),
                {{"C", codigo}, {"O", orc}, {"P", produto}, {"G", grade > 0 ? QVariant(grade) : QVariant()}, {"Q", qtd}, {"PR", preco}});
    }
    int contaOrcamentos() { return isqlValor(QStringLiteral("select count(*) from ORCAMENTO")).toInt(); }
    // Gives the discounts in ITEM order, so a test can compare them with the order in which it
    // typed the lines. A quote without lines gives an empty list.
    QStringList descontosDasLinhas(int orc)
    {
        QStringList d;
        core::consulta(dados->Conexao, QStringLiteral("select DESCONTO from ORCAMENTO_ITEM where FK_ORCAMENTO = :O order by ITEM"),
                       {{"O", orc}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next())
                               d << q.field(0).asCurrency().toString();
                       });
        return d;
    }
    // Tests insert their quotes before calling this. Rows changed by SQL afterwards need Atualizar
    // before the list is used again.
    std::unique_ptr<TfrmOrcamento> lista()
    {
        auto l = std::make_unique<TfrmOrcamento>(*dados);
        l->FormCreate();
        l->btnNovoVisivel = l->btnAlterarVisivel = l->btnCancelarVisivel = true;
        l->FormShow();
        return l;
    }
    // A new quote in the editor for customer 5 by seller 1, its lines typed.
    std::unique_ptr<TfrmCadOrcamento> editorNovo()
    {
        // No row exists yet when this returns: the header is stored together with the first line,
        // which is why LineChecks still counts 0 quotes after its refusals.
        auto e = std::make_unique<TfrmCadOrcamento>(*dados);
        e->novo(dados->Numerador(QStringLiteral("ORCAMENTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        e->FormShow();
        e->altera(QStringLiteral("CLIENTE"), QStringLiteral("MARIA"));
        // The search has to run before aplicaCliente, which takes over the customer it found.
        e->PesquisaCliente(QStringLiteral("MARIA"));
        e->aplicaCliente();
        return e;
    }
    // Types one line the way a user would and stores it. Without a price the line keeps the one
    // that comes with the product.
    void digitaLinha(TfrmCadOrcamento &e, int produto, const char *qtd, const char *preco = nullptr)
    {
        e.novaLinha();
        e.alteraQtd(c(qtd));
        e.escolheProduto(produto);
        // The price is typed after the product so that it replaces the product's own: product 2
        // sells at 50 but goes in at 33.33 in the discount test.
        if (preco)
            e.alteraPreco(c(preco));
        e.GravaLinha();
    }
};

// The table fixes the order of the rule. A variant's price beats everything, then a running
// promotion beats the sale price, and wholesale applies from its quantity on. During a promotion,
// wholesale uses the promotional wholesale price, unless that is 0, in which case the retail
// promotion stays.
TEST_F(Orcamentos, PriceRule_Table)
{
    // The dates lie around kHoje, the day the fixture sets the clock to. A promotion still counts
    // on its last day, as the rows ending on kHoje show.
    const QDate ontem = kHoje.addDays(-1);
    // produto holds the columns to set for the case, grade the variant's code or 0 for none, and
    // preco the price expected for qtd.
    struct Caso {
        const char *nome;
        QVariantMap produto;
        int grade;
        const char *qtd;
        const char *preco;
    } casos[] = {
        {"plain sale price", {}, 0, "1", "100"},
        {"a variant's price wins over a promotion", {{"INICIO_PROMOCAO", ontem}, {"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 5}}, 71, "1", "12"},
        {"promotion from yesterday to today", {{"INICIO_PROMOCAO", ontem}, {"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 90}}, 0, "1", "90"},
        {"promotion price 0 still applies", {{"INICIO_PROMOCAO", ontem}, {"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 0}}, 0, "1", "0"},
        {"promotion without start date", {{"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 80}}, 0, "1", "80"},
        {"promotion without end date never applies", {{"INICIO_PROMOCAO", ontem}, {"PRECO_PROMO_VAREJO", 80}}, 0, "1", "100"},
        {"promotion ended yesterday", {{"INICIO_PROMOCAO", ontem.addDays(-5)}, {"FIM_PROMOCAO", ontem}, {"PRECO_PROMO_VAREJO", 80}}, 0, "1", "100"},
        {"wholesale below its quantity", {{"QTD_ATACADO", 10}, {"PRECO_ATACADO", 8}}, 0, "9.999", "100"},
        {"wholesale at its quantity", {{"QTD_ATACADO", 10}, {"PRECO_ATACADO", 8}}, 0, "10", "8"},
        {"QTD_ATACADO 0 never gives wholesale", {{"QTD_ATACADO", 0}, {"PRECO_ATACADO", 8}}, 0, "50", "100"},
        {"promotion wholesale", {{"INICIO_PROMOCAO", ontem}, {"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 90}, {"QTD_ATACADO", 10}, {"PRECO_PROMO_ATACADO", 70}}, 0, "10", "70"},
        {"promotion wholesale 0 keeps the retail promotion", {{"INICIO_PROMOCAO", ontem}, {"FIM_PROMOCAO", kHoje}, {"PRECO_PROMO_VAREJO", 90}, {"QTD_ATACADO", 10}, {"PRECO_PROMO_ATACADO", 0}}, 0, "10", "90"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // All cases share the same rows, so each starts by clearing the promotion and wholesale
        // columns. Otherwise the promotion of one case would still be running in the next.
        executa(QStringLiteral("update PRODUTO set PR_VENDA = 100, INICIO_PROMOCAO = null, FIM_PROMOCAO = null, PRECO_PROMO_VAREJO = null, "
                               "PRECO_PROMO_ATACADO = null, PRECO_ATACADO = null, QTD_ATACADO = null where CODIGO in (1, 7)"));
        // Variant 71 belongs to product 7, so a case with a grade has to use that product. The
        // others use product 1.
        const int produto = k.grade > 0 ? 7 : 1;
        for (auto it = k.produto.begin(); it != k.produto.end(); ++it)
            executa(QStringLiteral("update PRODUTO set %1 = :V where CODIGO = :P").arg(it.key()), {{"V", it.value()}, {"P", produto}});
        // The quantity is compared as it stands, without rounding: with wholesale from 10, a
        // quantity of 9.999 still pays 100 and 10 pays 8.
        EXPECT_EQ(orders::buscaPreco(dados->Conexao, produto, k.grade, c(k.qtd)), c(k.preco));
    }
}

TEST_F(Orcamentos, ScanField_QuantityBarcodeAndUnknownProduct)
{
    // What stands before the star is the quantity, with a comma as decimal sign, and what follows
    // is the barcode without its blanks. A quantity that is missing or unreadable counts as 1, so
    // abc*789 is one piece of 789.
    struct Caso {
        const char *texto, *barra, *qtd;
    } casos[] = {{"3*789", "789", "3"}, {"789", "789", "1"}, {"abc*789", "789", "1"}, {"*789", "789", "1"}, {"2,5* 789 ", "789", "2.5"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.texto);
        const orders::LeituraCodigo l = orders::separaCodigo(QString::fromLatin1(k.texto));
        EXPECT_EQ(l.vPesquisa, QString::fromLatin1(k.barra));
        EXPECT_EQ(l.vQtd, c(k.qtd));
    }

    // With wholesale from 3 pieces, the two scans below get different prices: 3 at 90 make 270 and
    // 1 at 100 makes 100.
    executa(QStringLiteral("update PRODUTO set QTD_ATACADO = 3, PRECO_ATACADO = 90 where CODIGO = 1"));
    auto e = editorNovo();
    EXPECT_TRUE(e->InsereItemCodBarra(QStringLiteral("3*7891000000011")));
    EXPECT_TRUE(e->InsereItemCodBarra(QStringLiteral("abc*7891000000011")));
    // FAIL leaves the test when nothing is thrown, and an exception of another type is not caught
    // here, so both fail the test.
    try {
        e->InsereItemCodBarra(QStringLiteral("2*000"));
        FAIL() << "an unknown barcode must be refused";
    } catch (const base::Error &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Produto não encontrado!"));
    }
    EXPECT_FALSE(e->InsereItemCodBarra(QString())) << "an empty field adds nothing";
    const QVariantMap primeira = core::linha(dados->Conexao, QStringLiteral("select QTD, PRECO, TOTAL, ITEM, DESCRICAO from ORCAMENTO_ITEM "
                                                                            "where FK_ORCAMENTO = :O order by ITEM"),
                                             {{"O", e->codigo()}});
    EXPECT_EQ(orders::moeda(primeira.value("QTD")), c("3"));
    EXPECT_EQ(orders::moeda(primeira.value("PRECO")), c("90")) << "priced by the rule for quantity 3";
    EXPECT_EQ(primeira.value("DESCRICAO").toString(), QStringLiteral("FILTRO DE OLEO"));
    // Two lines for four scans: neither the unknown barcode nor the empty field stored anything.
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from ORCAMENTO_ITEM")).toInt(), 2);
    // 270 plus 100. Gravar was not called, so the header's subtotal is stored along with the
    // lines.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(SUBTOTAL as numeric(18,2)) from ORCAMENTO")), QStringLiteral("370.00"));
}

TEST_F(Orcamentos, IncrementalSearch_MatchesInCodeAndPricesTheLine)
{
    auto e = editorNovo();
    e->novaLinha();
    // The keys arrive one at a time, and the search text collects them in upper case. The line
    // takes the product found, along with its price.
    for (QChar c : QStringLiteral("cor"))
        e->teclaPesquisa(c);
    EXPECT_EQ(e->vletras, QStringLiteral("COR"));
    EXPECT_EQ(e->linha.produto, 2) << "CORREIA";
    EXPECT_EQ(e->linha.preco, c("50"));
    // A refused key returns 0 and leaves the search text as it was.
    EXPECT_EQ(e->teclaPesquisa(u'\''), 0) << "a quote is not a key the search takes";
    EXPECT_EQ(e->vletras, QStringLiteral("COR"));
    // Each backspace takes one letter off, so three are needed to empty COR.
    e->teclaPesquisa(u'\b');
    e->teclaPesquisa(u'\b');
    e->teclaPesquisa(u'\b');
    EXPECT_TRUE(e->vletras.isEmpty());
    // The return value is the code of the product found, here PNEU.
    EXPECT_EQ(e->teclaPesquisa(u'4'), 4) << "all digits: the product with that code";
    EXPECT_EQ(e->filtraProdutos(QStringLiteral("X' OR '1'='1")), 0) << "any text is only looked for";
    // A search that finds nothing leaves the line on the product it already had, so GravaLinha
    // below still stores PNEU.
    EXPECT_EQ(e->linha.produto, 4);
    e->GravaLinha();
    EXPECT_TRUE(e->vletras.isEmpty()) << "storing a line empties the search";
    EXPECT_EQ(isqlValor(QStringLiteral("select DESCRICAO from ORCAMENTO_ITEM")), QStringLiteral("PNEU"));
}

TEST_F(Orcamentos, LineChecks_RefuseAndLeaveNothing)
{
    auto e = editorNovo();
    e->novaLinha();
    // 0 is accepted for both quantity and price; refusal starts below it.
    EXPECT_NO_THROW(e->alteraQtd(c("0")));
    EXPECT_NO_THROW(e->alteraPreco(c("0")));
    // qtd tells whether valor goes into the quantity or the price. Each field gets one value below
    // its range and one above it.
    struct Caso {
        bool qtd;
        const char *valor, *mensagem;
    } casos[] = {{true, "-1", "Quantidade Inválida!"},
                 {true, "100000", "Quantidade maior que o permitido!"},
                 {false, "-0.01", "Valor Inválido!"},
                 {false, "1000000", "Valor maior que o permitido!"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.valor);
        try {
            k.qtd ? e->alteraQtd(c(k.valor)) : e->alteraPreco(c(k.valor));
            FAIL();
        } catch (const base::Error &err) {
            // The messages are narrow literals with accented letters, so they are read as UTF-8.
            // The plain numbers in c() need no more than Latin-1.
            EXPECT_EQ(err.message(), QString::fromUtf8(k.mensagem));
        }
    }
    // Starts a fresh line, so that the missing product is the reason for the refusal and not a
    // value left over from the cases above.
    e->novaLinha();
    try {
        e->GravaLinha();
        FAIL();
    } catch (const base::Error &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Informe a Descrição do Produto"));
    }
    EXPECT_EQ(contaOrcamentos(), 0) << "a refused line stores no header either";
}

TEST_F(Orcamentos, DiscountSpread_SharesAddUpToTheHeaderDiscount)
{
    auto e = editorNovo();
    // The largest line stands in the middle on purpose: a remainder given to the first or the last
    // line would show in the list compared below.
    digitaLinha(*e, 2, "1", "33.33");
    digitaLinha(*e, 4, "1", "33.34");
    digitaLinha(*e, 8, "1", "33.33");
    EXPECT_EQ(e->moedaDe(QStringLiteral("SUBTOTAL")), c("100"));
    e->altera(QStringLiteral("DESCONTO"), QVariant::fromValue(c("10")));
    // altera only types the amount. Leaving the field is what works out the percentage, here 10 on
    // 100.
    e->saiDesconto();
    EXPECT_EQ(e->moedaDe(QStringLiteral("PERCENTUAL")), c("10"));
    dialogos->expectInformation(QStringLiteral("Orçamento Salvo com Sucesso!"));
    e->Gravar();
    // At 10 percent the lines get 3.333, 3.334 and 3.333, each cut to 3.33. That adds up to 9.99,
    // and the missing 0.01 makes the middle share 3.34.
    EXPECT_EQ(descontosDasLinhas(e->codigo()), (QStringList{"3.33", "3.34", "3.33"})) << "the remainder goes to the 33.34 line";
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(TOTAL as numeric(18,2)) from ORCAMENTO")), QStringLiteral("90.00"));
    // Each line comes to 30.00 after its share, 33.34 less 3.34 for instance, so the lines add up
    // to the header's total.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(sum(TOTAL_C_DESCONTO) as numeric(18,2)) from ORCAMENTO_ITEM")), QStringLiteral("90.00"));

    // The pure spread: a subtotal of 0 gives shares of 0 instead of a division by zero.
    EXPECT_EQ(orders::rateiaDesconto(c("5"), Currency(), {Currency(), Currency()}), (std::vector<Currency>{Currency(), Currency()}));
}

TEST_F(Orcamentos, PercentageAndAmount_KeepEachOtherInStep)
{
    auto e = editorNovo();
    digitaLinha(*e, 2, "1", "155.55");
    e->altera(QStringLiteral("PERCENTUAL"), QVariant::fromValue(c("10")));
    e->saiPercentual();
    EXPECT_EQ(e->moedaDe(QStringLiteral("DESCONTO")), c("15.56")) << "15.555 stored with two decimals";
    // 155.55 less the rounded 15.56, not less 15.555, so the total agrees with the discount shown.
    EXPECT_EQ(e->moedaDe(QStringLiteral("TOTAL")), c("139.99"));
    // The percentage is cleared first, so the value checked below has to come from saiDesconto and
    // cannot be the 10 typed earlier.
    e->altera(QStringLiteral("PERCENTUAL"), QVariant::fromValue(Currency()));
    e->altera(QStringLiteral("DESCONTO"), QVariant::fromValue(c("15")));
    e->saiDesconto();
    // 15 of 155.55 is 9.643 percent, kept with two decimals.
    EXPECT_EQ(e->moedaDe(QStringLiteral("PERCENTUAL")), c("9.64"));
}

TEST_F(Orcamentos, SaveAndFinalize_RefusalsAndStates)
{
    auto e = editorNovo();
    // Finalizing without any line stops at the warning. The line is typed only afterwards, so that
    // the later checks are reached.
    dialogos->expectWarning(QStringLiteral("Informe os Itens do Orçamento!"));
    e->Finalizar();
    digitaLinha(*e, 2, "2");
    // One field is emptied at a time and filled again before the next, so each warning has a
    // single cause.
    e->altera(QStringLiteral("FKVENDEDOR"), QVariant());
    dialogos->expectWarning(QStringLiteral("Informe o Vendedor!"));
    e->Gravar();
    e->altera(QStringLiteral("FKVENDEDOR"), 1);
    e->altera(QStringLiteral("CLIENTE"), QString());
    dialogos->expectWarning(QStringLiteral("Informe o Cliente!"));
    e->Gravar();
    e->altera(QStringLiteral("CLIENTE"), QStringLiteral("MARIA DA SILVA"));
    // Finalizing asks twice: first whether to finalize, then whether to leave the screen. Both
    // answers are queued in that order before the call.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR ORÇAMENTO?"));
    dialogos->expectQuestion(false, QStringLiteral("Deseja Sair da Tela?"));
    e->Finalizar();
    EXPECT_FALSE(e->fechar) << "No keeps the finished quote on screen";
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from ORCAMENTO")), QStringLiteral("F"));
    // The test types no phone number. It comes from CELULAR1 of customer 5 and is still there
    // after CLIENTE was emptied and typed again.
    EXPECT_EQ(isqlValor(QStringLiteral("select CELULAR from ORCAMENTO")), QStringLiteral("86999990000"));
}

TEST_F(Orcamentos, LeavingANewQuoteWithoutLines_LeavesNoRow)
{
    auto e = editorNovo();
    digitaLinha(*e, 2, "1");
    // ExcluiItem wants the line's own CODIGO, not its ITEM number. The items query stands on the
    // line just stored.
    const int linhaCodigo = int(core::campo(e->qryItens, "CODIGO").asInteger());
    dialogos->expectQuestion(true, QStringLiteral("Deseja Excluir Produto?"));
    EXPECT_TRUE(e->ExcluiItem(linhaCodigo));
    EXPECT_EQ(contaOrcamentos(), 1) << "the header was stored with its first line";
    // The quote is now a header without lines. Answering No must leave that row alone, and only
    // the Yes further down removes it.
    dialogos->expectQuestion(false, QStringLiteral("Deseja Sair da Tela?"));
    EXPECT_FALSE(e->Sair());
    EXPECT_EQ(contaOrcamentos(), 1) << "No changes nothing";
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
    EXPECT_TRUE(e->Sair());
    EXPECT_EQ(contaOrcamentos(), 0);

    // This second editor never stores a line, so leaving it takes the other path, where there is
    // no header row to remove.
    auto nunca = editorNovo();
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
    EXPECT_TRUE(nunca->Sair());
    EXPECT_EQ(contaOrcamentos(), 0) << "a header never stored leaves nothing";
}

TEST_F(Orcamentos, ListSearch_NumberPrefixTotalFromAndPeriod)
{
    // Only quote 120 gets 150.50. The others stay at 10, so a search by total can tell them apart.
    for (int n : {12, 120, 129, 13, 1200})
        orcamento(n, QStringLiteral("A"), kHoje, {{"TOTAL", n == 120 ? "150.50" : "10"}});
    // 125 also begins with 12, so nothing but the period can keep it out of the first search.
    orcamento(125, QStringLiteral("A"), kHoje.addMonths(-2));
    auto l = lista();
    // Walks the whole result and leaves the list at its end, so the order of the rows is compared
    // as well.
    const auto codigos = [&] {
        QList<int> r;
        for (l->qryOrcamento.first(); !l->qryOrcamento.eof(); l->qryOrcamento.next())
            r << int(core::campo(l->qryOrcamento, "CODIGO").asInteger());
        return r;
    };
    // The number is matched as a prefix: 12 finds 1200 too, but not 13.
    l->busca.edtLoc = QStringLiteral("12");
    l->Filtrar();
    EXPECT_EQ(codigos(), (QList<int>{12, 120, 129, 1200})) << "125 is outside the period";
    // Clicking a title makes that column the one searched, which shows in the label and in the
    // marked title.
    l->TitleClick(6);
    EXPECT_EQ(l->busca.lblLocalizar, QStringLiteral("Localizar <<Total>>"));
    EXPECT_EQ(l->busca.titulos[6], QStringLiteral(">>Total"));
    // The total is a lower limit and takes a comma as decimal sign. Quote 120 is exactly at
    // 150.50, so the limit itself counts.
    l->busca.edtLoc = QStringLiteral("150,5");
    l->Filtrar();
    EXPECT_EQ(codigos(), (QList<int>{120}));
    l->TitleClick(2);
    l->busca.edtLoc = QStringLiteral("SILVA' or 1=1 --");
    EXPECT_NO_THROW(l->Filtrar());
    EXPECT_TRUE(codigos().isEmpty()) << "a quote in the text is just a character";
    empresaFlag(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("S"));
    // The flag was changed in the table only. The module's open company query has to be read again
    // before the list can see it.
    core::reabre(dados->qryEmpresa);
    l->busca.edtLoc = QStringLiteral("SILVA");
    l->Filtrar();
    // SILVA stands at the end of the name, so finding it takes the search inside the text. The
    // five are the quotes within the period; 125 stays out.
    EXPECT_EQ(codigos().size(), 5);
    // The keys accepted depend on the column searched: letters pass for the name but not for the
    // number, which refuses the comma as well.
    EXPECT_TRUE(l->teclaAceita(u'A'));
    l->TitleClick(0);
    EXPECT_FALSE(l->teclaAceita(u'A'));
    EXPECT_FALSE(l->teclaAceita(u','));
}

TEST_F(Orcamentos, ReopenAndCancel_Rules)
{
    orcamento(1, QStringLiteral("F"));
    linha(11, 1, 2, QStringLiteral("1"), QStringLiteral("50"));
    orcamento(2, QStringLiteral("C"));
    orcamento(3, QStringLiteral("I"));
    orcamento(4, QStringLiteral("A"));
    auto l = lista();
    int abertos = 0;
    // Runs inside Alterar in place of the editor window. It counts how often an editor opens,
    // checks that the quote arrives open and editable, and saves it, which stores the reopened
    // state.
    l->mostraEditor = [&](TfrmCadOrcamento &e) {
        ++abertos;
        EXPECT_EQ(e.valor(QStringLiteral("SITUACAO")).toString(), QStringLiteral("A"));
        EXPECT_TRUE(e.editavel);
        dialogos->expectInformation(QStringLiteral("Orçamento Salvo com Sucesso!"));
        e.Gravar();
    };
    // Alterar and Cancelar act on the list's current row, so each step puts the list on its quote
    // first. ASSERT_TRUE leaves only this lambda, not the test.
    const auto em = [&](int codigo) { ASSERT_TRUE(l->qryOrcamento.locate(QStringLiteral("CODIGO"), codigo)); };

    em(2);
    dialogos->expectInformation(QStringLiteral("Orçamento Cancelado não pode ser Alterado!"));
    l->Alterar();
    em(3);
    dialogos->expectInformation(QStringLiteral("Orçamento Importado não pode ser Alterado!"));
    l->Alterar();
    EXPECT_EQ(abertos, 0);

    // A finished quote: the question, then a non-supervisor's approval.
    dados->eSupervisor = false;
    bool pediu = false;
    // Notes that approval was asked for but does not set vAutorizar, which counts as a refusal.
    l->aprovaSupervisor = [&] { pediu = true; };
    em(1);
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO"));
    l->Alterar();
    EXPECT_TRUE(pediu);
    EXPECT_EQ(abertos, 0) << "declined approval: nothing opens";
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from ORCAMENTO where CODIGO = 1")), QStringLiteral("F"));
    // Approval is given by setting vAutorizar on the data module; the callback itself returns
    // nothing.
    l->aprovaSupervisor = [&] { dados->vAutorizar = true; };
    em(1);
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO"));
    l->Alterar();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from ORCAMENTO where CODIGO = 1")), QStringLiteral("A"));

    // Cancel: a cancelled one is told, a finished one needs approval, others only the question.
    em(2);
    dialogos->expectInformation(QStringLiteral("Orçamento já está CANCELADO!"));
    l->Cancelar();
    // The state is changed behind the list's back, so Atualizar has to reload it before Cancelar
    // looks at the row.
    executa(QStringLiteral("update ORCAMENTO set SITUACAO = 'F' where CODIGO = 1"));
    l->Atualizar();
    // This callback approves nothing, and the approval given earlier for reopening does not carry
    // over: the quote stays F.
    l->aprovaSupervisor = [] {};
    em(1);
    l->Cancelar();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from ORCAMENTO where CODIGO = 1")), QStringLiteral("F"));
    // An imported quote cannot be altered but can be cancelled, the same as an open one.
    for (int codigo : {3, 4}) {
        em(codigo);
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR ORÇAMENTO?"));
        dialogos->expectInformation(QStringLiteral("Orçamento Cancelado Com Sucesso!"));
        l->Cancelar();
        EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from ORCAMENTO where CODIGO = %1").arg(codigo)), QStringLiteral("C"));
    }
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from ORCAMENTO_ITEM")).toInt(), 1) << "a cancel keeps the lines";
}

TEST_F(Orcamentos, Bobina_OrcamentoTxtMatchesTheGoldenFileAndReachesThePrinter)
{
    testsupport::CapturingPrinter impressora;
    executa(QStringLiteral("update EMPRESA set FANTASIA='LOJA BOA VISTA', ENDERECO='RUA DAS FLORES', NUMERO='100', BAIRRO='CENTRO ', "
                           "CIDADE='TERESINA', UF='PI', FONE='(86) 3221-0000' where CODIGO=1"));
    // These settings describe the terminal's printer, with the capturing printer as its port. They
    // are stored before the print module is built.
    terminalFlag(QStringLiteral("COLUNAS"), 42);
    terminalFlag(QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("2"));
    terminalFlag(QStringLiteral("MODELO"), QStringLiteral("EPSON"));
    terminalFlag(QStringLiteral("PORTA"), impressora.port());
    core::TDMImpressao impressao(*dados);
    // The header's figures match the lines added below: 1.5 at 100 and 2 at 12 make 174, less 4
    // gives 170.
    orcamento(7, QStringLiteral("A"), kHoje,
              {{"ENDERECO", "RUA A"}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"}, {"TELEFONE", "8632210000"}, {"SUBTOTAL", "174"},
               {"DESCONTO", "4"}, {"TOTAL", "170"}, {"OBS", "ENTREGA EM 5 DIAS"}});
    linha(71, 7, 1, QStringLiteral("1.5"), QStringLiteral("100"));
    linha(72, 7, 7, QStringLiteral("2"), QStringLiteral("12"), 71);
    testsupport::TempDir pasta;
    // Points the program folder at a temporary one, which is where orcamento.txt is then looked
    // for.
    base::ProgramFolderOverride programa(pasta.path());
    auto l = lista();
    l->impressao = &impressao;
    ASSERT_TRUE(l->qryOrcamento.locate(QStringLiteral("CODIGO"), 7));
    l->Imprimir();
    l->ImprimeBobina();
    EXPECT_TRUE(l->pnlImpressaoVisivel) << "the print panel stays";
    QFile f(pasta.file(QStringLiteral("orcamento.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The text is handed over before it is compared, so a mismatch still leaves something to look
    // at.
    testsupport::guardaArtefato(QStringLiteral("orders/orcamento.txt"), bytes);
    QFile g(QStringLiteral(RIDA_ORDERS_DADOS "/orcamento.txt"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The golden file has a placeholder for the quote's number, filled here with four digits.
    const QString esperado = QString::fromUtf8(g.readAll()).arg(QStringLiteral("0007"));
    EXPECT_EQ(QString::fromUtf8(bytes), esperado);
    // The expected bytes come from the same printer component. Only the end of what arrived is
    // compared, so bytes sent earlier do not matter.
    const QByteArray impresso = impressao.DAZuPosPrinter1.render(QString::fromUtf8(bytes));
    EXPECT_TRUE(impressora.waitForBytes(impresso.size()).endsWith(impresso));
}

// Adds a program folder with the report RelOrcamento in it, and a finished quote 9 with one line,
// for the tests that produce a PDF.
class OrcamentosPdf : public Orcamentos {
protected:
    void SetUp() override
    {
        Orcamentos::SetUp();
        // QFile::copy does not create folders, so Relatorio must exist before the report is copied
        // into it.
        QDir().mkpath(pasta.path() + QStringLiteral("/Relatorio"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelOrcamento.fr3"), pasta.path() + QStringLiteral("/Relatorio/RelOrcamento.fr3")));
        programa = std::make_unique<base::ProgramFolderOverride>(pasta.path());
        orcamento(9, QStringLiteral("F"), kHoje, {{"CELULAR", "86 99999-0000"}, {"TOTAL", "150"}, {"SUBTOTAL", "150"}});
        linha(91, 9, 1, QStringLiteral("1.5"), QStringLiteral("100"));
    }
    void TearDown() override
    {
        // The folder override is taken back before the base fixture goes down, the reverse of the
        // order in SetUp.
        programa.reset();
        Orcamentos::TearDown();
    }
    // Declared before programa, so the folder is destroyed after the override that points to it.
    testsupport::TempDir pasta;
    std::unique_ptr<base::ProgramFolderOverride> programa;
};

TEST_F(OrcamentosPdf, Mail_RelOrcamentoAsPdfToTheCustomer)
{
    // The address is stored with capitals, so the form's lower-case value shows that Email
    // converts it.
    executa(QStringLiteral("update PESSOA set EMAIL1 = 'Maria@Exemplo.com.br' where CODIGO = 5"));
    auto l = lista();
    ASSERT_TRUE(l->qryOrcamento.locate(QStringLiteral("CODIGO"), 9));
    bool mostrado = false;
    // Runs in place of the mail window. ASSERT_EQ leaves the lambda when there is no attachment,
    // before first() would read an empty list, and mostrado proves that the checks ran at all.
    l->mostraEmail = [&](core::TFrmEmail &e) {
        mostrado = true;
        EXPECT_EQ(e.edtEmail, QStringLiteral("maria@exemplo.com.br"));
        EXPECT_EQ(e.EdtAssunto, QStringLiteral("ORCAMENTO N.9"));
        EXPECT_EQ(e.edtMensagem, QStringLiteral("SEGUE EM ANEXO ORCAMENTO N.9"));
        EXPECT_EQ(e.vTipo, QStringLiteral("ORCAMENTO"));
        EXPECT_TRUE(e.AnexaArquivo);
        ASSERT_EQ(e.LstAnexo.size(), 1);
        EXPECT_TRUE(e.LstAnexo.first().endsWith(QStringLiteral("Temp/ORCAMENTO.PDF")));
    };
    l->Email();
    EXPECT_TRUE(mostrado);
    const QString pdf = pasta.path() + QStringLiteral("/Temp/ORCAMENTO.PDF");
    testsupport::guardaArquivoArtefato(QStringLiteral("orders/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"), pdf);
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("ORÇAMENTO Nº 9"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA DA SILVA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("FILTRO DE OLEO")));
    // The line's 1.5 at 100, printed with a decimal comma.
    EXPECT_TRUE(texto.contains(QStringLiteral("150,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CARLOS VENDEDOR")));
    EXPECT_TRUE(l->btnEmailHabilitado);
}

TEST_F(OrcamentosPdf, WhatsApp_NineDigitsRefusedElevenQueued)
{
    auto l = lista();
    ASSERT_TRUE(l->qryOrcamento.locate(QStringLiteral("CODIGO"), 9));
    // The number typed into the dialog is what counts: these nine digits are refused although the
    // quote itself holds a full number.
    dialogos->expect(Kind::Input, QStringLiteral("999990000"), QStringLiteral("Número:"));
    dialogos->expectWarning(QStringLiteral("Numero de Celular Inválido!"));
    l->Whats();
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from MENSAGEM_ZAP")).toInt(), 0);
    // The PDF is there although the number was refused. Its name carries the quote's number, while
    // the one made for mail has a fixed name.
    EXPECT_TRUE(QFile::exists(pasta.path() + QStringLiteral("/Temp/ORCAMENTO9.pdf")));

    dialogos->expect(Kind::Input, QStringLiteral("86999990000"));
    dialogos->expectInformation(QStringLiteral("Solicatação enviada com sucesso!"));
    l->Whats();
    const QVariantMap m = core::linha(dados->Conexao, QStringLiteral("select FONE, ORIGEM, NOME, MENSAGEM, ANEXO from MENSAGEM_ZAP"), {});
    // The queue holds the eleven digits typed, with 55 in front and @c.us behind.
    EXPECT_EQ(m.value("FONE").toString(), QStringLiteral("5586999990000@c.us"));
    EXPECT_EQ(m.value("ORIGEM").toString(), QStringLiteral("ORCAMENTO"));
    EXPECT_EQ(m.value("NOME").toString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(m.value("MENSAGEM").toString(), QStringLiteral("Conforme solicitado, segue Orçamento:"));
    EXPECT_TRUE(m.value("ANEXO").toString().endsWith(QStringLiteral("ORCAMENTO9.pdf")));
}

} // namespace
