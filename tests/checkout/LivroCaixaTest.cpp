// The cash book on fixtures: the balance brought forward and the period's totals, the account
// and search filters, the order of the first displays, the change and delete refusals, the
// deletion of a transfer's two rows, the entry editor, and the report rendered to PDF.
#include "CaixaFixture.h"

#include "checkout/CadCaixa.h"
#include "checkout/Caixa.h"

#include "core/CamposDataset.h"

#include "platform/report/Report.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;
using checkout::TfrmCaixa;

namespace {

// November: 100 in (general cash), 30 out (bank). December up to today: 12,50 and 12,49 in and
// 50 out in the general cash, 200 in and 5 out in the bank. Tomorrow, and another company's
// row, never in the book.
class LivroCaixa : public CaixaTest {
protected:
    // Today is 18/12/2026 in these tests. The rows are placed around the edges of the default
    // period: the last day of November, the first of December, today and tomorrow. The supervisor
    // right is given so that deletions do not ask for an approval.
    void SetUp() override
    {
        CaixaTest::SetUp();
        // The second company also matters to the tests that reopen the company dataset, which must
        // then be placed on company 1 again.
        executa(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA) values (2, 'OUTRA LOJA')"));
        linhaCaixa(1, QDate(2026, 11, 10), 1, "100", "0");
        linhaCaixa(2, QDate(2026, 11, 30), 2, "0", "30", {{"FKPLANO", 20}});
        linhaCaixa(101, QDate(2026, 12, 1), 1, "12,50", "0", {{"DOC", "NF123"}, {"HISTORICO", "VENDA BALCAO"}});
        linhaCaixa(102, QDate(2026, 12, 5), 1, "12,49", "0", {{"DOC", "NF124"}});
        linhaCaixa(103, QDate(2026, 12, 9), 2, "200", "0", {{"HISTORICO", "DEPOSITO CLIENTE"}});
        linhaCaixa(104, QDate(2026, 12, 9), 1, "0", "50", {{"FKPLANO", 20}, {"FPG", 2}});
        linhaCaixa(105, kHoje, 2, "0", "5", {{"FKPLANO", 20}});
        linhaCaixa(106, kHoje.addDays(1), 1, "999", "0");
        linhaCaixa(107, kHoje, 1, "777", "0", {{"EMPRESA", 2}});
        dados->eSupervisor = true;
    }
    // The book as the menu opens it, with every command allowed.
    std::unique_ptr<TfrmCaixa> livro()
    {
        // The commands are switched on after the creation step, which sets them from the user's
        // rights, and before the first display.
        auto t = std::make_unique<TfrmCaixa>(*dados);
        t->FormCreate();
        t->btnNovoVisivel = t->btnAlterarVisivel = t->btnExcluirVisivel = true;
        t->FormShow();
        return t;
    }
    // Returns the codes in the order displayed. Walking the list moves its current row to the end,
    // so a test has to locate a row again before changing or deleting it.
    static QList<int> codigos(TfrmCaixa &t)
    {
        QList<int> c;
        for (t.qryCaixa.first(); !t.qryCaixa.eof(); t.qryCaixa.next())
            c << int(core::campo(t.qryCaixa, "CODIGO").asInteger());
        return c;
    }
};

TEST_F(LivroCaixa, Period_BroughtForwardTotalsAndClosingBalance)
{
    auto t = livro();
    // By default the period runs from the first day of the current month to today.
    EXPECT_EQ(t->maskInicio, QStringLiteral("01/12/2026"));
    EXPECT_EQ(t->maskFim, QStringLiteral("18/12/2026"));
    EXPECT_EQ(codigos(*t), (QList<int>{105, 104, 103, 102, 101})) << "the first display: by code, descending";
    // 100 in less 30 out before December, over both accounts.
    EXPECT_EQ(t->saldoAnterior, dinheiro("70"));
    EXPECT_EQ(t->lblSaldoAnterior, QStringLiteral("SALDO ANTERIOR | 70,00"));
    // 12,50 + 12,49 + 200 = 224,99 in. Tomorrow's 999 and the other company's 777 would show at
    // once in this figure.
    EXPECT_EQ(t->lblEntrada, QStringLiteral("224,99"));
    EXPECT_EQ(t->lblSaida, QStringLiteral("55,00"));
    // 70 brought forward + 224,99 - 55,00 = 239,99.
    EXPECT_EQ(t->LblSaldo, QStringLiteral("239,99"));
    // The marker stands on the sorted column's title only, and the search label names the same
    // column.
    EXPECT_EQ(t->titulos[0], QStringLiteral(">>Código"));
    EXPECT_EQ(t->titulos[5], QStringLiteral("Contas"));
    EXPECT_EQ(t->lblLocalizar, QStringLiteral("Localizar <<Código>>"));

    // One account, then "<todas as contas>" again.
    t->cbConta = 1;
    t->AtualizaLivro();
    EXPECT_EQ(codigos(*t), (QList<int>{104, 102, 101}));
    // The general cash alone brings forward 100, because the 30 went out of the bank. 100 + 24,99
    // - 50 = 74,99.
    EXPECT_EQ(t->lblSaldoAnterior, QStringLiteral("SALDO ANTERIOR | 100,00"));
    EXPECT_EQ(t->LblSaldo, QStringLiteral("74,99"));
    // Zero stands for all accounts.
    t->cbConta = 0;
    t->AtualizaLivro();
    EXPECT_EQ(codigos(*t).size(), 5);

    // No row before the start: nothing brought forward, the balance is in minus out.
    t->maskInicio = QStringLiteral("01/01/2020");
    t->AtualizaLivro();
    EXPECT_EQ(t->lblSaldoAnterior, QStringLiteral("SALDO ANTERIOR | 0,00"));
    // The two November rows are now inside the period, so 324,99 - 85,00 gives the same 239,99.
    // Moving the start may shift amounts between the brought-forward balance and the totals but
    // never changes the closing balance.
    EXPECT_EQ(t->LblSaldo, QStringLiteral("239,99"));

    // A date that is no date stops the refresh and keeps the list.
    t->maskFim = QStringLiteral("31/02/2026");
    EXPECT_THROW(t->AtualizaLivro(), base::Error);
    // Seven rows are the five of December plus the two of November, the list of the last valid
    // refresh.
    EXPECT_EQ(codigos(*t).size(), 7);

    // Shown again without touching the titles: ascending.
    t->maskFim = QStringLiteral("18/12/2026");
    t->FormShow();
    // Code 1 is from November, so it also shows that a new display keeps the period typed before,
    // still starting in 2020.
    EXPECT_EQ(codigos(*t).first(), 1);
}

TEST_F(LivroCaixa, Search_ByTheSortedColumn)
{
    auto t = livro();
    // The column is the index of the title to sort by, and it decides how the text is compared: as
    // an amount, as the beginning of a text, or not at all.
    struct Caso {
        int coluna;
        const char *texto;
        QList<int> esperados;
    };
    // The amounts sit on the edge on purpose: 12,49 in row 102 must stay out of a search for 12,5,
    // while 200 comes in because the comparison is a minimum. For the same reason 5 finds both 5
    // and 50 in the outgoing column.
    const Caso casos[] = {
        {6, "12,5", {101, 103}},         // Entrada: at least 12,50
        {7, "5", {105, 104}},            // Saída
        {0, "10", {101, 102, 103, 104, 105}},
        {2, "NF12", {101, 102}},         // Documento: begins with
        {3, "DEP", {103}},               // Histórico
        {3, "CLIENTE", {}},              // not from the middle without the company's setting
        {4, "DESP", {104, 105}},         // Plano de Contas
        {5, "BANCO", {103, 105}},        // Conta
        {6, "abc", {}},                  // no amount finds nothing
        {1, "xyz", {101, 102, 103, 104, 105}}, // Emissão: the period is the filter
        {3, "", {101, 102, 103, 104, 105}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.coluna) + " " + c.texto);
        // A click on another title changes the column, and one on the current title turns the
        // order. Clicking only when needed avoids turning an ascending list round.
        if (t->coluna != c.coluna || !t->crescente)
            t->TitleClick(c.coluna);
        // The first click may have left the order descending, so a second one turns it. The
        // assertion below stops the run if neither did.
        if (!t->crescente)
            t->TitleClick(c.coluna);
        ASSERT_TRUE(t->crescente);
        // The text is set after the clicks because a title click clears it.
        t->edtLoc = QString::fromLatin1(c.texto);
        t->AtualizaLivro();
        QList<int> achados = codigos(*t);
        QList<int> esperados = c.esperados;
        // Both lists are sorted, since the book's order follows the chosen column and only the set
        // of rows matters here.
        std::sort(achados.begin(), achados.end());
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(achados, esperados);
    }
    // The totals follow the search.
    t->TitleClick(6);
    t->edtLoc = QStringLiteral("12,5");
    t->AtualizaLivro();
    // Rows 101 and 103 add up to 12,50 + 200,00; the 12,49 left out of the list is left out of the
    // total as well.
    EXPECT_EQ(t->lblEntrada, QStringLiteral("212,50"));
    // From the middle when the company searches by part.
    executa(QStringLiteral("update EMPRESA set PESQUISA_POR_PARTE = 'S' where CODIGO = 1"));
    // The book reads the setting from the open company dataset, so the change has no effect until
    // it is reopened and placed on company 1.
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    t->TitleClick(3);
    t->edtLoc = QStringLiteral("CLIENTE");
    t->AtualizaLivro();
    // The same word found nothing in the cases above; now it matches the middle of "DEPOSITO
    // CLIENTE".
    EXPECT_EQ(codigos(*t), (QList<int>{103}));
    // A title click clears the search; the date column sends the focus to the period.
    t->TitleClick(1);
    EXPECT_TRUE(t->edtLoc.isEmpty());
    EXPECT_EQ(t->foco, QStringLiteral("maskInicio"));
}

TEST_F(LivroCaixa, ChangeAndDelete_RefusedForRowsPostedElsewhere)
{
    // The cash row stores the payment's code, 4, while the message for a change names the bill it
    // belongs to, 44. This row links the two.
    executa(QStringLiteral("insert into CPPAGAMENTO (CODIGO, FKPAGAR) values (4, 44)"));
    // A null text means that the command is not tried for that row, so a case can cover only the
    // change or only the deletion.
    struct Caso {
        QVariantMap coluna;
        int conta;
        const char *alterar;
        const char *excluir;
    };
    const Caso casos[] = {
        {{{"BLOQUEADO", "S"}}, 1, "Não é possivel alterar lançamento automático!", "Não é possivel excluir lançamento automático!"},
        {{{"FKCOMPRA", 7}}, 1, "Lançamento gerado pela COMPRA Nº7\rNão pode ser alterado por esta tela!\rÉ necessário alterar a Compra!",
         "Lançamento gerado pela COMPRA Nº7\rNão pode ser excluida por esta tela!\rÉ necessário Cancelar a Compra!"},
        {{{"FKVENDA", 8}}, 1, "Lançamento gerado pela VENDA Nº8\rNão pode ser alterado por esta tela!\rÉ necessário alterar a Venda!",
         "Lançamento gerado pela VENDA Nº8\rNão pode ser excluida por esta tela!\rÉ necessário Cancelar a Venda!"},
        {{{"FKRECEBER", 9}}, 1,
         "Lançamento gerado pelo CONTAS RECEBER Nº9\rNão pode ser alterado por esta tela!\rÉ necessário alterar o Recebimento!",
         "Lançamento gerado pelo CONTAS RECEBER,\r\nNão pode ser excluida por esta tela!\rÉ necessário Cancelar o Recebimento!"},
        {{{"FKPAGAR", 4}}, 1,
         "Lançamento gerado pelo CONTAS PAGAR Nº44\rNão pode ser alterado por esta tela!\rÉ necessário alterar o Pagamento!",
         "Lançamento gerado pelo CONTAS PAGAR \r\nNão pode ser excluida por esta tela!\rÉ necessário Cancelar o Pagamento!"},
        {{}, 3, "Conta é SubCaixa!\rNão é permitido inserir dados manualmente nesta conta!",
         "Conta é SubCaixa!\rNão é permitido excluir dados manualmente nesta conta!"},
        {{{"RESUMO_CAIXA", "S"}}, 1, nullptr, "Resumo caixa não pode ser apagado!"},
        {{{"TRANSFERENCIA", 1}}, 1, "Não é possivel alterar Transferência!", nullptr},
    };
    int codigo = 500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(codigo);
        // Inserted before the book is opened and dated today, so it is in the first list. A new
        // book per case also keeps the previous refusal from affecting the next one.
        linhaCaixa(++codigo, kHoje, c.conta, "10", "0", c.coluna);
        auto t = livro();
        ASSERT_TRUE(t->qryCaixa.locate(QStringLiteral("CODIGO"), codigo));
        if (c.alterar) {
            // A refused change is shown as information and a refused deletion as an error, so the
            // two are queued through different calls.
            dialogos->expectInformation(QString::fromUtf8(c.alterar));
            t->Alterar();
        }
        if (c.excluir) {
            dialogos->expectError(QString::fromUtf8(c.excluir));
            t->Excluir();
            // The message alone is not enough: the row must still be in the table.
            EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = :C"), {{"C", codigo}}), 1);
        }
        // Nothing may be left in the queue; a message that never appeared would otherwise go
        // unnoticed.
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

TEST_F(LivroCaixa, Delete_ManualRowAfterConfirmation_TransferWithItsOtherSideOnly)
{
    auto t = livro();
    // The confirmation refused keeps the row.
    ASSERT_TRUE(t->qryCaixa.locate(QStringLiteral("CODIGO"), 104));
    dialogos->expectQuestion(false, QStringLiteral("Deseja realmente excluir conta?"));
    t->Excluir();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = 104")), 1);
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente excluir conta?"));
    t->Excluir();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = 104")), 0);
    // Five rows less the deleted one, without a refresh by the test: the deletion reloads the list
    // itself.
    EXPECT_EQ(codigos(*t).size(), 4);

    // Two transfers, each posted with its mirror; deleting either side of the first removes its
    // two rows and nothing of the second.
    const auto transfere = [this](int de, int para, const char *valor) {
        // The transfer is posted through the shared cash dataset and not by an insert statement,
        // because posting there is what creates the mirror row. The parameters only open the
        // dataset; the new row is then appended to it.
        db::Query &c = dados->qryCaixa;
        c.close();
        c.paramByName(QStringLiteral("id")).setAsInteger(1);
        c.paramByName(QStringLiteral("data1")).setAsDate(kHoje);
        c.paramByName(QStringLiteral("data2")).setAsDate(kHoje);
        c.open();
        c.append();
        core::campo(c, "EMISSAO").setAsDate(kHoje);
        core::campo(c, "FKCONTA").setAsInteger(de);
        core::campo(c, "FK_CONTA1").setAsInteger(para);
        core::campo(c, "EMPRESA").setAsInteger(1);
        core::campo(c, "HISTORICO").setAsString(QStringLiteral("TRANSFERENCIA"));
        core::campo(c, "ENTRADA").setAsCurrency(Currency());
        core::campo(c, "SAIDA").setAsCurrency(dinheiro(valor));
        core::campo(c, "TRANSFERENCIA").setAsInteger(1);
        c.post();
        // The lambda never sets the code; it is assigned on the way to the table, so it can be
        // read only after the post.
        return int(core::campo(c, "CODIGO").asInteger());
    };
    const int primeira = transfere(1, 2, "40");
    // The second transfer goes the opposite way between the same accounts, so a deletion that
    // matched on accounts or on the transfer flag would take it too.
    const int segunda = transfere(2, 1, "15");
    // Two posts give four rows, each transfer having one row per side.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where TRANSFERENCIA = 1")), 4);
    t->AtualizaLivro();
    // The mirror is found by its document, "TRF." followed by the code of the row it came from.
    const int espelho = valor(QStringLiteral("select CODIGO from CAIXA where DOC = :D"), {{"D", QStringLiteral("TRF.%1").arg(primeira)}}).toInt();
    ASSERT_GT(espelho, 0);
    ASSERT_TRUE(t->qryCaixa.locate(QStringLiteral("CODIGO"), espelho)) << "the mirror side, an automatic row";
    dialogos->expectQuestion(true);
    t->Excluir();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO in (:A, :B)"), {{"A", primeira}, {"B", espelho}}), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where TRANSFERENCIA = 1")), 2);
    // The two rows left have to be the second transfer and its own mirror, not just any two.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = :S or DOC = :D"),
                          {{"S", segunda}, {"D", QStringLiteral("TRF.%1").arg(segunda)}}),
              2);
}

TEST_F(LivroCaixa, Commands_FollowTheRightsAndTheApproval)
{
    tela(60, QStringLiteral("MnLivroCaixa"), QStringLiteral("Livro Caixa"), 1, 1);
    executa(QStringLiteral("update TELAS set GRUPO = 'frmCaixa' where CODIGO = 60"));
    // With these rights the new and delete commands are shown and the change command is not.
    direito(1, 60, QStringLiteral("SSNS"));
    // The menu name is set before the creation step, where the rights of that screen decide the
    // commands.
    dados->aMenu = QStringLiteral("MnLivroCaixa");
    // Built directly, because the helper above would switch every command on and hide the effect
    // of the rights.
    TfrmCaixa t(*dados);
    t.FormCreate();
    EXPECT_TRUE(t.btnNovoVisivel);
    EXPECT_FALSE(t.btnAlterarVisivel);
    EXPECT_TRUE(t.btnExcluirVisivel);
    t.FormShow();
    t.Alterar(); // hidden: nothing happens
    // A user who is no supervisor needs the approval: without it nothing is deleted.
    dados->eSupervisor = false;
    int pedidos = 0;
    // Counts the requests and refuses each one. No question is queued, since the refusal has to
    // stop the deletion before the confirmation.
    t.aprovaSupervisor = [&] {
        ++pedidos;
        return false;
    };
    ASSERT_TRUE(t.qryCaixa.locate(QStringLiteral("CODIGO"), 104));
    t.Excluir();
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = 104")), 1);
    // The eight widths add up to 820 of the 1000 given, so the columns do not fill the whole grid.
    EXPECT_EQ(TfrmCaixa::AjustaColunas(1000), (std::array<int, 8>{50, 50, 70, 250, 150, 150, 50, 50}));
}

TEST_F(LivroCaixa, Editor_NewRowsReceiptOrExpense_AndTheCreditDebitLock)
{
    auto t = livro();
    // The type of the new row follows the chosen plan, not the amounts: plan 10 gives RD and plan
    // 20 gives DD. The middle case, with both amounts zero, shows that a row without money is
    // accepted and still typed.
    struct Caso {
        int plano;
        const char *entrada;
        const char *saida;
        const char *tipo;
    };
    const Caso casos[] = {{10, "0,01", "0", "RD"}, {20, "0", "0", "DD"}, {20, "0", "7,5", "DD"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada);
        // Takes the place of showing the editor: it fills the fields and saves, and has to be set
        // before the new-row command, which calls it.
        t->mostraEditor = [&](checkout::TfrmCadCaixa &e) {
            e.FormShow();
            EXPECT_EQ(e.foco, QStringLiteral("DBEdit2"));
            db::Query &l = e.qryCaixa();
            EXPECT_EQ(core::campo(l, "EMISSAO").asDate(), kHoje);
            EXPECT_EQ(e.nomeEmpresa(), QStringLiteral("MERCADINHO BOA VISTA"));
            core::campo(l, "FKPLANO").setAsInteger(c.plano);
            // Leaving the plan field settles which amount may be typed and clears the other one,
            // so it is called before the amounts are filled in.
            e.DBLookupComboBox1Exit();
            core::campo(l, "FKCONTA").setAsInteger(2);
            core::campo(l, "FPG").setAsInteger(1);
            core::campo(l, "HISTORICO").setAsString(QStringLiteral("LANCAMENTO MANUAL"));
            core::campo(l, "ENTRADA").setAsCurrency(dinheiro(c.entrada));
            core::campo(l, "SAIDA").setAsCurrency(dinheiro(c.saida));
            EXPECT_TRUE(e.btnSalvarClick());
        };
        // The highest code before the command separates the new row from the fixture's, and also
        // checks that codes go on by one.
        const int antes = valor(QStringLiteral("select max(CODIGO) from CAIXA")).toInt();
        t->Novo();
        const auto linha = testsupport::linhas(dados->Conexao,
                                               QStringLiteral("select CODIGO, TIPO_MOVIMENTO, EMPRESA, DT_CADASTRO, HORA_EMISSAO, "
                                                              "ID_USUARIO, FKCONTA from CAIXA where CODIGO > :A"),
                                               {{"A", antes}});
        ASSERT_EQ(linha.size(), 1);
        EXPECT_EQ(linha[0][0].toInt(), antes + 1);
        EXPECT_EQ(linha[0][1].toString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(linha[0][2].toInt(), 1);
        EXPECT_EQ(linha[0][3].toDate(), kHoje);
        // A manual entry is stored with its registration date but without an hour or a user.
        EXPECT_TRUE(linha[0][4].isNull());
        EXPECT_TRUE(linha[0][5].isNull());
        EXPECT_EQ(linha[0][6].toInt(), 2);
        EXPECT_TRUE(t->btnNovoVisivel);
    }

    // A debit entry clears and locks "Entrada"; a credit one then clears and locks "Saida".
    ASSERT_TRUE(t->qryCaixa.locate(QStringLiteral("CODIGO"), 101));
    t->mostraEditor = [&](checkout::TfrmCadCaixa &e) {
        e.FormShow();
        db::Query &l = e.qryCaixa();
        EXPECT_EQ(core::campo(l, "ENTRADA").asCurrency(), dinheiro("12,50"));
        // Row 101 is a receipt of 12,50. Moving it to an expense plan empties that amount, so an
        // entry never keeps money on the side its plan does not allow.
        core::campo(l, "FKPLANO").setAsInteger(20);
        e.DBLookupComboBox1Exit();
        EXPECT_EQ(e.TipoDoPlano(), QStringLiteral("D"));
        EXPECT_TRUE(e.entradaSomenteLeitura);
        EXPECT_FALSE(e.saidaSomenteLeitura);
        EXPECT_EQ(core::campo(l, "ENTRADA").asCurrency(), Currency());
        core::campo(l, "SAIDA").setAsCurrency(dinheiro("3"));
        // Back on the receipt plan, the 3 just typed as outgoing is cleared and the locks change
        // places.
        core::campo(l, "FKPLANO").setAsInteger(10);
        e.DBLookupComboBox1Exit();
        EXPECT_FALSE(e.entradaSomenteLeitura);
        EXPECT_TRUE(e.saidaSomenteLeitura);
        EXPECT_EQ(core::campo(l, "SAIDA").asCurrency(), Currency());
        // The three choices are required, in order.
        core::campo(l, "FPG").setValue(QVariant());
        dialogos->expectInformation(QStringLiteral("Selecione a Forma de Pagamento!"));
        // The save is refused and the focus goes to the field that is missing, with the row still
        // in edit mode.
        EXPECT_FALSE(e.btnSalvarClick());
        EXPECT_EQ(e.foco, QStringLiteral("DBLookupComboBox3"));
        // Esc, then No, keeps the editor and what was typed; Yes drops it.
        dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de caixa?"));
        EXPECT_FALSE(e.FormKeyEscape());
        EXPECT_TRUE(core::editando(l));
        // The yes answer drops everything typed in the editor.
        dialogos->expectQuestion(true);
        EXPECT_TRUE(e.FormKeyEscape());
    };
    t->Alterar();
    // The editor had already set this amount to zero, so 12,50 in the table proves that leaving
    // discarded the edit.
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CAIXA where CODIGO = 101")), dinheiro("12,50"));
    // After the editor closes, the book is still on the row that was being changed.
    EXPECT_EQ(t->codigoAtual(), 101);
}

TEST_F(LivroCaixa, Report_RendersTheListTotalsAndPaymentKinds)
{
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    // The template has to be in the reports folder of the temporary directory before the report is
    // prepared.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelCaixa.fr3"), QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelCaixa.fr3"))));
    auto t = livro();
    // Sorting by the receipts column gives the order line something to print that differs from the
    // first display.
    t->TitleClick(6);
    std::unique_ptr<report::Report> relatorio = report::createReport();
    t->preparaRelatorio(*relatorio);
    EXPECT_TRUE(relatorio->templateFound()) << relatorio->notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("livro-caixa.pdf"));
    relatorio->exportPdf(pdf);
    // The PDF is kept before its text is checked, so it is also there to look at when a check
    // fails.
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/livro-caixa.pdf"), pdf);
    const QString texto = textoPdf(pdf);
    // An empty text ends the test here; otherwise the last check, that 777 is absent, would pass
    // on a PDF with nothing readable in it.
    ASSERT_FALSE(texto.isEmpty());
    // The totals are the same figures as in the default period above, so the report and the screen
    // must agree.
    for (const char *esperado : {"LIVRO CAIXA - <todas as contas>", "PERÍODO DE 01/12/2026 ATÉ 18/12/2026", "ORDENADO: Entrada",
                                 "VENDA BALCAO", "DEPOSITO CLIENTE", "SALDO ANTERIOR>>>", "70,00", "TOTAL ENTRADAS>>>", "224,99",
                                 "TOTAL SAÍDAS>>>", "55,00", "SALDO ATUAL>>>", "239,99", "DINHEIRO", "CARTÃO DE CRÉDITO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("777"))) << "another company's row";
}

} // namespace
