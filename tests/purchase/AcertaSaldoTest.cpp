// Balances from documents: the recomputation in real and fiscal mode over every kind of row the
// stock rule reads, worked by hand here; the zeroing of negative balances; the product history.
#include "EstoqueFixture.h"

#include "purchase/AcertaSaldo.h"
#include "purchase/HistoricoProduto.h"
#include "purchase/RegraEstoque.h"

#include "support/Artifacts.h"

#include "core/Dados.h"
#include "platform/report/Report.h"


namespace estoquetest {
namespace {

// Writes purchase, sale, note, service order, return and correction rows straight into the tables,
// then checks that stock balances recomputed from them match sums worked out by hand. The helpers
// insert one document each; recalcula runs the recomputation for real or fiscal stock, and
// todasAsLinhas builds the mixed set for product 2 that both the real balance and the history
// tests use. Starting stocks are deliberately wrong, so a balance that was adjusted instead of
// rebuilt would show. Other tests cover a failure half way, the zeroing of negative balances, and
// the history with its printed report.
class AcertaSaldoTest : public EstoqueTest {
protected:
    // One code serves as the note's key, its number and the key of its single line, so codes must
    // not repeat within a test. The movement is 'S' for an exit and 'E' for an entry; a geraEs of
    // 'N' marks a note that must not move stock.
    void nfe(int codigo, const QString &situacao, const QString &movimento, int produto, const QString &qtd, const QString &geraEs,
             const QString &cfop = QStringLiteral("5102"))
    {
        executa(QStringLiteral("insert into NFE_MASTER (CODIGO, NUMERO, SITUACAO, MOVIMENTO, DATA_EMISSAO) values (:C, :C, :S, :M, '2026-12-03')"),
                {{"C", codigo}, {"S", situacao}, {"M", movimento}});
        executa(QStringLiteral("insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, GERA_ES, CFOP) values (:C, :C, 1, :P, :Q, :G, :F)"),
                {{"C", codigo}, {"P", produto}, {"Q", qtd}, {"G", geraEs}, {"F", cfop}});
    }
    // The order has a single part line that shares its code. Its status decides whether the part
    // counts as used.
    void os(int codigo, const QString &situacao, int produto, const QString &qtd)
    {
        executa(QStringLiteral("insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, SITUACAO) values (:C, '2026-12-04', '10:00', :S)"),
                {{"C", codigo}, {"S", situacao}});
        executa(QStringLiteral("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD) values (:C, :C, :P, :Q)"),
                {{"C", codigo}, {"P", produto}, {"Q", qtd}});
    }
    void devolucaoVenda(int codigo, const QString &situacao, int produto, const QString &qtd)
    {
        executa(QStringLiteral("insert into DEVOLUCAO_MASTER (CODIGO, DATA, SITUACAO) values (:C, '2026-12-05', :S)"), {{"C", codigo}, {"S", situacao}});
        executa(QStringLiteral("insert into DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD) values (:C, :C, :P, :Q)"),
                {{"C", codigo}, {"P", produto}, {"Q", qtd}});
    }
    // Dated 6 December, one day after the sale returns, which lets the history test pick out both
    // kinds with a two-day period.
    void devolucaoCompra(int codigo, const QString &situacao, int produto, const QString &qtd)
    {
        executa(QStringLiteral("insert into DEVOLUCA_COMPRA_M (CODIGO, DATA, SITUACAO, FK_EMPRESA) values (:C, '2026-12-06', :S, 1)"),
                {{"C", codigo}, {"S", situacao}});
        executa(QStringLiteral("insert into DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) values (:C, :C, :P, :Q)"),
                {{"C", codigo}, {"P", produto}, {"Q", qtd}});
    }
    // The two quantities are separate: qtdA corrects the real stock and qtdF the fiscal one. A row
    // with 0 and 3 leaves the real balance alone and adds 3 to the fiscal one.
    void acerto(int codigo, const QString &es, int produto, const QString &qtdA, const QString &qtdF = QStringLiteral("0"))
    {
        executa(QStringLiteral("insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) values (:C, :P, '2026-12-07', :E, :A, :F)"),
                {{"C", codigo}, {"P", produto}, {"E", es}, {"A", qtdA}, {"F", qtdF}});
    }
    // A component hangs on a sale's line, not on the sale, so the sale must be written first and
    // its line code looked up with itemVenda.
    void componente(int codigo, int itemVenda, int produto, const QString &qtd)
    {
        executa(QStringLiteral("insert into VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) values (:C, :I, :P, :Q)"),
                {{"C", codigo}, {"I", itemVenda}, {"P", produto}, {"Q", qtd}});
    }
    void nfce(int codigo, const QString &situacao, int produto, const QString &qtd)
    {
        executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA) values (:C, :C, '1', :S, 1)"),
                {{"C", codigo}, {"S", situacao}});
        executa(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) values (:C, :C, 1, :P, :Q)"),
                {{"C", codigo}, {"P", produto}, {"Q", qtd}});
    }
    int itemVenda(int venda) { return valor(QStringLiteral("select first 1 CODIGO from VENDAS_DETALHE where FKVENDA = :V"), {{"V", venda}}).toInt(); }

    // Mode 1 rebuilds the real stock and mode 2 the fiscal one. This fits successful runs only,
    // because it queues the success message and then checks that the button is enabled again.
    void recalcula(int modo)
    {
        purchase::TfrmAcertaSaldo t(*dados);
        t.Tag = modo;
        int passos = 0;
        t.aoProgredir = [&] { ++passos; };
        dialogos->expectInformation(QStringLiteral("Atualização concluída com sucesso!"));
        t.Executar();
        EXPECT_TRUE(t.btnExecutarHabilitado);
        // The callback has to run exactly as often as the announced maximum, or the progress bar
        // would stop short or overrun.
        EXPECT_EQ(passos, t.progressoMaximo);
    }

    // Every kind of row of the real rule, for product 2, and its net as worked by hand.
    void todasAsLinhas()
    {
        // Product 2 starts at 99 and must end at 4: -2 -1 -3 +7 +2 -1 +6 -2 -2. A result near 99
        // would mean that the old stock was kept as a base.
        produto(2, QStringLiteral("99"));
        // Product 8 is a service and 9 a kit. Both start at 5 and are sold below, so a
        // recomputation that touched them would show.
        produto(8, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("S"));
        produto(9, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("K"));
        os(1, QStringLiteral("F"), 2, QStringLiteral("2"));            // -2: parts used are exits
        // An open order already takes its parts out, unlike the open purchase return further down,
        // which moves nothing until it is closed.
        os(2, QStringLiteral("A"), 2, QStringLiteral("1"));            // -1
        os(3, QStringLiteral("C"), 2, QStringLiteral("5"));            //  0: given back when cancelled
        nfe(1, QStringLiteral("2"), QStringLiteral("S"), 2, QStringLiteral("3"), QStringLiteral("S")); // -3
        nfe(2, QStringLiteral("3"), QStringLiteral("S"), 2, QStringLiteral("4"), QStringLiteral("S")); //  0: cancelled
        nfe(3, QStringLiteral("1"), QStringLiteral("E"), 2, QStringLiteral("7"), QStringLiteral("S")); // +7
        // Same movement and status as note 1, so GERA_ES alone keeps its 9 units out of the sum.
        nfe(4, QStringLiteral("2"), QStringLiteral("S"), 2, QStringLiteral("9"), QStringLiteral("N")); //  0: made from a sale
        devolucaoVenda(1, QStringLiteral("F"), 2, QStringLiteral("2"));   // +2
        devolucaoVenda(2, QStringLiteral("C"), 2, QStringLiteral("3"));   //  0
        devolucaoCompra(1, QStringLiteral("F"), 2, QStringLiteral("1"));  // -1
        devolucaoCompra(2, QStringLiteral("A"), 2, QStringLiteral("5"));  //  0: moves at its close
        devolucaoCompra(3, QStringLiteral("C"), 2, QStringLiteral("2"));  //  0
        acerto(1, QStringLiteral("E"), 2, QStringLiteral("6"));           // +6
        acerto(2, QStringLiteral("S"), 2, QStringLiteral("2"));           // -2
        acerto(3, QStringLiteral("E"), 2, QStringLiteral("0"), QStringLiteral("3")); // 0: a fiscal correction
        // Product 2 is on no line of this sale; it leaves stock only as a component of what was
        // sold, 2 units.
        venda(3, QStringLiteral("F"), {{9, QStringLiteral("1"), QString()}, {8, QStringLiteral("1"), QString()}});
        componente(1, itemVenda(3), 2, QStringLiteral("2"));              // -2
        venda(4, QStringLiteral("C"), {{9, QStringLiteral("1"), QString()}});
        componente(2, itemVenda(4), 2, QStringLiteral("1"));              //  0
        // Written as an ordinary finished sale, which would take 1 unit out; the update below then
        // marks the line as coming from a service order.
        venda(6, QStringLiteral("F"), {{2, QStringLiteral("1"), QString()}});
        executa(QStringLiteral("update VENDAS_DETALHE set OS = 'S' where FKVENDA = 6")); // 0: the order moved it
    }
};

TEST_F(AcertaSaldoTest, TheExample_ClosedAndOpenPurchasesLessTheSaleGiveEleven)
{
    produto(1, QStringLiteral("0"));
    compra(1, QStringLiteral("F"), {{1, QStringLiteral("10")}});
    compra(2, QStringLiteral("A"), {{1, QStringLiteral("4")}});
    venda(1, QStringLiteral("F"), {{1, QStringLiteral("3"), QString()}});
    venda(2, QStringLiteral("C"), {{1, QStringLiteral("2"), QString()}});
    recalcula(1);
    // 10 + 4 - 3 = 11. The open purchase counts like the closed one, and the cancelled sale takes
    // nothing.
    EXPECT_EQ(qtdAtual(1), Currency(11));
}

TEST_F(AcertaSaldoTest, RealBalance_EveryKindOfRowAsTheLiveMovesMovedIt)
{
    produto(1, QStringLiteral("0"));
    // No document mentions product 3, so its 42 has nothing behind it and must drop to 0 instead
    // of being skipped.
    produto(3, QStringLiteral("42"));
    compra(1, QStringLiteral("F"), {{1, QStringLiteral("10")}});                        // +10
    compra(2, QStringLiteral("A"), {{1, QStringLiteral("4")}});                         // +4
    compra(3, QStringLiteral("C"), {{1, QStringLiteral("5")}});                         //  0
    compra(4, QStringLiteral("F"), {{1, QStringLiteral("6")}}, QStringLiteral("N"), QStringLiteral("S")); // 0: batch-imported
    // A line can be cancelled inside a finished sale: the 3 units count and the single unit marked
    // 'C' does not.
    venda(1, QStringLiteral("F"), {{1, QStringLiteral("3"), QString()}, {1, QStringLiteral("1"), QStringLiteral("C")}}); // -3
    venda(2, QStringLiteral("C"), {{1, QStringLiteral("2"), QString()}});               //  0
    todasAsLinhas();
    recalcula(1);
    EXPECT_EQ(qtdAtual(1), Currency(11));
    EXPECT_EQ(qtdAtual(2), Currency(4));
    EXPECT_EQ(qtdAtual(3), Currency(0)) << "no document row: 0";
    EXPECT_EQ(qtdAtual(8), Currency(5)) << "a service holds no stock the moves change";
    EXPECT_EQ(qtdAtual(9), Currency(5)) << "a kit neither";
    EXPECT_EQ(qtdFiscal(1), Currency(0)) << "mode 1 leaves the fiscal stock";
}

TEST_F(AcertaSaldoTest, FiscalBalance_FiscalPurchasesCorrectionsAndTransmittedReceipts)
{
    // The fiscal stock starts at 50 and the real one at 7, so the test can tell which of the two
    // was rewritten.
    produto(1, QStringLiteral("7"), QStringLiteral("50"));
    // 5102 is the code nfe() gives its lines by default. The statement works whether or not the
    // row already exists.
    executa(QStringLiteral("update or insert into CFOP (CODIGO, TIPO, ATIVO) values (5102, 'S', 'S') matching (CODIGO)"));
    compra(1, QStringLiteral("F"), {{1, QStringLiteral("10")}}, QStringLiteral("S"));   // +10
    compra(2, QStringLiteral("F"), {{1, QStringLiteral("4")}});                         //  0: not fiscal
    nfce(1, QStringLiteral("T"), 1, QStringLiteral("2"));                               // -2
    nfce(2, QStringLiteral("O"), 1, QStringLiteral("5"));                               //  0: not transmitted
    nfce(3, QStringLiteral("D"), 1, QStringLiteral("5"));                               //  0
    nfe(1, QStringLiteral("2"), QStringLiteral("S"), 1, QStringLiteral("1"), QStringLiteral("S")); // -1
    nfe(2, QStringLiteral("3"), QStringLiteral("S"), 1, QStringLiteral("8"), QStringLiteral("S")); //  0: cancelled
    acerto(1, QStringLiteral("E"), 1, QStringLiteral("0"), QStringLiteral("3"));        // +3
    recalcula(2);
    // 10 - 2 - 1 + 3 = 10; the starting 50 plays no part.
    EXPECT_EQ(qtdFiscal(1), Currency(10));
    EXPECT_EQ(qtdAtual(1), Currency(7)) << "mode 2 leaves the real stock";
}

TEST_F(AcertaSaldoTest, AFailureHalfWayLeavesEveryBalanceAsItWas)
{
    produto(1, QStringLiteral("0"));
    produto(3, QStringLiteral("42"));
    compra(1, QStringLiteral("F"), {{1, QStringLiteral("10")}});
    // The engine refuses the third product's update, after the first was written.
    executa(QStringLiteral("create exception E_RECUSA 'recusado pelo teste'"));
    // Fires for product 3 alone, so product 1's update goes through first. The exception must
    // already exist, since the trigger names it.
    executa(QStringLiteral("create trigger TR_RECUSA for PRODUTO before update as begin if (new.CODIGO = 3) then exception E_RECUSA; end"));
    // Built here and not through recalcula, which would wait for a success message that this run
    // must not reach.
    purchase::TfrmAcertaSaldo t(*dados);
    EXPECT_ANY_THROW(t.Executar());
    // The button must come back after a failure too, or the window could not be used to try again.
    EXPECT_TRUE(t.btnExecutarHabilitado);
    // Product 1's documents give 10, so 0 shows that its finished update was undone together with
    // the failed one.
    EXPECT_EQ(qtdAtual(1), Currency(0));
    EXPECT_EQ(qtdAtual(3), Currency(42));
}

TEST_F(AcertaSaldoTest, ZeraNegativo_WritesTheMissingEntryOnceAndTheSecondRunFindsNothing)
{
    // Product 4 stands at -9 but its documents give -4, so the entry to write is 4, not 9. Product
    // 5 stands at -3 while its documents give +1, so it needs none.
    produto(4, QStringLiteral("-9"));
    produto(5, QStringLiteral("-3"));
    venda(5, QStringLiteral("F"), {{4, QStringLiteral("4"), QString()}});
    compra(1, QStringLiteral("F"), {{5, QStringLiteral("1")}});
    purchase::TfrmZeraNegativo z(*dados);
    dialogos->expectInformation(QStringLiteral("Atualização concluída com sucesso!"));
    EXPECT_EQ(z.Executar(), 1) << "product 5's document balance is not negative";
    EXPECT_EQ(qtdAtual(4), Currency(0));
    EXPECT_EQ(qtdAtual(5), Currency(-3)) << "decided on the documents, not on QTD_ATUAL";
    // Joins kind, real quantity, fiscal quantity and date into one text, so a single comparison
    // covers the whole row. The fiscal quantity must stay 0.
    EXPECT_EQ(valor(QStringLiteral("select E_S || '|' || cast(QTD_A as numeric(18,0)) || '|' || QTD_F || '|' || DATA from ACERTA_ESTOQUE "
                                   "where FKPRODUTO = 4"))
                  .toString(),
              QStringLiteral("E|4|0.000|2026-12-15"));
    // The entry is itself a document: -4 + 4 = 0, which is why the second run finds nothing to do.
    EXPECT_EQ(purchase::saldosDocumentos(dados->Conexao, purchase::Saldo::Real)[4], Currency(0));
    EXPECT_EQ(z.Executar(), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from ACERTA_ESTOQUE")), 1);
}

TEST_F(AcertaSaldoTest, History_ListsEveryMoveWithTheCancelledNoteAndPrints)
{
    todasAsLinhas();
    purchase::TfrmHistoricoProduto h(*dados);
    h.FormShow();
    EXPECT_EQ(h.descricoes.front().second, QStringLiteral("<todos os produtos>"));
    EXPECT_EQ(h.dataInicio, QDate(2026, 12, 1));
    h.dataInicio = QDate(2026, 2, 10);
    // Leaving the start date moves the end date to the last day of that month: 10 February 2026
    // gives 28 February.
    h.SaiDataInicio();
    EXPECT_EQ(h.dataFim, QDate(2026, 2, 28));
    h.EscolheProduto(2);
    // The dates now cover February and the documents are from December, so finding them shows that
    // the dates do not filter while periodo is off.
    h.Localiza();
    QStringList tipos;
    Currency saldo;
    for (h.qryHistorico.first(); !h.qryHistorico.eof(); h.qryHistorico.next()) {
        tipos << h.qryHistorico.fieldByName(QStringLiteral("TIPO")).asString() + u':' + h.qryHistorico.fieldByName(QStringLiteral("NUMERO")).asString();
        // Entries less exits over the listed rows. The stored 99 is not part of it, so the sum can
        // be compared with the recomputed 4.
        saldo += h.qryHistorico.fieldByName(QStringLiteral("QTDRENTRADA")).asCurrency() - h.qryHistorico.fieldByName(QStringLiteral("QTDRSAIDA")).asCurrency();
    }
    // Note 2 is listed although it was cancelled, yet the balance below still comes to 4, so its
    // exit must be offset by another row.
    EXPECT_TRUE(tipos.contains(QStringLiteral("NFE - SAÍDA:2"))) << "the cancelled note: " << tipos.join(u',').toStdString();
    EXPECT_TRUE(tipos.contains(QStringLiteral("CANCELAMENTO OS:3")));
    EXPECT_FALSE(tipos.contains(QStringLiteral("NFE - SAÍDA:4"))) << "a note made from a sale moved nothing";
    EXPECT_EQ(saldo, Currency(4)) << "the history's balance is the recomputation's";
    h.periodo = true;
    // Both days are included: sale returns are dated the 5th and purchase returns the 6th, while
    // the notes, orders and corrections fall outside.
    h.dataInicio = QDate(2026, 12, 5);
    h.dataFim = QDate(2026, 12, 6);
    h.Localiza();
    EXPECT_EQ(h.qryHistorico.recordCount(), 4) << "two sale returns, the closed and the cancelled purchase return (an open one moved nothing)";

    // The query last held only the returns of those two days. The report must also show notes of
    // the 3rd and corrections of the 7th, so it cannot be limited to that period.
    h.periodo = false;
    auto relatorio = report::createReport();
    h.preparaRelatorio(*relatorio);
    const QString lido = textoDoPdf(*relatorio);
    EXPECT_TRUE(lido.contains(QStringLiteral("RELATÓRIO - HISTÓRICO PRODUTOS"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("NFE - SAÍDA"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("ACERTO ESTOQUE - ENTRADA"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("SALDO"))) << lido.toStdString();
}

} // namespace
} // namespace estoquetest
