// The TEF form against the simulated PayGo manager: the payment kind marked on the card request
// only when asked, the certification case, the approved transaction written on its payment row
// (with the card data), a declined one leaving the row alone, the receipt text and the state
// after finishing, the amount still to pay, cancelling, and the administrative menu.
#include "support/dados/SigninFixture.h"

#include "terminal/TEF.h"

#include "core/CamposDataset.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/SimuladorTef.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using base::Currency;
using devices::TefInfoECF;
using terminal::TStatusVenda;
using testsupport::SimuladorTef;

namespace {

// Runs the TEF logic end to end against a simulated manager that exchanges files with it through
// two temporary folders. SetUp writes a terminal with TEF enabled and two unpaid payment rows, 1
// and 2, then configures and activates the client. AdicionarPagamento sends a card request and
// records an approval on the payment row; FinalizarVenda confirms what is pending and
// CancelarVenda undoes it. The tests compare three traces: the requests the simulator received,
// the database row, and the form's status, log and receipt text.
class Tef : public signintest::SigninTest {
protected:
    void SetUp() override
    {
        SigninTest::SetUp();
        // The clock is fixed before the simulator and the form exist, so both work on the same
        // instant from the start.
        relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
        terminal();
        // There is no where clause, so the terminal row must already be there; terminal() on the
        // line before writes it.
        executa(QStringLiteral("update VENDAS_TERMINAIS set USA_TEF = 'S', TEF_GERENCIADOR = 17, TEF_MULTIPLO_CARTOES = 'S', "
                               "TEF_APLICACAO = 'PDV', TEF_VERSAO = '1.0', TEF_SOFT_HOUSE = 'SOFTWARE HOUSE LTDA'"));
        // Both rows belong to sale 1234 with value 50 and FEZ_TEF at N, so a later S can only come
        // from the code under test.
        for (const auto &[codigo, tipo] : {std::pair{1, "C"}, std::pair{2, "E"}})
            executa(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) "
                                   "values (:C, 1234, 3, :T, 50, 'N')"),
                    {{"C", codigo}, {"T", QString::fromLatin1(tipo)}});
        simulador = std::make_unique<SimuladorTef>(pastas.file(QStringLiteral("req")), pastas.file(QStringLiteral("resp")));
        tef = std::make_unique<terminal::TFrmTEF>(*dados);
        // The client must use the same two folders as the simulator, or its requests would find no
        // answer.
        tef->DAZuTEFD1.PastaRequisicao = pastas.file(QStringLiteral("req"));
        tef->DAZuTEFD1.PastaResposta = pastas.file(QStringLiteral("resp"));
        // The copy highlight counts its three seconds on the fixed clock.
        tef->aguarda = [this](int ms) { relogio->advance(ms); };
        tef->ConfigurarTEF(QString(), false, QStringLiteral("1.0"), QStringLiteral("PDV"), QStringLiteral("REG"),
                           QStringLiteral("SOFTWARE HOUSE LTDA"), 0, true, Currency());
        tef->AtivarTEF(17);
    }
    void TearDown() override
    {
        // The form goes first because its aguarda hook uses the clock and its queries use the data
        // module, which the base TearDown cleans up last.
        tef.reset();
        simulador.reset();
        relogio.reset();
        SigninTest::TearDown();
    }
    void executa(const QString &sql, const QVariantMap &params = {})
    {
        dados->Conexao.execSQL(sql, params);
        dados->Conexao.commit();
    }
    // Keeps only the card requests, in the order received; the confirmations and cancellations the
    // simulator also saw would upset the counts.
    QList<testsupport::CamposTef> crts() const
    {
        QList<testsupport::CamposTef> r;
        for (const testsupport::CamposTef &c : simulador->requisicoes())
            if (c.value(QStringLiteral("000-000")) == QLatin1String("CRT"))
                r << c;
        return r;
    }
    // A null column reads as an empty string here, so a test that must tell null from empty calls
    // valor() itself.
    QString linha(int codigo, const char *coluna)
    {
        return valor(QStringLiteral("select %1 from VENDAS_FPG where CODIGO = :C").arg(QLatin1String(coluna)), {{"C", codigo}})
            .toString();
    }

    testsupport::TempDir pastas;
    std::unique_ptr<base::ClockOverride> relogio;
    std::unique_ptr<SimuladorTef> simulador;
    std::unique_ptr<terminal::TFrmTEF> tef;
};

TEST_F(Tef, PayGo_CreditAndDebitMarkTheCardRequestOnlyWhenAsked)
{
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(50)));
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("04"), 2, Currency(), Currency(50)));
    // Sent straight through the client, without AdicionarPagamento, to show that the marks of the
    // payment before it do not carry over.
    ASSERT_TRUE(tef->DAZuTEFD1.CRT(Currency(10), QStringLiteral("01")));
    const QList<testsupport::CamposTef> r = crts();
    ASSERT_EQ(r.size(), 3);
    const auto campos = [](const testsupport::CamposTef &c) {
        return QStringList{c.value(QStringLiteral("730-000")), c.value(QStringLiteral("731-000")), c.value(QStringLiteral("732-000"))};
    };
    // Index 03 and index 04 differ only in the middle field, 731-000: 1 for the first, 2 for the
    // second.
    EXPECT_EQ(campos(r[0]), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(campos(r[1]), (QStringList{"1", "2", "1"}));
    EXPECT_FALSE(r[2].contains(QStringLiteral("730-000")));
    EXPECT_FALSE(r[2].contains(QStringLiteral("731-000")));
    EXPECT_FALSE(r[2].contains(QStringLiteral("732-000")));
    // The amount travels in cents with no separator, so 50 becomes 5000.
    EXPECT_EQ(r[0].value(QStringLiteral("003-000")), QStringLiteral("5000"));
    EXPECT_EQ(tef->StatusVenda, TStatusVenda::stsEmPagamento);
    // An approved payment leaves the sale in state P until it is finished or cancelled.
    EXPECT_EQ(tef->DAZuTEFD1InfoECF(TefInfoECF::ineEstadoECF), QStringLiteral("P"));
}

TEST_F(Tef, PayGoCertificationCase_AddsItsFieldsToOneRequest)
{
    // Index 05 arms the extra fields for its own request only. The plain request after it lacks
    // 749-000, and FTestePayGo is back at 0.
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("05"), 1, Currency(), Currency(20)));
    ASSERT_TRUE(tef->DAZuTEFD1.CRT(Currency(10), QStringLiteral("01")));
    const QList<testsupport::CamposTef> r = crts();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].value(QStringLiteral("010-000")), QStringLiteral("CERTIF"));
    EXPECT_EQ(r[0].value(QStringLiteral("749-000")), QStringLiteral("8"));
    EXPECT_EQ(r[0].value(QStringLiteral("750-000")), QStringLiteral("1"));
    EXPECT_FALSE(r[1].contains(QStringLiteral("749-000")));
    EXPECT_EQ(tef->FTestePayGo, 0);
}

TEST_F(Tef, Approved_IsWrittenOnThePaymentRowWithTheCardData)
{
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(50)));
    // The simulator makes up the transaction number, so the row is compared with the client's own
    // pending answer instead of a constant.
    const devices::TefResposta &r = tef->DAZuTEFD1.RespostasPendentes().constLast();
    EXPECT_EQ(linha(1, "FEZ_TEF"), QStringLiteral("S"));
    EXPECT_EQ(linha(1, "NSU"), r.nsu);
    // Without this check the comparison above could pass on two empty values, as linha() turns
    // null into an empty string.
    EXPECT_FALSE(r.nsu.isEmpty());
    EXPECT_EQ(linha(1, "INDICE"), QStringLiteral("03"));
    EXPECT_EQ(linha(1, "REDE"), QStringLiteral("REDECARD"));
    EXPECT_EQ(linha(1, "REDECNPJ"), QStringLiteral("01425787000104"));
    EXPECT_EQ(linha(1, "CODIGOAUTORIZACAO"), QStringLiteral("A") + r.nsu);
    EXPECT_EQ(linha(1, "BIN"), QStringLiteral("411111"));
    EXPECT_EQ(linha(1, "ULTIMOSQUATRODIGITOS"), QStringLiteral("1111"));
    EXPECT_EQ(linha(1, "DONOCARTAO"), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(linha(1, "DATAEXPIRACAO"), QStringLiteral("1230"));
    EXPECT_EQ(linha(1, "PARCELAS"), QStringLiteral("1"));
    EXPECT_EQ(linha(2, "FEZ_TEF"), QStringLiteral("N")); // the other row is untouched
}

TEST_F(Tef, Declined_LeavesTheRowUnchanged)
{
    // The scripted answer must be in place before the request goes out, and the expected dialog
    // before the call that shows it.
    simulador->roteiro({SimuladorTef::Roteiro::Recusar});
    dialogos->expectInformation(QStringLiteral("TRANSACAO NEGADA"));
    EXPECT_FALSE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(50)));
    EXPECT_EQ(linha(1, "FEZ_TEF"), QStringLiteral("N"));
    // Asked through valor() because linha() would hide the difference between null and an empty
    // text.
    EXPECT_TRUE(valor(QStringLiteral("select NSU from VENDAS_FPG where CODIGO = 1")).isNull());
    // A declined request leaves nothing pending, so there is nothing to confirm or undo later.
    EXPECT_TRUE(tef->DAZuTEFD1.RespostasPendentes().isEmpty());
}

TEST_F(Tef, FinalizarVenda_ConfirmsIntoTheReceiptTextAndFreesTheSale)
{
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(50)));
    // A marker text: the copy highlight writes over this panel while finishing and has to put the
    // old text back.
    tef->pMensagemOperador = QStringLiteral("ANTES");
    tef->FinalizarVenda();
    // The state goes from P to L, which is what lets the next sale begin.
    EXPECT_EQ(tef->DAZuTEFD1InfoECF(TefInfoECF::ineEstadoECF), QStringLiteral("L"));
    EXPECT_EQ(tef->StatusVenda, TStatusVenda::stsFinalizada);
    EXPECT_TRUE(simulador->headers().contains(QStringLiteral("CNF")));
    const QStringList &t = tef->mImpressao;
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.first(), QStringLiteral("</zera>"));
    EXPECT_EQ(t.count(QStringLiteral("COMPROVANTE DE CREDITO")), 2); // both copies
    EXPECT_EQ(t.last(), QStringLiteral("</corte>"));
    EXPECT_EQ(tef->mLog.filter(QStringLiteral("Confirmado: CRT ID: ")).size(), 1);
    // The log writes a true flag as -1 and a false one as 0, so this line describes a credit
    // payment of 50,00.
    EXPECT_EQ(tef->mLog.filter(QStringLiteral("- É Débito: 0, É Crédito: -1, Valor: 50,00")).size(), 1);
    EXPECT_EQ(tef->pMensagemOperador, QStringLiteral("ANTES")); // the copy highlight gave it back
    EXPECT_EQ(linha(1, "FEZ_TEF"), QStringLiteral("S"));
}

TEST_F(Tef, CopyHighlight_CountsThreeSecondsOnTheOperatorPanel)
{
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(50)));
    QStringList paineis;
    // Called while the form waits, this hook is the only view of the texts in between. It stores a
    // text only when it differs from the last one, so repeated calls in the same second add
    // nothing.
    tef->processaMensagens = [&] {
        if (paineis.isEmpty() || paineis.last() != tef->pMensagemOperador)
            paineis << tef->pMensagemOperador;
    };
    tef->FinalizarVenda();
    EXPECT_TRUE(paineis.contains(QStringLiteral("Destaque a 1ª Via 3")));
    EXPECT_TRUE(paineis.contains(QStringLiteral("Destaque a 1ª Via 2")));
    EXPECT_TRUE(paineis.contains(QStringLiteral("Destaque a 1ª Via 1")));
    // The count ends after 1; a zero must not appear on the panel.
    EXPECT_FALSE(paineis.contains(QStringLiteral("Destaque a 1ª Via 0")));
}

TEST_F(Tef, TotalAPagar_IsTheSaleLessWhatIsPaidAndPending)
{
    // The request is for 30 although the row's value is 50, so the sum below shows that the amount
    // asked for is what counts as pending.
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("03"), 1, Currency(), Currency(30)));
    tef->FTotalVenda = Currency(100);
    tef->FTotalPago = Currency(20);
    // 100 of the sale less 20 already paid less 30 approved but not yet confirmed leaves 50. The
    // subtotal on the next line ignores both and stays at 100.
    EXPECT_EQ(tef->DAZuTEFD1InfoECF(TefInfoECF::ineTotalAPagar), QStringLiteral("50,00"));
    EXPECT_EQ(tef->DAZuTEFD1InfoECF(TefInfoECF::ineSubTotal), QStringLiteral("100,00"));
}

TEST_F(Tef, CancelarVenda_SendsThePendingBackAndTheRowIsNoLongerPaid)
{
    ASSERT_TRUE(tef->AdicionarPagamento(QStringLiteral("04"), 2, Currency(), Currency(50)));
    dialogos->expectInformation(QStringLiteral("Cancelada a Transação TEF"));
    tef->CancelarVenda();
    EXPECT_EQ(tef->StatusVenda, TStatusVenda::stsCancelada);
    EXPECT_TRUE(simulador->headers().contains(QStringLiteral("NCN")));
    // The approval had set this to S; cancelling has to take it back, or the row would still count
    // as paid.
    EXPECT_EQ(linha(2, "FEZ_TEF"), QStringLiteral("N"));
    EXPECT_TRUE(tef->mLog.contains(QStringLiteral("- CancelarVenda")));
}

TEST_F(Tef, Administrativo_SavesTheVoucherOrLogsThatThereIsNone)
{
    const QString arquivo = base::pathJoin(base::programFolder(), QStringLiteral("tef_adm.txt"));
    // The two answers are used up in order: the first menu call is refused, the second approved.
    simulador->roteiro({SimuladorTef::Roteiro::Recusar, SimuladorTef::Roteiro::Aprovar});
    dialogos->expectInformation(QStringLiteral("TRANSACAO NEGADA"));
    tef->Administrativo();
    EXPECT_TRUE(tef->mLog.contains(QStringLiteral("Nenhuma linha de comprovante capturada após ADM.")));
    // A refused call must not create the voucher file, which also proves that the text read
    // further down comes from the second call.
    EXPECT_FALSE(QFile::exists(arquivo));
    // The status ends as finished after a refusal just as after an approval, so it says nothing
    // about the outcome.
    EXPECT_EQ(tef->StatusVenda, TStatusVenda::stsFinalizada);

    dialogos->expectInformation(QStringLiteral("TRANSACAO APROVADA"));
    tef->Administrativo();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("</zera>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("RELATORIO ADMINISTRATIVO")));
    EXPECT_EQ(tef->StatusVenda, TStatusVenda::stsFinalizada);
    EXPECT_TRUE(tef->mLog.contains(QStringLiteral("- btAdministrativoClick")));
}

TEST_F(Tef, OtherIndex_MakesNoTransaction)
{
    // An index that needs no card request still returns true, so the caller can go on with the
    // payment; nothing is sent and the row keeps its N.
    EXPECT_TRUE(tef->AdicionarPagamento(QStringLiteral("07"), 1, Currency(), Currency(50)));
    EXPECT_TRUE(crts().isEmpty());
    EXPECT_EQ(linha(1, "FEZ_TEF"), QStringLiteral("N"));
}

} // namespace
