// The instalment generator: the proposed instalments (remainder on the first), regenerating,
// the total check that blocks concluding, two payment kinds of one letter, the refusals of the
// edits and the letter's receivable kind.
#include "CheckoutFixture.h"

#include "checkout/CRParcela.h"
#include "checkout/FinanceiroVenda.h"

#include "core/CamposDataset.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;
using core::campo;

namespace {

// Drives the instalment form without a window: a test queues the answers, calls the form's
// handlers and compares the CRECEBER rows. Some tests build the form with gerador(), others reach
// it through FinanceiroVenda and the `janelas` callback.
class Parcelas : public CheckoutTest {
protected:
    checkout::JanelasFinanceiro janelas; // the instalment dialog's stand-in a test sets
    // Active remittances of these identifiers, and a remittance file in `pasta`.
    QString remessas(testsupport::TempDir &pasta, std::initializer_list<const char *> ids)
    {
        // The file lives in the caller's temporary folder, so `pasta` has to stay alive for as
        // long as the returned path is used.
        const QString arquivo = pasta.file(QStringLiteral("CB181201.REM"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01REMESSA");
        // Each identifier becomes a remittance that is not cancelled. Its number is the highest
        // one plus 1, and coalesce makes the first number 1 when the table is empty.
        for (const char *id : ids)
            executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) "
                                   "values (1, (select coalesce(max(ID_CBR_REMESSA), 0) + 1 from CBR_REMESSA), :U, 'N')"),
                    {{"U", QString::fromLatin1(id)}});
        // The QFile closes on leaving the function, so the content is on disk and no handle is
        // open when the form tries to delete the file.
        return arquivo;
    }
    // The generator as the postings hand it a payment of `valor`.
    std::unique_ptr<checkout::TfrmCRParcela> gerador(int forma, const QString &letra, const QString &valor,
                                                      const QString &parcelas, const QString &intervalo)
    {
        auto g = std::make_unique<checkout::TfrmCRParcela>(*dados);
        g->idVenda = kVenda;
        g->idForma = forma;
        g->idCliente = 5;
        g->idvendedor = 2;
        g->vValor = Currency::fromString(valor);
        // The amount is given twice, as a Currency and as edit text. The text uses the decimal
        // comma, so "100.00" becomes "100,00".
        g->edtTotal = QString(valor).replace(u'.', u',');
        g->eOpcao = letra;
        g->edtParcela = parcelas;
        g->edtIntervalo = intervalo;
        return g;
    }
    struct Linha {
        QString doc;
        QDate vencimento;
        Currency valor;
        Currency restante;
        QString tipo;
        QString cartao;
    };
    // Reads the stored rows with a fresh query instead of the form's own dataset, so it sees what
    // was really saved. The payment kind is part of the filter, which keeps two kinds of one sale
    // apart, and ordering by CODIGO makes index 0 the first instalment generated.
    QList<Linha> linhas(int forma)
    {
        QList<Linha> r;
        db::Query q(dados->Conexao);
        q.setSql(QStringLiteral("select * from CRECEBER where FK_VENDA = :V and FPG_VENDA = :F order by CODIGO"));
        q.paramByName(QStringLiteral("V")).setAsInteger(kVenda);
        q.paramByName(QStringLiteral("F")).setAsInteger(forma);
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << Linha{campo(q, "DOC").asString(), campo(q, "DTVENCIMENTO").asDate(), campo(q, "VALOR").asCurrency(),
                       campo(q, "VL_RESTANTE").asCurrency(), campo(q, "TIPO").asString(), campo(q, "CARTAO").asString()};
        return r;
    }
};

TEST_F(Parcelas, Gerar_100In3Every30_RemainderOnTheFirstInstalment)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("3"), QStringLiteral("30"));
    // FormShow asks this question and generates on a yes, so the answer must be queued before the
    // call.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Gerar Parcelas?"));
    g->FormShow();
    const QList<Linha> l = linhas(7);
    ASSERT_EQ(l.size(), 3);
    // 100.00 / 3 is cut to 33.33, and three of those make 99.99. The missing 0.01 goes to the
    // first instalment, which becomes 33.34.
    const char *valores[] = {"33.34", "33.33", "33.33"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].doc, QStringLiteral("1234/%1").arg(i + 1));
        // The first instalment falls due one full interval after today, not today: 30, 60 and 90
        // days.
        EXPECT_EQ(l[i].vencimento, kHoje.addDays(30 * (i + 1)));
        EXPECT_EQ(l[i].valor, dinheiro(valores[i]));
        // Nothing has been received yet, so the remaining amount starts equal to the instalment's
        // value.
        EXPECT_EQ(l[i].restante, l[i].valor);
        EXPECT_EQ(l[i].tipo, QStringLiteral("T"));
        EXPECT_EQ(l[i].cartao, QStringLiteral("F"));
    }
    EXPECT_EQ(g->totalParcelas(), dinheiro("100"));
    EXPECT_EQ(g->qryCR.recordCount(), 3);
}

TEST_F(Parcelas, Gerar_OneInstalmentIsTheWholeAmountDueAfterTheInterval)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("1"), QStringLiteral("15"));
    dialogos->expectQuestion(true);
    g->FormShow();
    const QList<Linha> l = linhas(7);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].valor, dinheiro("100"));
    // With one instalment there is no remainder to place, but the interval still applies, so it
    // falls due in 15 days.
    EXPECT_EQ(l[0].vencimento, kHoje.addDays(15));
}

TEST_F(Parcelas, Regenerating_ReplacesTheRowsInsteadOfAddingToThem)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("3"), QStringLiteral("30"));
    // The answers are used up in order: yes for FormShow, yes for the first regeneration, no for
    // the second.
    dialogos->expectQuestion(true).expectQuestion(true).expectQuestion(false);
    g->FormShow();
    g->edtParcela = QStringLiteral("2");
    g->btnGerarClick();
    // Two rows, not five: the three earlier instalments are removed before the new ones are
    // written. The new split is 50.00 and 50.00.
    EXPECT_EQ(linhas(7).size(), 2);
    g->btnGerarClick(); // answered no: the two rows stay
    const QList<Linha> l = linhas(7);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].valor, dinheiro("50"));
    EXPECT_EQ(l[1].doc, QStringLiteral("1234/2"));
}

TEST_F(Parcelas, Concluir_BlockedWhileTheInstalmentsDifferFromTheTotal)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("3"), QStringLiteral("30"));
    dialogos->expectQuestion(true);
    g->FormShow();
    // Cleared beforehand, so that the check after the blocked conclusion and the one after the
    // successful conclusion both depend on btnConcluirClick.
    dados->vChamaImpressao = false;
    g->qryCR.first();
    // The row is left in edit mode without a post. btnConcluirClick has to save it before adding
    // up, and the sum is then 40 + 33.33 + 33.33 = 106.66 against a total of 100.
    g->qryCR.edit();
    campo(g->qryCR, "VALOR").setAsCurrency(dinheiro("40"));
    dialogos->expectWarning(
        QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!"));
    EXPECT_FALSE(g->btnConcluirClick());
    EXPECT_FALSE(dados->vChamaImpressao);
    // The edit was saved with its remaining amount.
    EXPECT_EQ(linhas(7).at(0).restante, dinheiro("40"));
    dialogos->expectWarning(QStringLiteral("Total das parcelas difere"));
    // The payment book button applies the same total check and is refused with the same warning.
    EXPECT_FALSE(g->btnCarneClick());

    // The refused clicks must leave the dataset on the first row, because this step relies on
    // landing on the second. With 26.67 there, the sum is 40 + 26.67 + 33.33 = 100 and the
    // conclusion goes through.
    g->qryCR.next();
    g->qryCR.edit();
    campo(g->qryCR, "VALOR").setAsCurrency(dinheiro("26.67"));
    EXPECT_TRUE(g->btnConcluirClick());
    EXPECT_TRUE(dados->vChamaImpressao);
}

TEST_F(Parcelas, Excluir_CancelsTheRemittanceOfEveryRowThatWentIntoOne)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("2"), QStringLiteral("30"));
    dialogos->expectQuestion(true);
    g->FormShow();
    testsupport::TempDir pasta;
    const QString arquivo = remessas(pasta, {"{A}", "{B}"});
    // Each instalment went into a remittance of its own; the grid stands on the first.
    executa(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = '{A}', REMESSA_ARQUIVO = :A where DOC = '1234/1'"),
            {{"A", arquivo}});
    // The second row gets a remittance but no file name, so there is a single file to delete
    // although two remittances are cancelled.
    executa(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = '{B}' where DOC = '1234/2'"));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja excluir parcelas?"));
    g->btnExcluirClick();
    EXPECT_TRUE(linhas(7).isEmpty());
    // Both must be cancelled although the grid stands on the first row. Handling just the current
    // row would leave {B} active with no instalment behind it.
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CBR_REMESSA where CANCELADA = 'S'")), 2);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(Parcelas, Excluir_ThatFailsKeepsTheRowsTheRemittanceAndItsFile)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QStringLiteral("2"), QStringLiteral("30"));
    dialogos->expectQuestion(true);
    g->FormShow();
    testsupport::TempDir pasta;
    const QString arquivo = remessas(pasta, {"{A}"});
    executa(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = '{A}', REMESSA_ARQUIVO = :A where DOC = '1234/1'"),
            {{"A", arquivo}});
    // The engine refuses the rows' delete, after the remittance was marked in the same unit.
    executa(QStringLiteral("create exception E_PARCELAS_PRESAS 'parcelas presas'"));
    // Makes the database itself refuse the delete. The remittance has already been marked by then,
    // so the test shows that marking and deleting are undone together.
    executa(QStringLiteral("create trigger T_PARCELAS_PRESAS for CRECEBER before delete as begin "
                           "exception E_PARCELAS_PRESAS; end"));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza de que deseja excluir parcelas?"));
    // These checks do not stop the test when they fail, so the trigger and the exception are still
    // dropped at the end.
    EXPECT_ANY_THROW(g->btnExcluirClick());
    EXPECT_EQ(linhas(7).size(), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CBR_REMESSA where CANCELADA = 'S'")), 0);
    EXPECT_TRUE(QFile::exists(arquivo)) << "the file of a remittance still active stays";
    // The trigger goes first because it uses the exception, and the database refuses to drop an
    // exception that something still depends on.
    executa(QStringLiteral("drop trigger T_PARCELAS_PRESAS"));
    executa(QStringLiteral("drop exception E_PARCELAS_PRESAS"));
}

TEST_F(Parcelas, Cancelar_KeepsTheRowsAndLeavesTheFlagCleared)
{
    auto g = gerador(7, QStringLiteral("F"), QStringLiteral("60.00"), QStringLiteral("2"), QStringLiteral("30"));
    dialogos->expectQuestion(true);
    g->FormShow();
    // Set to true beforehand, so a false afterwards can only come from the cancel. Cancelling does
    // not undo the generation: both rows stay.
    dados->vChamaImpressao = true;
    g->btnCancelarClick();
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_EQ(linhas(7).size(), 2);
}

TEST_F(Parcelas, TwoKindsOfOneLetter_KeepTheirOwnInstalmentsAndBothVerify)
{
    forma({7, QStringLiteral("CREDIÁRIO"), QStringLiteral("F"), QStringLiteral("R"), 2, 30});
    forma({8, QStringLiteral("BOLETO"), QStringLiteral("B"), QStringLiteral("R"), 3, 30});
    pagamento(1, 7, QStringLiteral("F"), QStringLiteral("40"));
    pagamento(2, 8, QStringLiteral("B"), QStringLiteral("60"));
    // Stands in for the modal dialog and runs for each payment that needs instalments: it
    // generates them and concludes at once. It types no counts, so the 2 and 3 instalments come
    // from the payment kinds registered above.
    janelas.parcelas = [](checkout::TfrmCRParcela &g) {
        g.FormShow();
        g.btnConcluirClick();
    };
    dialogos->expectQuestion(true).expectQuestion(true);
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    // Posting comes first and verification after it. Kind 7 splits 40 into 2 x 20 and kind 8
    // splits 60 into 3 x 20, and ConfereFinanceiro accepts both sets without an error.
    f.LancaFinanceiro();
    EXPECT_EQ(linhas(7).size(), 2);
    EXPECT_EQ(linhas(8).size(), 3);
    EXPECT_EQ(linhas(7).at(0).valor, dinheiro("20"));
    EXPECT_EQ(linhas(8).at(0).valor, dinheiro("20"));
    EXPECT_NO_THROW(f.ConfereFinanceiro());
}

TEST_F(Parcelas, Edits_ZeroOrNotANumberIsRefused)
{
    struct Caso {
        const char *parcelas;
        const char *intervalo;
        Kind kind;
        const char *texto;
    };
    // A zero is a valid number and gets an information message, while an empty count fails in the
    // conversion to integer and surfaces as an exception. Neither path may write a row.
    const Caso casos[] = {
        {"0", "30", Kind::Information, "Digite o numero de parcelas "},
        {"3", "0", Kind::Information, "Digite o Intervalo entre parcelas "},
        {"", "30", Kind::Error, "não é um valor inteiro válido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        auto g = gerador(7, QStringLiteral("F"), QStringLiteral("100.00"), QString::fromLatin1(c.parcelas),
                         QString::fromLatin1(c.intervalo));
        // The values are checked after the user agrees to generate, so the yes is needed even in
        // the refused cases.
        dialogos->expectQuestion(true);
        if (c.kind == Kind::Information) {
            dialogos->expectInformation(QString::fromUtf8(c.texto));
            g->FormShow();
        } else {
            try {
                g->FormShow();
                // Reached when FormShow returns without throwing. ADD_FAILURE records the failure
                // and throws nothing here, so the catch below does not swallow it.
                ADD_FAILURE() << "no error";
            } catch (const std::exception &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.texto)));
            }
        }
        EXPECT_TRUE(linhas(7).isEmpty());
    }
}

TEST_F(Parcelas, Letter_DecidesTheReceivableKind)
{
    // Pairs the payment letter with the expected TIPO: Q gives C, F gives T, and both C and E give
    // R. The letter itself is stored unchanged in CARTAO.
    const std::pair<const char *, const char *> casos[] = {{"Q", "C"}, {"F", "T"}, {"C", "R"}, {"E", "R"}};
    int forma = 20;
    for (const auto &[letra, tipo] : casos) {
        SCOPED_TRACE(letra);
        // Each letter uses a kind code of its own, 21 to 24. The cases share one sale, so with a
        // common code linhas() would mix in rows of earlier letters.
        auto g = gerador(++forma, QString::fromLatin1(letra), QStringLiteral("10.00"), QStringLiteral("1"), QStringLiteral("30"));
        dialogos->expectQuestion(true);
        g->FormShow();
        const QList<Linha> l = linhas(forma);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].tipo, QString::fromLatin1(tipo));
        EXPECT_EQ(l[0].cartao, QString::fromLatin1(letra));
    }
}

TEST_F(Parcelas, AnsweringNo_ConcludesWithoutRowsAndTheVerificationReportsTheKind)
{
    forma({7, QStringLiteral("CREDIÁRIO"), QStringLiteral("F"), QStringLiteral("R"), 2, 30});
    pagamento(1, 7, QStringLiteral("F"), QStringLiteral("100"));
    // After a no there are no rows, yet concluding succeeds: the total check does not block an
    // empty set, although 0 differs from 100.
    janelas.parcelas = [](checkout::TfrmCRParcela &g) {
        g.FormShow();
        EXPECT_TRUE(g.btnConcluirClick());
    };
    dialogos->expectQuestion(false);
    checkout::FinanceiroVenda f(*dados, kVenda, janelas);
    f.LancaFinanceiro();
    EXPECT_TRUE(dados->vChamaImpressao);
    try {
        // The missing instalments are found here instead. The verification throws, and its message
        // names the payment kind by its description.
        f.ConfereFinanceiro();
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Não foi gerado CREDIÁRIO [CONTAS RECEBER]"));
    }
}

} // namespace
