// The stock service against the real schema: products, kits, variants, fiscal stock, service
// orders, purchases, refusals, and moves that belong to the caller's transaction.
#include "EstoqueFixture.h"

#include "core/DMEstoque.h"

#include "platform/base/Clock.h"

using namespace core;

namespace estoquetest {
namespace {

// The cases below show their effect: E adds and S takes away, while R works on the balance read by
// qtdAtual and F on the one read by qtdFiscal.
const QString E = QStringLiteral("E"), S = QStringLiteral("S"), R = QStringLiteral("R"), F = QStringLiteral("F");

// Holds the service under test, which works on the fixture's dados and so shares its connection.
// Moves stay uncommitted until a test commits through dados->Conexao, and several tests depend on
// this.
class DMEstoqueTest : public EstoqueTest {
protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        // Built after the base SetUp because it takes a reference to dados, which must exist by
        // then.
        estoque = std::make_unique<TDMEstoque>(*dados);
    }
    std::unique_ptr<TDMEstoque> estoque;
};

// One move of one product, checked with SQL on both stock figures.
struct CasoMovimento {
    const char *nome;
    Produto produto;
    // Handed to empresa as the company's setting that refuses negative balances: S blocks, N lets
    // them pass.
    const char *bloqueia;
    // quantidade is the new quantity of the row and anterior the one it had before, 0 for a new
    // row. The amount moved is the difference between them; the third number is the stock the case
    // expects to start from as the row is edited.
    double quantidade, anterior;
    const char *movimento, *tipo;
    double atual;
    // Optional because the fiscal column may be null, which is not the same as zero.
    std::optional<double> fiscal;
    // When true the call must raise the refusal, and atual and fiscal then give the untouched
    // balances.
    bool recusado;
};

// Read a case as start, difference, result. An entry edited from 5 to 8 on a stock of 10 moves 8 -
// 5 = 3 and gives 13; a sale edited from 5 to 3 moves -2 out and gives 12. The block looks at
// exits of real stock that end below zero: 2 - 3 is refused, 3 - 3 = 0 is accepted, and so is an
// entry that lifts -5 to -3.
const CasoMovimento kMovimentos[] = {
    {"venda de 3 (novo item)", {1, 10, 4.0}, "N", 3, 0, "S", "R", 7, 4.0, false},
    {"item de 3 apagado volta", {1, 10, 4.0}, "N", 3, 0, "E", "R", 13, 4.0, false},
    {"ajuste editado de 5 para 8 soma 3", {1, 10, 4.0}, "S", 8, 5, "E", "R", 13, 4.0, false},
    // A row whose quantity went down moves the difference back; the balance stays positive.
    {"ajuste editado de 5 para 3 tira 2", {1, 10, 4.0}, "S", 3, 5, "E", "R", 8, 4.0, false},
    {"venda editada de 5 para 3 devolve 2", {1, 10, 4.0}, "S", 3, 5, "S", "R", 12, 4.0, false},
    {"venda abaixo de zero sem bloqueio", {1, 2, 4.0}, "N", 3, 0, "S", "R", -1, 4.0, false},
    {"venda abaixo de zero com bloqueio", {1, 2, 4.0}, "S", 3, 0, "S", "R", 2, 4.0, true},
    {"venda que zera com bloqueio", {1, 3, 4.0}, "S", 3, 0, "S", "R", 0, 4.0, false},
    {"entrada em saldo negativo com bloqueio", {1, -5, 4.0}, "S", 2, 0, "E", "R", -3, 4.0, false},
    {"saída fiscal", {1, 10, 4.0}, "S", 3, 0, "S", "F", 10, 1.0, false},
    {"fiscal abaixo de zero não é bloqueado", {1, 10, 1.0}, "S", 3, 0, "S", "F", 10, -2.0, false},
    {"fiscal nulo recebe a entrada", {1, 10, std::nullopt}, "N", 2, 0, "E", "F", 10, 2.0, false},
    {"serviço não muda", {1, 10, 4.0, QStringLiteral("S")}, "S", 3, 0, "S", "R", 10, 4.0, false},
    {"serviço com quantidade menor não é recusado", {1, 10, 4.0, QStringLiteral("S")}, "S", 3, 5, "E", "R", 10, 4.0, false},
    {"kit não move pelo AtualizaEstoque", {1, 10, 4.0, QStringLiteral("N"), QStringLiteral("S")}, "N", 3, 0, "S", "R", 10, 4.0, false},
    {"movimento desconhecido", {1, 10, 4.0}, "N", 3, 0, "e", "R", 10, 4.0, false},
    {"tipo desconhecido", {1, 10, 4.0}, "N", 3, 0, "S", "X", 10, 4.0, false},
    {"frações sem ruído binário", {1, 1, 4.0}, "S", 0.3, 0.1 * 3, "S", "R", 1, 4.0, false},
};

TEST_F(DMEstoqueTest, AtualizaEstoque_MovesTheDifferenceAndRefusesOnlyABlockedNegativeBalance)
{
    for (const CasoMovimento &c : kMovimentos) {
        SCOPED_TRACE(c.nome);
        // All cases use product 1, so the previous one is removed before the new one is made.
        executa(QStringLiteral("delete from produto"));
        empresa(QString::fromLatin1(c.bloqueia));
        makeProduto(c.produto);
        if (c.recusado) {
            try {
                estoque->AtualizaEstoque(1, base::Currency::fromDouble(c.quantidade), base::Currency::fromDouble(c.anterior), QString::fromLatin1(c.movimento), QString::fromLatin1(c.tipo));
                // Reached only if no error came; the failure it records is not an exception, so
                // the handler below does not swallow it.
                ADD_FAILURE() << "movimento aceito";
            } catch (const base::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Saldo do estoque não pode ser negativo !"));
            }
        } else {
            // The doubles become Currency before the service subtracts them. In binary 0.1 * 3 is
            // slightly more than 0.3, but as Currency both are 0.3, so that case moves exactly
            // nothing.
            estoque->AtualizaEstoque(1, base::Currency::fromDouble(c.quantidade), base::Currency::fromDouble(c.anterior), QString::fromLatin1(c.movimento), QString::fromLatin1(c.tipo));
        }
        // The balances are read after refused moves as well, since a refusal must not leave a
        // partial change behind.
        EXPECT_DOUBLE_EQ(qtdAtual(1), c.atual);
        EXPECT_EQ(qtdFiscal(1), c.fiscal);
        // Ends the transaction of this case, so the next starts with no work pending.
        dados->Conexao.commit();
    }
}

// The block is switched on to show that an unknown product is passed over silently and not taken
// for a balance of zero that would go negative.
TEST_F(DMEstoqueTest, AtualizaEstoque_MissingProductChangesNothing)
{
    empresa(QStringLiteral("S"));
    EXPECT_NO_THROW(estoque->AtualizaEstoque(404, 3, 0, S, R));
}

// Screens make the same three calls for every item, and each decides for itself whether it
// applies. For a kit without variant only AtualizaComposicao has an effect: component 1 goes from
// 10 to 10 - 2 x 1 = 8 and component 2 to 10 - 2 x 3 = 4, while the kit's own 50 stays.
TEST_F(DMEstoqueTest, Kit_TripleMovesComponentsOnlyTimesTheirQuantity)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    makeProduto({9, 50, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 1, 1);
    makeComponente(9, 2, 3);
    // The sale screen's triple for an item of 2 kits without variant.
    estoque->AtualizaEstoque(9, 2, 0, S, R);
    estoque->AtualizaGrade(9, 0, 2, S, 0);
    estoque->AtualizaComposicao(9, 2, 0, S, R);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 8);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 4);
    EXPECT_DOUBLE_EQ(qtdAtual(9), 50);
    // A product that is not a kit has no components to move.
    estoque->AtualizaComposicao(1, 2, 0, S, R);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 8);
}

// Guards against rounding error that builds up. 1000 entries of 0.001 must give exactly 1, 1000
// exits of 0.1 from 7 must give exactly -93, and three kits with 0.333 of a component must give
// 0.999.
TEST_F(DMEstoqueTest, ManySmallMovesLeaveExactlyTheirSum)
{
    // The block is off because product 2 goes far below zero on the way.
    empresa(QStringLiteral("N"));
    makeProduto({1, 0});
    makeProduto({2, 7});
    makeProduto({3, 0});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 3, 0.333);
    const base::Currency milesimo = base::Currency::fromString(QStringLiteral("0,001"));
    const base::Currency decimo = base::Currency::fromString(QStringLiteral("0,1"));
    for (int i = 0; i < 1000; ++i) {
        estoque->AtualizaEstoque(1, milesimo, 0, E, R);
        // An edited row: from 0,2 to 0,3 takes out the 0,1 it changed.
        estoque->AtualizaEstoque(2, decimo * 3, decimo * 2, S, R);
    }
    for (int i = 0; i < 3; ++i)
        estoque->AtualizaComposicao(9, 1, 0, E, R);
    // The cast makes the database write the number as text, so the comparison is exact; reading it
    // as a double and comparing with tolerance would hide a small error.
    const auto exato = [this](int produto) {
        return le(QStringLiteral("select cast(QTD_ATUAL as varchar(30)) from PRODUTO where CODIGO=:C"), {{"C", produto}}).toString();
    };
    EXPECT_EQ(exato(1), QStringLiteral("1.000000"));
    EXPECT_EQ(exato(2), QStringLiteral("-93.000000"));
    EXPECT_EQ(exato(3), QStringLiteral("0.999000"));
}

// The first component passes, needing 2 of 10, before the second fails, needing 6 of 5. The kit's
// moves must therefore be undone as a group, but without rolling back the caller's whole
// transaction.
TEST_F(DMEstoqueTest, Kit_RefusedSecondComponentLeavesFirstAndCallersWorkAsTheyWere)
{
    empresa(QStringLiteral("S"));
    makeProduto({1, 10});
    makeProduto({2, 5});
    makeProduto({3, 10});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 1, 1);
    makeComponente(9, 2, 3);
    estoque->AtualizaEstoque(3, 1, 0, S, R); // the caller's earlier item, not yet committed
    try {
        estoque->AtualizaComposicao(9, 2, 0, S, R); // B would need 6 of 5
        ADD_FAILURE() << "kit aceito";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Saldo do estoque não pode ser negativo !"));
    }
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 5);
    // The caller's own item was moved before the kit was refused and is still in place: 10 - 1 =
    // 9.
    EXPECT_DOUBLE_EQ(qtdAtual(3), 9);
    dados->Conexao.commit();
    // The caller can still commit after catching the refusal, and another terminal then sees the
    // item.
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(3), 9);
}

// The service does not commit. The caller's connection sees 7 at once, while a second one still
// reads 10 until the caller commits the document and its moves together.
TEST_F(DMEstoqueTest, Moves_JoinTheCallersTransaction)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    estoque->AtualizaEstoque(1, 3, 0, S, R);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 7);
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(1), 10) << "o movimento não pode ser gravado antes do documento";
    dados->Conexao.commit();
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(1), 7);
}

// Inside the caller's guard the moves are part of its unit: a kit's moves (under a savepoint of
// their own) and a plain move follow the guard's end, all rolled back or all kept together.
TEST_F(DMEstoqueTest, Moves_InsideTheCallersGuardFollowItsEnd)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 1, 1);
    makeComponente(9, 2, 3);
    // The rollback round comes first, so the commit round starts again from the same balances of
    // 10.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "commit" : "rollback");
        {
            // The guard rolls back at the end of this block unless commit was called, which is how
            // the first round abandons its moves.
            db::Transaction unidade(dados->Conexao);
            estoque->AtualizaEstoque(1, 2, 0, S, R);
            estoque->AtualizaComposicao(9, 1, 0, S, R);
            // The plain move takes 2 and the kit takes 1 of the same product, so 10 becomes 7 for
            // this connection.
            EXPECT_DOUBLE_EQ(qtdAtual(1), 7);
            EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(1), 10) << "nothing is committed inside the unit";
            if (confirma)
                unidade.commit();
        }
        EXPECT_FALSE(dados->Conexao.hasPendingWork());
        // After the guard has ended, the other terminal sees the two moves of product 1 together
        // or neither of them. Component 2 follows the same end: one kit uses 3 of it, giving 7 or
        // still 10.
        EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(1), confirma ? 7 : 10);
        EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(2), confirma ? 7 : 10);
    }
}

// Calls moves of several kinds in one transaction: real, variant, kit, fiscal, service order and
// manufactured entry. If one of them committed by itself, the rollback could no longer restore the
// balances checked at the end.
TEST_F(DMEstoqueTest, Moves_CallerRollbackLeavesEveryBalanceAsItWas)
{
    empresa(QStringLiteral("N"), QStringLiteral("S"));
    makeProduto({1, 10, 4.0});
    makeProduto({2, 10, 4.0});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 1, 1);
    makeComponente(9, 2, 3);
    makeGrade(11, 1, 6, QStringLiteral("12.50"));
    // The fiscal move and the service order calls read their items from these tables, so without
    // the rows they would have nothing to move and the test would prove less.
    executa(QStringLiteral("insert into nfce_detalhe (codigo, fkvenda, item, id_produto, qtd, gera_es) values (1, 7, 1, 1, 2, 'S')"));
    executa(QStringLiteral("insert into os_detalhe (codigo, fk_os_master, fk_produto, fk_grade, qtd) values (1, 5, 1, 11, 1)"));

    // A sale being keyed, then abandoned: nothing it moved may stay.
    estoque->AtualizaEstoque(1, 3, 0, S, R);
    estoque->AtualizaGrade(1, 11, 3, S, base::Currency::fromString(QStringLiteral("15")));
    estoque->AtualizaComposicao(9, 2, 0, S, R);
    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 7, S, QStringLiteral("S"));
    estoque->CancelaOS(5);
    estoque->EstoqueGradeOS(5, E);
    estoque->InsereProdutoFabricado(1, E, 1, 0, QStringLiteral("PRODUTO FABRICADO"), 3);
    dados->Conexao.rollback();

    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 10);
    EXPECT_EQ(qtdFiscal(1), 4.0);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 6);
    EXPECT_EQ(precoGrade(11), QStringLiteral("12.5"));
    // No manufactured entry may remain either; an invalid value means that the query found no row.
    EXPECT_FALSE(le(QStringLiteral("select first 1 codigo from acerta_estoque")).isValid());
}

// A price of 0 means that the variant keeps the price it has. The first call only takes 2 from 6,
// and the second adds 5 to the 4 left and also sets 13.90.
TEST_F(DMEstoqueTest, AtualizaGrade_MovesTheVariantAndSetsOnlyAPositivePrice)
{
    makeProduto({1, 10});
    makeGrade(11, 1, 6, QStringLiteral("12.50"));
    estoque->AtualizaGrade(1, 11, 2, S, 0);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 4);
    EXPECT_EQ(precoGrade(11), QStringLiteral("12.5"));
    estoque->AtualizaGrade(1, 11, 5, E, base::Currency::fromString(QStringLiteral("13,90")));
    EXPECT_DOUBLE_EQ(qtdGrade(11), 9);
    EXPECT_EQ(precoGrade(11), QStringLiteral("13.9"));
    // No sign test on variants: they may go below zero.
    estoque->AtualizaGrade(1, 11, 10, S, 0);
    EXPECT_DOUBLE_EQ(qtdGrade(11), -1);
    // Key 0 (no variant) and keys of no row change nothing.
    estoque->AtualizaGrade(1, 0, 10, S, 7);
    estoque->AtualizaGrade(1, 99, 10, S, 7);
    EXPECT_DOUBLE_EQ(qtdGrade(11), -1);
    // Variant moves leave the product's own balance alone; it has to be moved by a separate
    // AtualizaEstoque call.
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
}

// The last argument carries the company's setting: with N the call does nothing, with S it goes
// through the document's items.
TEST_F(DMEstoqueTest, AtualizaEstoqueFiscal_MovesEveryItemOnlyWhenTheCompanyTracksIt)
{
    makeProduto({1, 10, 5.0});
    makeProduto({2, 10, 5.0});
    makeProduto({9, 0, 5.0, QStringLiteral("N"), QStringLiteral("S")});
    executa(QStringLiteral("insert into nfce_detalhe (codigo, fkvenda, item, id_produto, qtd) values (1, 7, 1, 1, 2)"));
    executa(QStringLiteral("insert into nfce_detalhe (codigo, fkvenda, item, id_produto, qtd) values (2, 7, 2, 2, 1.5)"));
    executa(QStringLiteral("insert into nfce_detalhe (codigo, fkvenda, item, id_produto, qtd) values (3, 7, 3, 9, 1)"));
    // This item belongs to sale 8 and must be left out when sale 7 is moved; if it were counted,
    // product 1 would end at 5 - 2 - 4 = -1 and not at 3.
    executa(QStringLiteral("insert into nfce_detalhe (codigo, fkvenda, item, id_produto, qtd) values (4, 8, 1, 1, 4)"));

    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 7, S, QStringLiteral("N"));
    EXPECT_EQ(qtdFiscal(1), 5.0);

    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFCE"), 7, S, QStringLiteral("S"));
    EXPECT_EQ(qtdFiscal(1), 3.0);
    EXPECT_EQ(qtdFiscal(2), 3.5);
    EXPECT_EQ(qtdFiscal(9), 5.0); // a kit item moves no fiscal stock
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);

    // The document type decides which item table is read, so an unknown type raises an error and
    // is not silently ignored.
    EXPECT_THROW(estoque->AtualizaEstoqueFiscal(QStringLiteral("CTE"), 7, S, QStringLiteral("S")), base::Error);
}

// The same method reads nfe_detalhe when told NFE, and here E adds: 5 + 2 = 7.
TEST_F(DMEstoqueTest, AtualizaEstoqueFiscal_MovesNfeItems)
{
    makeProduto({1, 10, 5.0});
    executa(QStringLiteral("insert into nfe_detalhe (codigo, fknfe, item, id_produto, qtd) values (1, 3, 1, 1, 2)"));
    estoque->AtualizaEstoqueFiscal(QStringLiteral("NFE"), 3, E, QStringLiteral("S"));
    EXPECT_EQ(qtdFiscal(1), 7.0);
}

// The last argument is the number of the sale behind the document. With sale 12 nothing is moved,
// and with 0 the items marked gera_es = S are: product 1 goes from 10 to 8, while product 2,
// marked N, stays at 10.
TEST_F(DMEstoqueTest, AtualizaEstoqueReal_OnlyItemsThatMoveStockOfDocumentsWithoutSale)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    executa(QStringLiteral("insert into nfe_detalhe (codigo, fknfe, item, id_produto, qtd, gera_es) values (1, 3, 1, 1, 2, 'S')"));
    executa(QStringLiteral("insert into nfe_detalhe (codigo, fknfe, item, id_produto, qtd, gera_es) values (2, 3, 2, 2, 2, 'N')"));
    estoque->AtualizaEstoqueReal(QStringLiteral("NFE"), 3, S, 12);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
    estoque->AtualizaEstoqueReal(QStringLiteral("NFE"), 3, S, 0);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 8);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 10);
}

// Cancelling puts the quantities back with the kit rule applied: 3 units return to product 1, and
// one kit returns its 2 units of component 2, while the kit's own balance stays 0.
TEST_F(DMEstoqueTest, CancelaOS_PutsBackProductsAndKitComponents)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 2, 2);
    makeGrade(11, 1, 6, QStringLiteral("1"));
    estoque->CancelaOS(5); // an order without items
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);

    executa(QStringLiteral("insert into os_detalhe (codigo, fk_os_master, fk_produto, fk_grade, qtd) values (1, 5, 1, 11, 3)"));
    executa(QStringLiteral("insert into os_detalhe (codigo, fk_os_master, fk_produto, fk_grade, qtd) values (2, 5, 9, 0, 1)"));
    estoque->CancelaOS(5);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 13);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 12);
    EXPECT_DOUBLE_EQ(qtdAtual(9), 0);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 6) << "as grades ficam com o EstoqueGradeOS";
    // The variants are a second call the caller has to make as well; it takes the direction as an
    // argument, and E puts the 3 units back, from 6 to 9.
    estoque->EstoqueGradeOS(5, E);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 9);
}

// This call only writes a record of the production. Whoever uses it must move the stock
// separately, as the unchanged balance of 10 at the end shows.
TEST_F(DMEstoqueTest, InsereProdutoFabricado_WritesTheEntryAndMovesNoStock)
{
    makeProduto({1, 10});
    // An entry with code 4 already exists, so the new one must get 5, the code the query below
    // looks for.
    executa(QStringLiteral("insert into acerta_estoque (codigo, fkproduto) values (4, 2)"));
    // The clock is fixed because the entry's date is taken from it and not from an argument.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 9), QTime(15, 30)));
    estoque->InsereProdutoFabricado(1, E, 2.5, 1, QStringLiteral("PRODUTO FABRICADO"), 8);
    dados->Conexao.commit();
    db::Query q(connection());
    q.setSql(QStringLiteral("select codigo, fkproduto, data, e_s, qtd_a, qtd_f, transacao, fk_fabrica from acerta_estoque where codigo = 5"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("FKPRODUTO")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 3, 9));
    EXPECT_EQ(q.fieldByName(QStringLiteral("E_S")).asString(), QStringLiteral("E"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTD_A")).asCurrency().toString(), QStringLiteral("2.5"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTD_F")).asCurrency().toString(), QStringLiteral("1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TRANSACAO")).asString(), QStringLiteral("PRODUTO FABRICADO"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("FK_FABRICA")).asInteger(), 8);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
}

// Adding and removing a purchase each take two calls, one for products and one for variants. The
// second argument of the product call decides whether fiscal stock moves too, so adding with S and
// removing with N brings the real balance back to 10 but leaves the fiscal one at 5 + 4 = 9.
TEST_F(DMEstoqueTest, Compra_RealAndFiscalEntriesAndVariantPrices)
{
    empresa(QStringLiteral("N"), QStringLiteral("S"));
    makeProduto({1, 10, 5.0});
    makeProduto({2, 10, 5.0});
    makeGrade(11, 1, 6, QStringLiteral("10"));
    makeGrade(12, 1, 6, QStringLiteral("10"));
    const QString item = QStringLiteral("insert into compra_itens (id, fk_compra, empresa, item, fk_produto, qtd) values (:i, 20, 1, :i, :p, :q)");
    executa(item, {{"i", 1}, {"p", 1}, {"q", 4}});
    // A line with quantity 0 must leave the stock as it is; the variant line with 0 below must not
    // bring in its price either.
    executa(item, {{"i", 2}, {"p", 2}, {"q", 0}});
    const QString grade = QStringLiteral("insert into compra_grade (codigo, fk_compra, fk_produto, fk_grade, qtd, preco) values (:c, 20, 1, :g, :q, 11.5)");
    executa(grade, {{"c", 1}, {"g", 11}, {"q", 4}});
    executa(grade, {{"c", 2}, {"g", 12}, {"q", 0}});

    estoque->AddEstoqueCompra(20, QStringLiteral("S"));
    estoque->AddEstoqueGRadeCompra(20);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 14);
    EXPECT_EQ(qtdFiscal(1), 9.0);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 10);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 10);
    EXPECT_EQ(precoGrade(11), QStringLiteral("11.5"));
    // Variant 12 came with quantity 0, so it keeps its old price of 10, whereas variant 11 took
    // the purchase's 11.5.
    EXPECT_EQ(precoGrade(12), QStringLiteral("10"));

    estoque->RemoveEstoqueCompra(20, QStringLiteral("N"));
    estoque->RemoveEstoqueGRadeCompra(20);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 10);
    EXPECT_EQ(qtdFiscal(1), 9.0);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 6);

    estoque->ApagaCompra_GRade(20);
    // One of the purchase's two variant rows is still there after the call, so it must not be
    // taken for one that empties the table.
    EXPECT_EQ(le(QStringLiteral("select count(*) from compra_grade")).toInt(), 1);
}

// Goods sent back to the supplier go out of stock. Product 1 loses 3 and ends at 7, the returned
// kit takes 2 of its component and leaves 8, and the variant goes from 6 to 4, with its line of 0
// changing nothing.
TEST_F(DMEstoqueTest, DevolucaoCompra_ReturnedQuantitiesLeaveStock)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    makeProduto({9, 0, 0.0, QStringLiteral("N"), QStringLiteral("S")});
    makeComponente(9, 2, 2);
    makeGrade(11, 1, 6, QStringLiteral("10"));
    const QString item = QStringLiteral("insert into devolucao_compra_d (codigo, fk_devolucao_compra_m, id_produto, qtd_devolvida) values (:c, 30, :p, :q)");
    executa(item, {{"c", 1}, {"p", 1}, {"q", 3}});
    executa(item, {{"c", 2}, {"p", 9}, {"q", 1}});
    const QString grade = QStringLiteral("insert into devolucao_compra_grade (codigo, fk_devolucao, fk_produto, fk_grade, qtd_devolvida) values (:c, 30, 1, 11, :q)");
    executa(grade, {{"c", 1}, {"q", 2}});
    executa(grade, {{"c", 2}, {"q", 0}});

    estoque->EstoqueDevCompra(30);
    estoque->EstoqueGRadeDevCompra(30);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 7);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 8);
    EXPECT_DOUBLE_EQ(qtdGrade(11), 4);
    estoque->ApagaDevolucao_GRade(30);
    EXPECT_EQ(le(QStringLiteral("select count(*) from devolucao_compra_grade")).toInt(), 1);
}

} // namespace
} // namespace estoquetest
