// The ticket list: filters per status tab and column, the period, status texts and colours,
// editing only open tickets, deleting an open ticket with its lines.
#include "PreVendaFixture.h"

#include "presale/ListaPreVenda.h"
#include "presale/SituacaoPreVenda.h"

#include "core/Dados.h"

namespace presaletest {
namespace {

// Seeds a small set of tickets and drives the ticket list window against them, checking what its
// query returns and what its edit and delete actions leave behind. SetUp gives company 1 tickets
// in each of the four statuses, plus one ticket of company 2 that must stay out of the list. The
// tests build the window on the shared data module, call FormShow, move to a row with locate and
// then act on it. Expected dialogs are queued before the call that raises them. Results are read
// from the window's own query, or from a second connection where the commit itself matters.
class ListaPreVenda : public PreVendaTest {
protected:
    void SetUp() override
    {
        // Has to come first: it empties the ticket tables and creates the clients 5 to 7 and
        // sellers 1 to 3 that the tickets below refer to.
        PreVendaTest::SetUp();
        produto(10, QStringLiteral("CAMISETA BRANCA"), QStringLiteral("10.00"));
        const QDate hoje = base::Clock::today();
        // code, status, client, seller, total, issue date
        ticket(1, "X", 5, 1, "10.00", hoje);
        ticket(2, "F", 6, 2, "25.50", hoje.addDays(-1));
        ticket(3, "C", 7, 2, "10.00", hoje.addDays(-40));
        ticket(4, "I", 7, 2, "99.90", hoje);
        ticket(5, "X", 1, 2, "7.00", hoje.addDays(-2));
        ticket(6, "X", 5, 3, "1.00", hoje, 2); // another company's
        // Ticket 1's two lines of 5.00 add up to its 10.00. Tickets 3, 4 and 5 get no lines, which
        // the line test relies on.
        linhaTicket(1, 1, 10, "5.00");
        linhaTicket(1, 2, 10, "5.00");
        linhaTicket(2, 1, 10, "25.50");
    }
    QList<int> codigos(presale::TFrmListaPreVenda &l)
    {
        QList<int> r;
        // A closed query gives an empty list, just as an open one without rows does, so tests that
        // expect an error check active() separately. The walk leaves the cursor past the last row;
        // locate a ticket again before acting on it.
        if (l.qryPreVenda.active())
            for (l.qryPreVenda.first(); !l.qryPreVenda.eof(); l.qryPreVenda.next())
                r << l.qryPreVenda.fieldByName("CODIGO").asInteger();
        return r;
    }
};

TEST_F(ListaPreVenda, OpeningListsTheCompanysTicketsNewestFirstSearchingByCode)
{
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    // The order follows the code, not the issue date: ticket 5, issued two days ago, comes before
    // ticket 4, issued today.
    EXPECT_EQ(codigos(l), QList<int>({5, 4, 3, 2, 1}));
    EXPECT_EQ(l.idx, 0);
    EXPECT_EQ(l.titulos.at(0), ">>Código");
    EXPECT_EQ(l.titulos.at(1), "Cliente");
    EXPECT_FALSE(l.periodo);
    const QDate hoje = base::Clock::today();
    EXPECT_EQ(l.dtInicial, QDate(hoje.year(), hoje.month(), 1).toString("dd/MM/yyyy"));
    EXPECT_EQ(l.dtFinal, hoje.toString("dd/MM/yyyy"));
}

TEST_F(ListaPreVenda, FiltersPerTabAndColumn)
{
    struct Caso {
        const char *nome;
        int aba, idx;
        QString texto;
        QList<int> codigos;
        bool empates = false; // rows with equal keys: compared as a set
    } casos[] = {
        {"all, by code", 0, 0, {}, {5, 4, 3, 2, 1}},
        {"open", 1, 0, {}, {5, 1}},
        {"finished", 2, 0, {}, {2}},
        {"cancelled", 3, 0, {}, {3}},
        {"imported", 4, 0, {}, {4}},
        {"one code", 0, 0, "2", {2}},
        {"code of another company", 0, 0, "6", {}},
        {"client name begins with MA, by name", 0, 1, "MA", {2, 1}},
        {"open tickets of clients MA", 1, 1, "MA", {1}},
        {"client, no text: all by name", 0, 1, {}, {5, 4, 2, 1, 3}, true},
        {"seller name begins with AN", 0, 2, "AN", {1}},
        {"subtotal equals", 0, 4, "25.50", {2}},
        {"subtotal typed up to its point", 0, 4, "25.", {}},
        {"subtotal without decimals", 0, 4, "7", {5}},
        {"discount equals", 0, 5, "0", {1, 2, 3, 4, 5}, true},
        {"total equals, finished tab", 2, 6, "10", {}},
        {"total equals", 0, 6, "10", {1, 3}, true},
        {"status ignores the text", 0, 7, "XYZ", {3, 2, 4, 1, 5}, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new window for each case, so that no tab, column or text carries over from the one
        // before.
        presale::TFrmListaPreVenda l(*dados);
        l.FormShow();
        l.setAba(caso.aba);
        l.DBGrid1TitleClick(caso.idx);
        l.edtLocChange(caso.texto);
        QList<int> achados = codigos(l), esperados = caso.codigos;
        // Rows with the same key have no defined order among themselves. Tickets 1 and 3 both
        // total 10.00, for example, so both lists are sorted and only their contents compared.
        if (caso.empates) {
            std::sort(achados.begin(), achados.end());
            std::sort(esperados.begin(), esperados.end());
        }
        EXPECT_EQ(achados, esperados);
    }
}

TEST_F(ListaPreVenda, PeriodColumnFiltersByIssueDate)
{
    const QDate hoje = base::Clock::today();
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    l.DBGrid1TitleClick(3);
    EXPECT_TRUE(l.periodo);
    EXPECT_EQ(l.titulos.at(3), ">>Dt. Emissão");
    // Both ends count: ticket 5 lies on the first day and tickets 1 and 4 on the last. Ticket 3,
    // forty days old, falls outside.
    l.setPeriodo(hoje.addDays(-2).toString("dd/MM/yyyy"), hoje.toString("dd/MM/yyyy"));
    QList<int> achados = codigos(l);
    std::sort(achados.begin(), achados.end());
    EXPECT_EQ(achados, QList<int>({1, 2, 4, 5}));
    // The end before the start lists nothing.
    l.setPeriodo(hoje.toString("dd/MM/yyyy"), hoje.addDays(-1).toString("dd/MM/yyyy"));
    EXPECT_TRUE(codigos(l).isEmpty());
    // An incomplete date is the query's error; the result is closed.
    dialogos->expectError("Falha ao fazer consulta: \r\n");
    // The month is left blank, so the text forms no date.
    l.setPeriodo("12/  /2026", hoje.toString("dd/MM/yyyy"));
    EXPECT_FALSE(l.qryPreVenda.active());
}

TEST_F(ListaPreVenda, TextThatIsNoNumberIsTheQueryError)
{
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    l.DBGrid1TitleClick(6);
    dialogos->expectError("Falha ao fazer consulta: \r\n");
    // Column 6 compares a number, and two points make none. teclaAceita judges one key at a time
    // and cannot see that, so the query has to fail cleanly.
    l.edtLocChange("1.2.3");
    EXPECT_FALSE(l.qryPreVenda.active());
}

TEST_F(ListaPreVenda, KeysTheSearchBoxTakes)
{
    struct Caso {
        int idx;
        QChar tecla;
        bool aceita;
    } casos[] = {{0, u'7', true}, {0, u'.', false}, {0, u'A', false}, {0, u'\b', true}, {4, u'.', true}, {6, u'5', true},
                 {6, u'x', false}, {1, u'x', true}, {2, u'.', true}, {5, QChar(27), true}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE((QString::number(caso.idx) + caso.tecla).toStdString());
        EXPECT_EQ(presale::TFrmListaPreVenda::teclaAceita(caso.idx, caso.tecla), caso.aceita);
    }
}

TEST_F(ListaPreVenda, StatusTextsAndColours)
{
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    struct Caso {
        int codigo;
        const char *status;
        Qt::GlobalColor cor;
    } casos[] = {{1, "ABERTA", Qt::black}, {2, "FINALIZADA", Qt::darkGreen}, {3, "CANCELADA", Qt::red}, {4, "IMPORTADA", Qt::darkRed}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        // A failed locate ends the test here, since the checks below read whichever row is
        // current.
        ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", caso.codigo));
        EXPECT_EQ(l.qryPreVenda.fieldByName("STATUS").asString(), QString::fromUtf8(caso.status));
        EXPECT_EQ(presale::corSituacao(l.situacaoAtual()), caso.cor);
        // The status text comes from two places, the query's STATUS column and statusTexto; both
        // must agree.
        EXPECT_EQ(presale::statusTexto(l.situacaoAtual()), QString::fromUtf8(caso.status));
    }
    EXPECT_EQ(presale::statusTexto("Q"), "NÃO IDENTIFICADO");
}

TEST_F(ListaPreVenda, LinesOfTheSelectedTicket)
{
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 1));
    l.AtualizaItens();
    EXPECT_EQ(l.qryItens.recordCount(), 2);
    // linhaTicket writes 'X' as the line's own product text, so this name can only come from the
    // record of product 10.
    EXPECT_EQ(l.qryItens.fieldByName("DESCRICAO").asString(), "CAMISETA BRANCA");
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 5));
    l.AtualizaItens();
    // Ticket 5 has no lines, so the two of ticket 1 must be gone from the query.
    EXPECT_EQ(l.qryItens.recordCount(), 0);
}

TEST_F(ListaPreVenda, OnlyAnOpenTicketCanBeEdited)
{
    presale::TFrmListaPreVenda l(*dados);
    QList<int> abertas;
    // Stands in for the entry window: it notes which ticket was opened and changes its status, so
    // a list that did not read again would still show ABERTA.
    l.abreEdicao = [&](int codigo) {
        abertas << codigo;
        // Finished in the entry window.
        executa("update PRE_VENDA_MASTER set SITUACAO='F' where CODIGO=:C", {{"C", codigo}});
    };
    l.FormShow();
    for (int codigo : {2, 3, 4}) {
        ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", codigo));
        dialogos->expectWarning("Não é possivel Alterar.");
        EXPECT_FALSE(l.cxAlterarClick());
    }
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 1));
    EXPECT_TRUE(l.cxAlterarClick());
    // The three refused tickets never reached the callback.
    EXPECT_EQ(abertas, QList<int>({1}));
    // The list was refreshed: the ticket shows as finished.
    EXPECT_EQ(l.codigoAtual(), 1);
    EXPECT_EQ(l.qryPreVenda.fieldByName("STATUS").asString(), "FINALIZADA");
}

TEST_F(ListaPreVenda, OpenTicketLoadsIntoTheEntryWindow)
{
    presale::TFrmCadPreVenda t(*dados);
    t.Tag = 1;
    t.carrega(1);
    EXPECT_EQ(t.cab.CODIGO, 1);
    EXPECT_EQ(t.cab.ID_CLIENTE, 5);
    EXPECT_EQ(t.clienteRazao, "MARIA APARECIDA");
    EXPECT_EQ(t.qryPreVendaD.recordCount(), 2);
    t.FormShow(); // tag 1 creates no ticket
    // FormShow added nothing to the six tickets from SetUp, company 2's included.
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_MASTER"), 6);
}

TEST_F(ListaPreVenda, DeletingTakesOnlyAnOpenTicketWithItsLinesAndCommits)
{
    presale::TFrmListaPreVenda l(*dados);
    l.FormShow();
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 2));
    dialogos->expectWarning("Somente uma Pré-Venda aberta");
    EXPECT_FALSE(l.ExcluiPreVenda());
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 1));
    // The user answers no, so ticket 1 must still be there for the locate that follows.
    dialogos->expectQuestion(false, "Excluir registro?");
    EXPECT_FALSE(l.ExcluiPreVenda());
    ASSERT_TRUE(l.qryPreVenda.locate("CODIGO", 1));
    dialogos->expectQuestion(true, "Excluir registro?");
    EXPECT_TRUE(l.ExcluiPreVenda());
    // Another terminal sees it gone, lines and all.
    auto outro = outroTerminal();
    db::Query q(outro->Conexao);
    // rdb$database holds a single row, so the three counts come back together as one record.
    q.setSql("select (select count(*) from PRE_VENDA_MASTER where CODIGO=1), (select count(*) from PRE_VENDA_DETALHE where FK_PREVENDA=1), "
             "(select count(*) from PRE_VENDA_DETALHE where FK_PREVENDA=2) from rdb$database");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
    EXPECT_EQ(q.field(1).asInteger(), 0);
    // Ticket 2 keeps its line: the delete is limited to the lines of the chosen ticket.
    EXPECT_EQ(q.field(2).asInteger(), 1);
    EXPECT_EQ(codigos(l), QList<int>({5, 4, 3, 2}));
}

} // namespace
} // namespace presaletest
