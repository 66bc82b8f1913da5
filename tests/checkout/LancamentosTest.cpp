// The postings of a sale's payments: card instalments and fees with the account fallback, debit
// cards, deposits through the account dialog, the customer's account, exchange credit, the
// verification, and finishing the sale with its account movement and its own NFC-e number.
#include "CheckoutFixture.h"

#include "checkout/CRParcela.h"
#include "checkout/ContaDeposito.h"
#include "checkout/FinanceiroVenda.h"

#include "core/CamposDataset.h"

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;
using core::campo;

namespace {

// Checks how a sale's payments become money rows and how the sale is then finished. Each test
// defines payment kinds, adds payments to the fixture's sale and runs the postings, with callbacks
// standing in for the dialogs. Rows of the cash book are read back into this struct, in posting
// order, while the other tables are queried directly. The verification runs separately and throws
// when a payment has no posting, so tests call it before or after the postings to see which
// payment it names. Finishing the sale comes after the postings, since it carries their exchange
// total into the account movement.
struct LinhaCaixa {
    QString tipo;
    QDate emissao;
    Currency entrada;
    Currency saida;
    int conta;
    int plano;
    QString historico;
    QString ecartao;
    // Kept as a variant so that a null can be told from a zero: debit card rows must have no card
    // code at all.
    QVariant cartao;
};

// Gives the tests two readings of the result: the sale's cash book rows, and the message of the
// verification.
class Lancamentos : public CheckoutTest {
protected:
    checkout::JanelasFinanceiro janelas; // the dialogs' stand-ins a test sets
    // Ordering by code returns the rows as they were posted, which lets the tests address them by
    // index. Only rows tied to the fixture's sale are included.
    QList<LinhaCaixa> caixa()
    {
        QList<LinhaCaixa> r;
        db::Query q(dados->Conexao);
        q.setSql(QStringLiteral("select * from CAIXA where FKVENDA = :V order by CODIGO"));
        q.paramByName(QStringLiteral("V")).setAsInteger(kVenda);
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << LinhaCaixa{campo(q, "TIPO_MOVIMENTO").asString(), campo(q, "EMISSAO").asDate(), campo(q, "ENTRADA").asCurrency(),
                            campo(q, "SAIDA").asCurrency(), int(campo(q, "FKCONTA").asInteger()),
                            int(campo(q, "FKPLANO").asInteger()), campo(q, "HISTORICO").asString(),
                            campo(q, "ECARTAO").asString(), campo(q, "FK_CARTAO").value()};
        return r;
    }
    // Turns the verification's exception into its message. An empty string means every payment was
    // found posted. A fresh object is built on each call, so the check does not lean on the one
    // that did the posting.
    QString erroDaConferencia()
    {
        try {
            checkout::FinanceiroVenda(*dados, kVenda, janelas).ConfereFinanceiro();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

TEST_F(Lancamentos, CreditCard_InstalmentsAndFeesAddUpOnTheLastRow)
{
    struct Caso {
        const char *nome;
        int contaDestino;
        int contaEsperada;
    };
    // A kind with account 6 posts there; one with account 0 falls back to account 1, for the
    // instalments and the fees alike.
    const Caso casos[] = {{"conta do cartão", 6, 6}, {"sem conta: caixa geral", 0, 1}};
    // Raised before each use, giving kinds 31 and 32: the loop clears payments and cash rows
    // between cases but keeps the kinds, so a code cannot be used twice.
    int codigo = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("delete from CAIXA"));
        executa(QStringLiteral("delete from VENDAS_FPG"));
        forma({++codigo, QStringLiteral("VISA CRÉDITO"), QStringLiteral("C"), QStringLiteral("R"), 3, 30, 0,
               QStringLiteral("2.5"), c.contaDestino});
        pagamento(1, codigo, QStringLiteral("C"), QStringLiteral("100"));
        checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
        const QList<LinhaCaixa> l = caixa();
        // Three instalments, each followed by its fee row, make six.
        ASSERT_EQ(l.size(), 6);
        // 100 / 3 is rounded to 33.33, and the last instalment takes what is left: 100 - 66.66 =
        // 33.34.
        const char *parcelas[] = {"33.33", "33.33", "33.34"};
        // The whole fee is 2.5% of 100 = 2.50. Each of the first two rows is 0.83, and the last
        // takes 2.50 - 1.66 = 0.84. Rounding the last one alone would give 0.83 and lose a cent.
        const char *taxas[] = {"0.83", "0.83", "0.84"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Instalments are at the even positions, 0, 2 and 4, and the fee of each is right
            // after it.
            const LinhaCaixa &cc = l[2 * i];
            const LinhaCaixa &tc = l[2 * i + 1];
            EXPECT_EQ(cc.tipo, QStringLiteral("CC"));
            EXPECT_EQ(cc.entrada, dinheiro(parcelas[i]));
            // With an interval of 30 the due days are 30, 60 and 90 days from today; nothing falls
            // on the day of the sale.
            EXPECT_EQ(cc.emissao, kHoje.addDays(30 * (i + 1)));
            EXPECT_EQ(cc.conta, c.contaEsperada);
            EXPECT_EQ(cc.plano, 10);
            EXPECT_EQ(cc.historico, QStringLiteral("VENDA Nº1234 - VISA CRÉDITO"));
            EXPECT_EQ(cc.ecartao, QStringLiteral("C"));
            EXPECT_EQ(cc.cartao.toInt(), codigo);
            EXPECT_EQ(tc.tipo, QStringLiteral("TC"));
            EXPECT_EQ(tc.saida, dinheiro(taxas[i]));
            EXPECT_EQ(tc.entrada, Currency());
            // A fee is dated with its instalment, so both reach the account on the same day.
            EXPECT_EQ(tc.emissao, cc.emissao);
            EXPECT_EQ(tc.conta, c.contaEsperada);
            EXPECT_EQ(tc.plano, 11);
            EXPECT_EQ(tc.historico, QStringLiteral("VENDA Nº1234 - TAXA CARTÃO"));
        }
        EXPECT_TRUE(erroDaConferencia().isEmpty());
    }
}

TEST_F(Lancamentos, CreditCardWithoutFee_OnlyTheInstalments)
{
    // A zero rate must leave no fee rows at all, not fee rows worth zero, so three rows are
    // expected instead of six.
    forma({31, QStringLiteral("VISA CRÉDITO"), QStringLiteral("C"), QStringLiteral("R"), 3, 30, 0, QStringLiteral("0"), 6});
    pagamento(1, 31, QStringLiteral("C"), QStringLiteral("100"));
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    const QList<LinhaCaixa> l = caixa();
    ASSERT_EQ(l.size(), 3);
    for (const LinhaCaixa &c : l)
        EXPECT_EQ(c.tipo, QStringLiteral("CC"));
}

TEST_F(Lancamentos, DebitCard_OneRowOnTheCreditDayInTheFallbackAccount)
{
    // The 1 before the rate is the number of days until the credit, and it puts the row on
    // tomorrow. The kind has no instalments and names no account.
    forma({32, QStringLiteral("ELO DÉBITO"), QStringLiteral("E"), QStringLiteral("R"), 0, 0, 1, QStringLiteral("0")});
    pagamento(1, 32, QStringLiteral("E"), QStringLiteral("50"));
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    const QList<LinhaCaixa> l = caixa();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].tipo, QStringLiteral("CD"));
    EXPECT_EQ(l[0].entrada, dinheiro("50"));
    EXPECT_EQ(l[0].emissao, kHoje.addDays(1));
    EXPECT_EQ(l[0].historico, QStringLiteral("VENDA Nº1234 - CARTÃO DE DÉBITO"));
    // The kind's letter is E, but the cash row is marked D.
    EXPECT_EQ(l[0].ecartao, QStringLiteral("D"));
    EXPECT_TRUE(l[0].cartao.isNull());
    EXPECT_EQ(l[0].conta, 1); // the kind has no account: the general cash, as for credit cards
    EXPECT_TRUE(erroDaConferencia().isEmpty());
}

TEST_F(Lancamentos, CardsToReceivables_TheGeneratorOpensWithTheOperatorAsCustomer)
{
    // With 'N' here a card no longer goes to the cash book; it opens the instalment generator
    // instead.
    executa(QStringLiteral("update EMPRESA set LANCAR_CARTAO_CR = 'N' where CODIGO = 1"));
    // The company's dataset is already open, so it has to be reopened to see the update and then
    // placed on company 1 again.
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    // The last value, 9, is the customer the kind's receivables are charged to. The generator must
    // receive it in place of the sale's own customer.
    forma({31, QStringLiteral("VISA CRÉDITO"), QStringLiteral("C"), QStringLiteral("R"), 3, 30, 0, QStringLiteral("2.5"), 6, 9});
    pagamento(1, 31, QStringLiteral("C"), QStringLiteral("100"));
    QString letra, total, parcelas, intervalo;
    int cliente = 0, vendedor = 0;
    // The callback copies what the generator was given and returns without concluding, as if the
    // user had left the window.
    janelas.parcelas = [&](checkout::TfrmCRParcela &g) {
        letra = g.eOpcao;
        cliente = g.idCliente;
        vendedor = g.idvendedor;
        total = g.edtTotal;
        parcelas = g.edtParcela;
        intervalo = g.edtIntervalo;
    };
    dados->vChamaImpressao = true;
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_EQ(letra, QStringLiteral("C"));
    EXPECT_EQ(cliente, 9);
    EXPECT_EQ(vendedor, 2);
    EXPECT_EQ(total, QStringLiteral("100,00"));
    EXPECT_EQ(parcelas, QStringLiteral("3"));
    EXPECT_EQ(intervalo, QStringLiteral("30"));
    EXPECT_FALSE(dados->vChamaImpressao); // cleared before the dialog, which was not concluded
    EXPECT_TRUE(caixa().isEmpty());
    // An instalment dialog left without concluding does not raise an error by itself; the
    // verification is what finds the gap and names the kind.
    EXPECT_EQ(erroDaConferencia(), QStringLiteral("Não foi gerado VISA CRÉDITO [CONTAS RECEBER]"));
}

TEST_F(Lancamentos, Deposit_TheChosenBankAccountGetsTheRow)
{
    contaBanco(20, QStringLiteral("BANCO DO BRASIL"));
    contaBanco(21, QStringLiteral("ITAÚ"));
    // The cash payment is there to show that it adds no row: only the deposit's 40 may reach the
    // cash book.
    forma({40, QStringLiteral("DINHEIRO"), QStringLiteral("D"), QStringLiteral("X")});
    forma({41, QStringLiteral("DEPÓSITO"), QStringLiteral("O"), QStringLiteral("D")});
    pagamento(1, 40, QStringLiteral("D"), QStringLiteral("60"));
    pagamento(2, 41, QStringLiteral("O"), QStringLiteral("40"));
    QStringList contas;
    janelas.deposito = [&](checkout::TFrmContaDeposito &d) {
        for (d.qryContas.first(); !d.qryContas.eof(); d.qryContas.next())
            contas << campo(d.qryContas, "DESCRICAO").asString();
        dialogos->expectInformation(QStringLiteral("Informe a conta de destino!"));
        // With no account the conclusion is refused and the dialog may not close. Once 21 is
        // chosen both calls succeed, and that order is what the real window relies on.
        EXPECT_FALSE(d.btnConcluirClick());
        EXPECT_FALSE(d.FormCloseQuery());
        d.cbConta = 21;
        EXPECT_TRUE(d.btnConcluirClick());
        EXPECT_TRUE(d.FormCloseQuery());
    };
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_EQ(contas, (QStringList{QStringLiteral("BANCO DO BRASIL"), QStringLiteral("ITAÚ")}));
    EXPECT_TRUE(dados->vChamaImpressao);
    const QList<LinhaCaixa> l = caixa();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].tipo, QStringLiteral("DP"));
    EXPECT_EQ(l[0].entrada, dinheiro("40"));
    EXPECT_EQ(l[0].conta, 21);
    EXPECT_EQ(l[0].emissao, kHoje);
    EXPECT_EQ(l[0].historico, QStringLiteral("VENDA Nº1234 DINHEIRO"));
}

TEST_F(Lancamentos, Deposit_CancelledDialogPostsNothing)
{
    contaBanco(20, QStringLiteral("BANCO DO BRASIL"));
    forma({41, QStringLiteral("DEPÓSITO"), QStringLiteral("O"), QStringLiteral("D")});
    pagamento(2, 41, QStringLiteral("O"), QStringLiteral("40"));
    janelas.deposito = [&](checkout::TFrmContaDeposito &d) {
        // A valid account is set before the cancel, so an empty cash book proves that cancelling
        // wins over the choice.
        d.cbConta = 20;
        d.btnCancelarClick();
        EXPECT_TRUE(d.FormCloseQuery());
    };
    dados->vChamaImpressao = true;
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_TRUE(caixa().isEmpty());
}

TEST_F(Lancamentos, CustomerAccount_AnOutgoingBlockedRow)
{
    forma({50, QStringLiteral("FICHA"), QStringLiteral("F"), QStringLiteral("C")});
    forma({51, QStringLiteral("DINHEIRO"), QStringLiteral("D"), QStringLiteral("X")});
    pagamento(1, 50, QStringLiteral("F"), QStringLiteral("25"));
    pagamento(2, 51, QStringLiteral("D"), QStringLiteral("75"));
    // Before the postings the verification must already complain; the same call after them returns
    // nothing, which ties the error to the missing row.
    EXPECT_EQ(erroDaConferencia(), QStringLiteral("Não foi gerado FICHA [FICHA CLIENTE]"));
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PESSOA_CONTA")), 1);
    // The amount is an outgoing entry of 25, the customer's part of the sale; the other 75 is cash
    // and stays out of this table.
    EXPECT_EQ(valor(QStringLiteral("select SAIDA from PESSOA_CONTA")).value<Currency>(), dinheiro("25"));
    EXPECT_EQ(valor(QStringLiteral("select ENTRADA from PESSOA_CONTA")).value<Currency>(), Currency());
    EXPECT_EQ(valor(QStringLiteral("select BLOQUEADO from PESSOA_CONTA")).toString(), QStringLiteral("S"));
    EXPECT_EQ(valor(QStringLiteral("select FKPESSOA from PESSOA_CONTA")).toInt(), 5);
    EXPECT_EQ(valor(QStringLiteral("select HISTORICO from PESSOA_CONTA")).toString(), QStringLiteral("REF.A VENDA Nº1234"));
    EXPECT_EQ(valor(QStringLiteral("select DOCUMENTO from PESSOA_CONTA")).toString(), QStringLiteral("1234"));
    EXPECT_TRUE(erroDaConferencia().isEmpty());
    EXPECT_TRUE(caixa().isEmpty()); // cash posts nothing here
}

TEST_F(Lancamentos, ExchangeCredit_SumsIntoTheSaleAndItsMovement)
{
    // Two different kinds of the same type, so that the total has to be summed over both: 10 + 5 =
    // 15.
    forma({60, QStringLiteral("TROCA"), QStringLiteral("V"), QStringLiteral("T")});
    forma({61, QStringLiteral("VALE TROCA"), QStringLiteral("V"), QStringLiteral("T")});
    pagamento(1, 60, QStringLiteral("V"), QStringLiteral("10"));
    pagamento(2, 61, QStringLiteral("V"), QStringLiteral("5"));
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    f.LancaFinanceiro();
    EXPECT_EQ(valor(QStringLiteral("select TOTAL_TROCA from VENDAS_MASTER where CODIGO = 1234")).value<Currency>(), dinheiro("15"));
    // Finishing copies the exchange total into the account movement, which is why the postings
    // have to run first.
    f.FinalizaVenda(QStringLiteral("N"));
    EXPECT_EQ(valor(QStringLiteral("select TROCA from CONTAS_MOVIMENTO where FKVENDA = 1234")).value<Currency>(), dinheiro("15"));
}

TEST_F(Lancamentos, VerificationOfAKindWithoutPosting_NamesIt)
{
    // The kind has the cash letter but asks for receivables. The postings have no step for that
    // pair and write nothing, so the verification is the only thing that reports it.
    forma({70, QStringLiteral("DINHEIRO A PRAZO"), QStringLiteral("D"), QStringLiteral("R")});
    pagamento(1, 70, QStringLiteral("D"), QStringLiteral("100"));
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CRECEBER")), 0);
    EXPECT_EQ(erroDaConferencia(), QStringLiteral("Não foi gerado DINHEIRO A PRAZO [CONTAS RECEBER]"));
}

TEST_F(Lancamentos, VerificationAfterACashBookCard_GoesOnWithTheLaterRows)
{
    // Card rows sort before the customer-account row ('C' < 'F'); a card posted to the cash
    // book does not end the verification.
    forma({31, QStringLiteral("VISA CRÉDITO"), QStringLiteral("C"), QStringLiteral("R"), 1, 30, 0, QStringLiteral("0"), 6});
    forma({50, QStringLiteral("FICHA"), QStringLiteral("F"), QStringLiteral("C")});
    pagamento(1, 31, QStringLiteral("C"), QStringLiteral("60"));
    pagamento(2, 50, QStringLiteral("F"), QStringLiteral("40"));
    // Nothing is posted yet, and the verification stops at the first payment it finds missing: the
    // card.
    EXPECT_EQ(erroDaConferencia(), QStringLiteral("Não foi gerado VISA CRÉDITO [CAIXA]"));
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    // Posts the card alone, without the usual run over all payments, so the customer-account
    // payment stays missing and must be the next one named.
    f.LancaCartaoCredito(f.pagamentos().at(0));
    EXPECT_EQ(erroDaConferencia(), QStringLiteral("Não foi gerado FICHA [FICHA CLIENTE]"));
}

// The sale's conclusion inside a caller's guard: the postings and the finishing are parts of the
// guard's unit (each of their own units runs as a part of it), so a guard that rolls back leaves
// the sale open with no money rows, and one that commits keeps them all.
TEST_F(Lancamentos, ConclusionInsideACallersGuard_FollowsItsEnd)
{
    forma({50, QStringLiteral("FICHA"), QStringLiteral("F"), QStringLiteral("C")});
    pagamento(1, 50, QStringLiteral("F"), QStringLiteral("100"));
    // The rollback goes first: it must leave no rows behind, so the commit case starts from the
    // same sale and payment.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "commit" : "rollback");
        {
            // The guard ends with the inner block. Leaving it without a commit undoes the postings
            // and the finishing together.
            db::Transaction unidade(dados->Conexao);
            checkout::FinanceiroVenda f(*dados, kVenda, janelas);
            f.LancaFinanceiro();
            f.FinalizaVenda(QStringLiteral("N"));
            // Inside the guard the row is already visible on this connection, in the rollback case
            // too, so its absence afterwards is due to the rollback.
            EXPECT_EQ(contaLinhas(QStringLiteral("select * from PESSOA_CONTA")), 1);
            if (confirma)
                unidade.commit();
        }
        // No transaction may be left open by the inner units, whichever way the guard ended.
        EXPECT_FALSE(dados->Conexao.hasPendingWork());
        EXPECT_EQ(contaLinhas(QStringLiteral("select * from PESSOA_CONTA")), confirma ? 1 : 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("select * from CONTAS_MOVIMENTO where FKVENDA = 1234")), confirma ? 1 : 0);
        EXPECT_EQ(valor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = 1234")).toString(),
                  confirma ? QStringLiteral("F") : QStringLiteral("X"));
    }
}

TEST_F(Lancamentos, FinishingTwice_LeavesOneMovementRow)
{
    // The postings do not run here, so the exchange total is set by hand.
    executa(QStringLiteral("update VENDAS_MASTER set TOTAL_TROCA = 0 where CODIGO = 1234"));
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    f.FinalizaVenda(QStringLiteral("N"));
    // The register changes between the two calls. One row with account 4 shows that the second
    // call replaced the first row's data; a second call that did nothing would leave the old
    // account.
    dados->idCaixa = 4;
    f.FinalizaVenda(QStringLiteral("N"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CONTAS_MOVIMENTO where FKVENDA = 1234")), 1);
    EXPECT_EQ(valor(QStringLiteral("select ID_CONTA_CAIXA from CONTAS_MOVIMENTO")).toInt(), 4);
    EXPECT_EQ(valor(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO")).value<Currency>(), dinheiro("100"));
    EXPECT_EQ(valor(QStringLiteral("select HISTORICO from CONTAS_MOVIMENTO")).toString(), QStringLiteral("REF.VENDA Nº1234"));
    EXPECT_EQ(valor(QStringLiteral("select LOTE from CONTAS_MOVIMENTO")).toInt(), 42);
    // Joining the three columns checks them at once: F for finished, V for the type and N for the
    // flag passed in. In SQL a null in any of them makes the whole value null, so it would fail as
    // well.
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO || TIPO || FLAG_NFCE from VENDAS_MASTER where CODIGO = 1234")).toString(),
              QStringLiteral("FVN"));
    EXPECT_EQ(valor(QStringLiteral("select LOTE from VENDAS_MASTER where CODIGO = 1234")).toInt(), 42);
}

TEST_F(Lancamentos, FinishingStoresThisSalesNfceNumberOrNone)
{
    // Another sale's receipt exists; this sale has none yet.
    executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) values (1, 555, 'T', 999, 1)"));
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    f.FinalizaVenda(QStringLiteral("N"));
    // The receipt number has to come from this sale's own receipt. Taking the latest one would
    // store 555, which belongs to sale 999.
    EXPECT_TRUE(valor(QStringLiteral("select NECF from VENDAS_MASTER where CODIGO = 1234")).isNull());
    executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) values (2, 556, 'T', 1234, 1)"));
    // Finishing again reads the receipts anew, so the number issued in between, 556, is stored
    // along with the new flag.
    f.FinalizaVenda(QStringLiteral("S"));
    EXPECT_EQ(valor(QStringLiteral("select NECF from VENDAS_MASTER where CODIGO = 1234")).toInt(), 556);
    EXPECT_EQ(valor(QStringLiteral("select FLAG_NFCE from VENDAS_MASTER where CODIGO = 1234")).toString(), QStringLiteral("S"));
}

TEST_F(Lancamentos, MovementOfAnUnfinishedSale_IsNotWritten)
{
    // Called directly on a sale that has not been finished: the method checks the sale's state
    // itself and does not count on its caller.
    checkout::FinanceiroVenda(*dados, kVenda, janelas).GravaMovimentoConta();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CONTAS_MOVIMENTO")), 0);
}

} // namespace
