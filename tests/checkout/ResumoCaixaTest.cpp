// The cash-register closing summary: the batch's lines from its movements, receipts and finished
// sales, the counted cash with its closing line and general cash-book row, the checks before
// anything is written, the template chosen by the terminal and the closing report as a PDF.
#include "CaixaFixture.h"

#include "checkout/ResumoCaixa.h"

#include "core/CamposDataset.h"

#include "platform/base/Format.h"
#include "platform/report/Report.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"
#include "support/PreviewInterceptado.h"
#include "support/Produto.h"

#include <QDir>
#include <QFile>

#include <tuple>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;

namespace {

constexpr int kLote = 42; // the fixture's open batch of register 3, user 1

// Each test seeds the tables through movimento, venda and terminal, opens the dialog with dialogo
// and calls its handlers directly, then reads the stored rows back with linhas and linhasCaixa.
// The text typed as counted cash goes into edtValor before the handler is called, as the handlers
// read it from there.
class Resumo : public CaixaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already work on the inherited
        // database and dados.
        CaixaTest::SetUp();
        forma({3, QStringLiteral("PIX"), QStringLiteral("P"), QStringLiteral("N")});
        // This account name comes back in the cash-book history and in the report heading, so the
        // expected texts further down depend on it.
        dados->vConta = QStringLiteral("CAIXA 01");
        // Every report the dialog shows lands in `previas` instead of a preview window.
        antes = report::setReportFactory([this] {
            // The lambdas capture this and write to the fixture's fields, so the factory must not
            // outlive the test; TearDown puts the earlier one back.
            return std::make_unique<testsupport::PreviewInterceptado>([this](report::Engine &r) {
                ++previas;
                ultimoTemplate = r.templateName();
            });
        });
    }
    void TearDown() override
    {
        // The factory is global to the program. Left in place, it would send a later test's report
        // into the fields of a destroyed fixture.
        report::setReportFactory(antes);
        CaixaTest::TearDown();
    }
    // This computer's terminal row with the closing kind.
    void terminal(const char *tipo, const char *meia)
    {
        executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOFECHAMENTO, MEIAFOLHA) values (:N, :T, :M)"),
                {{"N", core::TDados::Getcomputer()}, {"T", QString::fromLatin1(tipo)}, {"M", QString::fromLatin1(meia)}});
        // The query is closed and opened again so that it sees the row just inserted. The row is
        // stored under Getcomputer() but looked up by nometerminal, so the two names have to agree
        // for the dialog to find its closing kind.
        dados->qryTerminal.close();
        dados->qryTerminal.paramByName(QStringLiteral("nome")).setAsString(dados->nometerminal);
        dados->qryTerminal.open();
    }
    // Puts the templates into the Relatorio folder under the test's own folder. The result of each
    // copy is not checked, so a missing source file shows up later as a report that is not found.
    // A test that wants that error leaves this call out.
    void templates()
    {
        QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
        for (const char *t : {"RelResumoCaixaPadrao.fr3", "RelResumoCaixa_Meia.fr3", "RelResumoCaixaA4_D.fr3", "RelResumoCaixa80_D.fr3",
                              "RelResumoCaixa80mm.fr3", "RelReciboCaixaBobina.fr3"})
            QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QString::fromLatin1(t),
                        QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + QString::fromLatin1(t)));
    }
    // A sale of the batch in `situacao` with its movement row, one item and one payment row.
    void venda(int codigo, const char *situacao, int forma, const char *valor, const char *troco = "0")
    {
        // TOTAL is stored net of change: a payment of 60,00 with 10,00 change gives a sale of
        // 50,00. The item and payment rows below keep the 60,00, which is why the cash line of the
        // summary and the products total differ for the same sale.
        executa(QStringLiteral("insert into VENDAS_MASTER (CODIGO, ID_CLIENTE, TOTAL, SITUACAO, TIPO, FKEMPRESA, LOTE, FK_USUARIO, "
                               "DATA_EMISSAO, NOME) values (:V, 5, :T, :S, 'V', 1, :L, 1, :D, 'JOSÉ DOS SANTOS')"),
                {{"V", codigo}, {"T", QVariant::fromValue(dinheiro(valor) - dinheiro(troco))}, {"S", QString::fromLatin1(situacao)},
                 {"L", kLote}, {"D", kHoje}});
        // Two units at half the amount paid, so 60,00 becomes 2 x 30,00. Product 77 must also
        // exist in the product table for tests that look at the products part of the report.
        executa(QStringLiteral("insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL) "
                               "values (:V, 77, 1, 2, :P, :T, :T)"),
                {{"V", codigo}, {"P", QVariant::fromValue(dinheiro(valor) / 2)}, {"T", QVariant::fromValue(dinheiro(valor))}});
        // The payment key is the sale number times ten, 5010 for sale 501, which keeps keys
        // distinct as long as a sale has this single payment.
        executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO, FEZ_TEF) "
                               "values (:C, :V, :F, 'X', :VL, :TR, 'N')"),
                {{"C", codigo * 10}, {"V", codigo}, {"F", forma}, {"VL", QVariant::fromValue(dinheiro(valor))},
                 {"TR", QVariant::fromValue(dinheiro(troco))}});
        // The movement carries the full amount paid, with the change not taken off, and is tied to
        // the sale by its number. Tests number plain movements from 1 and sales from 501, so the
        // two do not collide.
        movimento(codigo, kLote, valor, "0", codigo, QStringLiteral("REF.VENDA Nº%1").arg(codigo));
    }
    // The batch, user, tag and view flag are set before FormShow, which builds the batch's lines
    // and decides what is visible. The defaults open the dialog for a normal closing. Because
    // FormShow rewrites the stored lines, calling this and dropping the result is itself a way to
    // rebuild them.
    std::unique_ptr<checkout::TfrmResumoCaixa> dialogo(int tag = 1, bool ver = false)
    {
        auto d = std::make_unique<checkout::TfrmResumoCaixa>(*dados);
        d->FLote = kLote;
        d->FUsuario = 1;
        d->Tag = tag;
        d->VwResumo = ver;
        d->FormShow();
        return d;
    }
    // The stored lines of the batch as "FLAG HISTORICO ENTRADA SAIDA".
    QStringList linhas()
    {
        // TIPO is added as a fifth part, D for the lines that count as cash and C for the card
        // line. Sorting by FLAG puts the closing line, flag B, after the A lines, and one test
        // relies on that by taking the last entry. The batch and user are written out in the SQL,
        // so they must change together with kLote and dialogo.
        QStringList l;
        for (const QVariantList &r : testsupport::linhas(dados->Conexao,
                                                        QStringLiteral("select FLAG, HISTORICO, ENTRADA, SAIDA, TIPO from RESUMO_CAIXA "
                                                                       "where LOTE = 42 and USUARIO = 1 order by FLAG, HISTORICO")))
            l << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(r[0].toString(), r[1].toString(), base::formatFloat(QStringLiteral(",0.00"), r[2].value<Currency>()),
                          base::formatFloat(QStringLiteral(",0.00"), r[3].value<Currency>()), r[4].toString());
        return l;
    }
    // Counts the cash-book rows marked as coming from a closing, whatever their batch, so a test
    // expecting 0 or 1 also notices a row posted under the wrong one.
    int linhasCaixa() { return contaLinhas(QStringLiteral("select 1 from CAIXA where RESUMO_CAIXA = 'S'")); }

    // The factory that was active before the test, as returned by setReportFactory.
    report::ReportFactory antes;
    // Reports shown since the test began; it is not reset between two dialogs of the same test.
    int previas = 0;
    // Full name of the last template shown, folder included, so tests compare just its ending.
    QString ultimoTemplate;
};

TEST_F(Resumo, OpeningOnly_OneLineAndTheFloatIsTheCash_CountedZeroRefused)
{
    movimento(1, kLote, "150,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    auto d = dialogo();
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("A ABERTURA DE CAIXA 150,00 0,00 D")});
    EXPECT_EQ(d->dinheiro, dinheiro("150"));
    EXPECT_EQ(d->lblDinheiro, QStringLiteral("150,00"));
    // Zero is refused here because 150,00 is expected in the drawer; when the expected cash is
    // zero, the same count is accepted.
    d->edtValor = QStringLiteral("0");
    dialogos->expectError(QStringLiteral("Atenção! Informe o total em dinheiro no caixa!!"));
    EXPECT_FALSE(d->btnFinalizarClick());
    // The refusal must leave no trace: the flag that allows the register to close stays off, and
    // neither the closing line nor the cash-book row is written.
    EXPECT_FALSE(dados->vPodeFecharCaixa);
    EXPECT_EQ(linhas().size(), 1) << "nothing written";
    EXPECT_EQ(linhasCaixa(), 0);
}

TEST_F(Resumo, MovementsReceiptsAndOnlyFinishedSalesMakeTheLines)
{
    movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    movimento(2, kLote, "20,00", "0", 0, QStringLiteral("SUPRIMENTO DE CAIXA"));
    movimento(3, kLote, "0", "30,00", 0, QStringLiteral("PAGAMENTO FORNECEDOR"));
    // Same history as the movement above, so both end up in one line: 30,00 + 15,50 = 45,50.
    movimento(4, kLote, "0", "15,50", 0, QStringLiteral("PAGAMENTO FORNECEDOR"));
    // A movement of another batch, with an amount large enough to stand out in the totals if the
    // batch filter failed.
    movimento(5, 41, "0", "999,00", 0, QStringLiteral("OUTRO LOTE"));
    venda(501, "F", 1, "60,00", "10,00");
    venda(502, "F", 2, "80,00");
    venda(503, "C", 1, "700,00"); // cancelled and open sales keep a movement row only by mistake
    venda(504, "X", 1, "800,00");
    // The two receipts of batch 42 come from the same client and form one line of 25 + 5 = 30,00
    // under the client's name; the 1000 belongs to batch 41 and must stay out.
    for (const auto &[codigo, lote, valor] : {std::tuple{1, 42, 25}, std::tuple{2, 42, 5}, std::tuple{3, 41, 1000}})
        executa(QStringLiteral("insert into CRRECEBIMENTO (CODIGO, FKCLIENTE, FKUSUARIO, ID_SUBCAIXA, FK_FORMA_PGTO, VALOR_RECEBIDO) "
                               "values (:C, 5, 1, :L, 1, :V)"),
                {{"C", codigo}, {"L", lote}, {"V", valor}});
    auto d = dialogo();
    // Sales appear under the name of their payment form, not under the REF.VENDA history of their
    // movement. Sale 501 counts as 50,00, the 60,00 paid less 10,00 change.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A ABERTURA DE CAIXA 100,00 0,00 D"),
                                     QStringLiteral("A CARTÃO CRÉDITO 80,00 0,00 C"),
                                     QStringLiteral("A DINHEIRO 50,00 0,00 D"),
                                     QStringLiteral("A PAGAMENTO FORNECEDOR 0,00 45,50 D"),
                                     QStringLiteral("A REC.JOSÉ DOS SANTOS 30,00 0,00 D"),
                                     QStringLiteral("A SUPRIMENTO DE CAIXA 20,00 0,00 D")}));
    // 100 + 20 + 50 + 30 in, 45,50 out.
    EXPECT_EQ(d->dinheiro, dinheiro("154,50"));
    // The totals cover all payment forms: 100 + 20 + 50 + 30 + 80 = 280,00 in, and 280,00 - 45,50
    // = 234,50 left. The 80,00 on the card is the whole gap between this balance and the 154,50 of
    // cash.
    EXPECT_EQ(d->lblTotalEntrada, QStringLiteral("280,00"));
    EXPECT_EQ(d->lblTotalSaida, QStringLiteral("45,50"));
    EXPECT_EQ(d->lblSaldoTotal, QStringLiteral("234,50"));
    // Shown again, the lines are rebuilt, never added twice.
    dialogo();
    EXPECT_EQ(linhas().size(), 6);
}

TEST_F(Resumo, Finish_ClosingLineCountedCashInTheCashBookOnceAndTheDifference)
{
    terminal("0", "N");
    templates();
    movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    venda(501, "F", 1, "60,00", "10,00");
    auto d = dialogo();
    // 100,00 opening plus 60,00 less 10,00 change. The counts of 148,00 and 149,00 below are
    // measured against this figure.
    ASSERT_EQ(d->dinheiro, dinheiro("150"));
    d->edtValor = QStringLiteral("148,00");
    ASSERT_TRUE(d->btnFinalizarClick());
    EXPECT_TRUE(dados->vPodeFecharCaixa);
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(ultimoTemplate.endsWith(QStringLiteral("RelResumoCaixaPadrao.fr3"))) << ultimoTemplate.toStdString();
    // The counted cash is stored as an outflow, since closing takes it out of the drawer; what
    // remains of the cash lines is the difference.
    EXPECT_TRUE(linhas().contains(QStringLiteral("B FECHAMENTO DE CAIXA 0,00 148,00 D")));
    // The general cash takes what was counted; the report's difference says what is missing.
    const auto caixa = testsupport::linhas(dados->Conexao, QStringLiteral("select ENTRADA, SAIDA, DOC, HISTORICO, TIPO_MOVIMENTO, FKCONTA, "
                                                                          "FKPLANO, FPG, TRANSFERENCIA from CAIXA where RESUMO_CAIXA = 'S'"));
    ASSERT_EQ(caixa.size(), 1);
    EXPECT_EQ(caixa[0][0].value<Currency>(), dinheiro("148"));
    EXPECT_EQ(caixa[0][1].value<Currency>(), Currency());
    EXPECT_EQ(caixa[0][2].toString(), QStringLiteral("CX.3"));
    // The history is cut to 50 characters. This text has 51, so the last digit of the seconds is
    // lost; a longer account or operator name would lose more of the time.
    EXPECT_EQ(caixa[0][3].toString(), QStringLiteral("FECHAMENTO DO CX:CAIXA 01-ADMIN-18/12/2026 10:00:00").left(50));
    EXPECT_EQ(caixa[0][4].toString(), QStringLiteral("VA"));
    EXPECT_EQ(caixa[0][5].toInt(), 1);
    EXPECT_EQ(caixa[0][6].toInt(), 10);
    EXPECT_EQ(caixa[0][7].toInt(), 1);
    EXPECT_EQ(caixa[0][8].toInt(), 0);
    // The sign is counted minus expected: 148,00 - 150,00 = -2,00, so a shortage is negative and a
    // surplus positive.
    EXPECT_EQ(d->variavel(QStringLiteral("TOTALD")), QStringLiteral("-2,00"));
    EXPECT_EQ(d->variavel(QStringLiteral("ENTRADAD")), QStringLiteral("150,00"));
    EXPECT_EQ(d->variavel(QStringLiteral("SAIDAD")), QStringLiteral("148,00"));
    EXPECT_EQ(d->variavel(QStringLiteral("VALOR")), QStringLiteral("148,00"));
    // Finishing again (as after a report error) replaces the closing row, never adds one.
    d->edtValor = QStringLiteral("149,00");
    ASSERT_TRUE(d->btnFinalizarClick());
    EXPECT_EQ(linhasCaixa(), 1);
    // The row must hold the new count, so a second finish has to update or rewrite it; keeping the
    // first 148,00 would also leave a single row but the wrong amount.
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CAIXA where RESUMO_CAIXA = 'S'")), dinheiro("149"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from RESUMO_CAIXA where FLAG = 'B'")), 1);
}

TEST_F(Resumo, CashChecksAndTheEmptyDrawer)
{
    terminal("3", "N");
    templates();
    // Nothing in cash: counted cash is refused, a count of zero closes without a cash-book row.
    venda(502, "F", 2, "80,00");
    auto d = dialogo();
    // The only sale was paid with form 2, a card, so the expected cash is zero although the batch
    // has 80,00 of income.
    ASSERT_TRUE(d->dinheiro.isZero());
    d->edtValor = QStringLiteral("5,00");
    dialogos->expectError(QStringLiteral("Atenção! Total em dinheiro no caixa é zero!!"));
    EXPECT_FALSE(d->btnFinalizarClick());
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from RESUMO_CAIXA where FLAG = 'B'")), 0);
    // Text that is not a number gets its own message and stops the finish, instead of being read
    // as a count of zero, which this drawer would accept.
    d->edtValor = QStringLiteral("abc");
    dialogos->expectError(QStringLiteral("Valor inválido!"));
    EXPECT_FALSE(d->btnFinalizarClick());
    d->edtValor = QStringLiteral("0");
    ASSERT_TRUE(d->btnFinalizarClick());
    // The closing line is still stored with 0,00, so the batch shows as counted even though there
    // is no money to post to the cash book.
    EXPECT_TRUE(linhas().contains(QStringLiteral("B FECHAMENTO DE CAIXA 0,00 0,00 D")));
    EXPECT_EQ(linhasCaixa(), 0);
    EXPECT_TRUE(ultimoTemplate.endsWith(QStringLiteral("RelResumoCaixa80mm.fr3")));
}

TEST_F(Resumo, PrintingTwiceReplacesTheClosingLine)
{
    terminal("0", "S");
    templates();
    // The print button needs this company flag at S during a closing. The update goes straight to
    // the table, so the open company dataset has to be read again before the dialog looks at it.
    executa(QStringLiteral("update EMPRESA set EXIBE_RESUMO_CAIXA = 'S' where CODIGO = 1"));
    core::reabre(dados->qryEmpresa);
    movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    auto d = dialogo();
    ASSERT_TRUE(d->btnImprimirVisivel);
    d->edtValor = QStringLiteral("90");
    // F2 follows the visible button: here it prints the summary, while with the amounts hidden the
    // same key gives the receipt.
    d->F2();
    d->edtValor = QStringLiteral("95");
    d->F2();
    EXPECT_EQ(previas, 2);
    EXPECT_EQ(d->Copias, 2) << "half page: two copies";
    // The second count, 95,00, has taken the place of the 90,00 instead of standing beside it or
    // being added to it.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("A ABERTURA DE CAIXA 100,00 0,00 D"),
                                     QStringLiteral("B FECHAMENTO DE CAIXA 0,00 95,00 D")}));
    EXPECT_EQ(linhasCaixa(), 0) << "printing posts nothing to the cash book";
    EXPECT_FALSE(dados->vPodeFecharCaixa);
    // Showing again rebuilds the lines and drops the closing line.
    dialogo();
    EXPECT_EQ(linhas().size(), 1);
}

TEST_F(Resumo, WhatTheDialogShowsForEachCaller)
{
    // The first fields are the input, meaning the tag, the view flag and the company's setting;
    // the booleans are what must be visible. The setting matters for a closing: S gives the totals
    // and the summary print, N gives the receipt in their place. An earlier batch shows its totals
    // even with N, and the view flag overrides a tag of 1, leaving just the totals.
    struct Caso {
        const char *nome;
        int tag;
        bool ver;
        const char *exibe;
        bool valor, finalizar, imprimir, recibo, totais;
    };
    const Caso casos[] = {
        {"closing, amounts shown", 1, false, "S", true, true, true, false, true},
        {"closing, amounts kept from the operator", 1, false, "N", true, true, false, true, false},
        {"earlier batch", 0, false, "N", false, false, true, false, true},
        {"F8 view", 1, true, "S", false, false, false, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("update EMPRESA set EXIBE_RESUMO_CAIXA = :E where CODIGO = 1"), {{"E", QString::fromLatin1(c.exibe)}});
        core::reabre(dados->qryEmpresa);
        // A new dialog is opened for each case, after the company dataset was read again, because
        // visibility is worked out when it is shown.
        auto d = dialogo(c.tag, c.ver);
        EXPECT_EQ(d->edtValorVisivel, c.valor);
        EXPECT_EQ(d->lblValorVisivel, c.valor);
        EXPECT_EQ(d->btnFinalizarVisivel, c.finalizar);
        EXPECT_EQ(d->btnImprimirVisivel, c.imprimir);
        EXPECT_EQ(d->btnReciboVisivel, c.recibo);
        EXPECT_EQ(d->totaisVisivel, c.totais);
        if (!c.finalizar) {
            EXPECT_FALSE(d->btnFinalizarClick()) << "F10 acts only while its button is shown";
        }
    }
}

TEST_F(Resumo, TemplateByTerminalKindAndInvalidKinds)
{
    struct Caso {
        const char *tipo, *meia, *sufixo;
        int copias;
    };
    // The half-page setting matters for kind 0 alone, where S picks the half-page template and two
    // copies. Kinds 1 to 3 ignore it, so 1/S still gives A4_D with one copy and kind 2 passes with
    // an empty value.
    const Caso casos[] = {{"0", "N", "Padrao", 1}, {"0", "S", "_Meia", 2}, {"1", "N", "A4_D", 1}, {"1", "S", "A4_D", 1},
                          {"2", "", "80_D", 1},    {"3", "S", "80mm", 1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // Starts at zero, a number no valid kind returns, so the check below proves that the
        // function set it.
        int copias = 0;
        EXPECT_EQ(checkout::TfrmResumoCaixa::sufixoFechamento(QString::fromLatin1(c.tipo), QString::fromLatin1(c.meia), copias),
                  QString::fromLatin1(c.sufixo));
        EXPECT_EQ(copias, c.copias);
    }
    // Kind 0 needs an explicit N or S, so an empty half-page value is refused just like an unknown
    // or empty kind. The message names the kind only, even when the half-page value is what is
    // wrong.
    for (const auto &[tipo, meia] : std::initializer_list<std::pair<const char *, const char *>>{{"0", ""}, {"4", "N"}, {"", "N"}}) {
        int copias = 0;
        try {
            checkout::TfrmResumoCaixa::sufixoFechamento(QString::fromLatin1(tipo), QString::fromLatin1(meia), copias);
            // Reached only if no error was thrown. It records the failure and lets the remaining
            // pairs run.
            ADD_FAILURE() << "accepted " << tipo << "/" << meia;
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de fechamento inválido: ") + QString::fromLatin1(tipo));
        }
    }
    // On finish the report error keeps the dialog open with the closing stored.
    terminal("7", "N");
    movimento(1, kLote, "10,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    auto d = dialogo();
    d->edtValor = QStringLiteral("10");
    dialogos->expectError(QStringLiteral("Tipo de fechamento inválido: 7"));
    // False here does not mean that nothing was stored: the closing and its cash-book row were
    // written before the report failed. Callers have to look at vPodeFecharCaixa to know whether
    // the register may close.
    EXPECT_FALSE(d->btnFinalizarClick());
    EXPECT_TRUE(dados->vPodeFecharCaixa);
    EXPECT_EQ(linhasCaixa(), 1);
}

TEST_F(Resumo, MissingTemplateIsNamedWithItsPath)
{
    // templates() is left out on purpose, so kind 1 resolves to a valid name whose file does not
    // exist in the test folder.
    terminal("1", "N");
    movimento(1, kLote, "10,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    auto d = dialogo();
    d->edtValor = QStringLiteral("10");
    dialogos->expectError(QStringLiteral("Relatório não encontrado: ") +
                          QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelResumoCaixaA4_D.fr3")));
    d->btnImprimirClick();
    EXPECT_EQ(previas, 0);
}

TEST_F(Resumo, DetailedReportToPdf_FinishedSalesAndTheirProductsOnly)
{
    terminal("1", "N");
    templates();
    testsupport::Produto arroz;
    // The code has to match the product that venda puts in its items, or the description would not
    // reach the report.
    arroz.codigo = 77;
    arroz.descricao = QStringLiteral("ARROZ TIPO 1 5KG");
    testsupport::makeProduto(dados->Conexao, arroz);
    movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    movimento(2, kLote, "0", "30,00", 0, QStringLiteral("SANGRIA P/ BANCO"));
    venda(501, "F", 1, "60,00", "10,00");
    venda(502, "F", 2, "80,00");
    venda(503, "C", 1, "700,00");
    QString mensagem;
    db::Query produtos(dados->Conexao);
    // On success the caller gets the products query open through the last argument; on failure it
    // gets false and the text in mensagem, as the call for batch 99 shows.
    ASSERT_TRUE(checkout::AbreResumoCaixa(1, kLote, 1, mensagem, produtos)) << mensagem.toStdString();
    ASSERT_EQ(produtos.recordCount(), 1);
    // Both finished sales sold product 77, so there is one row with 60 + 80 = 140,00 and 2 + 2 = 4
    // units. Items count at their full price; the 10,00 of change does not lower them.
    EXPECT_EQ(core::campo(produtos, "TOTAL").asCurrency(), dinheiro("140")) << "the cancelled sale's item is not sold";
    EXPECT_EQ(core::campo(produtos, "QTD").asCurrency(), dinheiro("4"));
    EXPECT_FALSE(checkout::AbreResumoCaixa(0, 99, 1, mensagem, produtos));
    EXPECT_EQ(mensagem, QStringLiteral("Não exite dados Para Exibir!!"));

    auto d = dialogo();
    d->edtValor = QStringLiteral("118,00");
    // Finishing first stores the closing line, which the report prepared below needs for the
    // counted cash and the difference.
    ASSERT_TRUE(d->btnFinalizarClick());
    std::unique_ptr<report::Report> relatorio = report::createReport();
    d->preparaFechamento(*relatorio);
    EXPECT_TRUE(relatorio->templateFound()) << relatorio->notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("resumo-caixa.pdf"));
    relatorio->exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/resumo-caixa-A4_D.pdf"), pdf);
    const QString texto = textoPdf(pdf);
    // Stops here if no text could be read, because the checks that the cancelled sale is absent
    // would pass on an empty text.
    ASSERT_FALSE(texto.isEmpty());
    // Cash: 100 + 50 in, 30 out, 118 counted: 2,00 short.
    for (const char *esperado : {"FECHAMENTO DE CAIXA DETALHADO", "MERCADINHO BOA VISTA", "CAIXA: CAIXA 01", "OPERADOR: ADMIN",
                                 "DATA: 18/12/2026 | USUÁRIO: ADMIN | CAIXA: 3", "ABERTURA DE CAIXA", "SANGRIA P/ BANCO",
                                 "CARTÃO CRÉDITO", "FECHAMENTO DE CAIXA", "ARROZ TIPO 1 5KG", "140,00", "501", "502",
                                 "DIFERENÇA (CONTADO - ESPERADO)", "-2,00", "148,00", "118,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Looks for both the amount and the number of the cancelled sale, since either could slip in
    // through a different part of the report.
    EXPECT_FALSE(texto.contains(QStringLiteral("700,00"))) << "the cancelled sale\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("503"))) << texto.toStdString();
}

TEST_F(Resumo, EveryClosingTemplateAndTheReceiptRenderTheirTexts)
{
    templates();
    testsupport::Produto arroz;
    arroz.codigo = 77;
    testsupport::makeProduto(dados->Conexao, arroz);
    movimento(1, kLote, "100,00", "0", 0, QStringLiteral("ABERTURA DE CAIXA "));
    venda(501, "F", 1, "60,00", "10,00");
    struct Caso {
        const char *tipo, *meia, *titulo;
    };
    const Caso casos[] = {{"0", "N", "FECHAMENTO DE CAIXA"},          {"0", "S", "FECHAMENTO DE CAIXA"},
                          {"1", "N", "FECHAMENTO DE CAIXA DETALHADO"}, {"2", "N", "FECHAMENTO DE CAIXA DETALHADO"},
                          {"3", "N", "FECHAMENTO DE CAIXA"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo + std::string("/") + c.meia);
        // Removes the terminal row of the previous pass, so the lookup by computer name finds just
        // the kind under test.
        executa(QStringLiteral("delete from VENDAS_TERMINAIS"));
        terminal(c.tipo, c.meia);
        auto d = dialogo();
        d->edtValor = QStringLiteral("150,00");
        std::unique_ptr<report::Report> relatorio = report::createReport();
        d->btnImprimirClick(); // the closing line with the count
        d->preparaFechamento(*relatorio);
        // A notice would mean that the template did not load properly, so the test ends here
        // instead of comparing the text of a bad report.
        ASSERT_TRUE(relatorio->notice().isEmpty()) << relatorio->notice().toStdString();
        const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("fechamento.pdf"));
        relatorio->exportPdf(pdf);
        const QString texto = textoPdf(pdf);
        for (const char *esperado : {c.titulo, "CAIXA: CAIXA 01", "ABERTURA DE CAIXA", "DINHEIRO INFORMADO", "150,00"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
    // The receipt the operator signs: the counted cash only, none of the summary's figures.
    executa(QStringLiteral("update EMPRESA set EXIBE_RESUMO_CAIXA = 'N' where CODIGO = 1"));
    core::reabre(dados->qryEmpresa);
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("recibo.pdf"));
    // Replaces the counting factory of SetUp for the rest of the test with one that writes the
    // shown report to a file. The path is captured by value, and TearDown still restores the
    // factory saved in antes, so the one returned here can be dropped.
    report::setReportFactory([pdf] {
        return std::make_unique<testsupport::PreviewInterceptado>([pdf](report::Engine &r) { r.exportPdf(pdf); });
    });
    auto d = dialogo();
    ASSERT_TRUE(d->btnReciboVisivel);
    // One less than the 150,00 expected, so that finding 150,00 in the receipt could only come
    // from the summary's figures and not from the operator's count.
    d->edtValor = QStringLiteral("149,00");
    d->F2();
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/recibo-caixa.pdf"), pdf);
    const QString texto = textoPdf(pdf);
    for (const char *esperado : {"RECIBO DE FECHAMENTO DE CAIXA", "DINHEIRO ENTREGUE:", "149,00", "ADMIN"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("150,00"))) << "the expected cash stays hidden";
    // Printing the receipt stores the closing line as well, just as printing the summary does.
    EXPECT_EQ(linhas().last(), QStringLiteral("B FECHAMENTO DE CAIXA 0,00 149,00 D"));
}

} // namespace
