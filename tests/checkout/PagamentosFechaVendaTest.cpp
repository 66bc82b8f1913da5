// F10's payment steps: the card step on the simulated TEF manager (a declined second card, all
// cards paid, concluding again, the voucher tef.txt, an online issue error shown) and the PIX step's
// choice of dialog by the company's setting and credentials, with its refusal texts.
#include "FechaVendaFixture.h"

#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "pix/AguardarGeracaoPix.h"
#include "pix/GeradorMultiPix.h"
#include "pix/GeradorPixMercadoPago.h"
#include "terminal/TEF.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/ScriptedDialogs.h"
#include "support/SimuladorTef.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::SimuladorTef;

namespace checkouttest {
namespace {

// Runs `f` and returns the message of the base::Error it throws, or an empty string when it
// returns normally. An exception of another type is not caught here and fails the calling test.
QString pixtestErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const base::Error &e) {
        return e.message();
    }
    return {};
}

// Adds payment kinds, a TEF terminal and dialog hooks to the sale fixture. The sale under test is
// number 10 and totals 93.50, so the amounts a test pays have to add up to that.
class PagamentosTest : public FechaVendaTest {
protected:
    static constexpr int kPix = 6;
    void SetUp() override
    {
        // The base fixture goes first, because the lines below update its tables and dereference
        // its `dados`.
        FechaVendaTest::SetUp();
        executa("update FORMA_PAGAMENTO set USA_TEF = 'S' where CODIGO in (2, 3)");
        forma(kPix, "PIX", "I", "X", "P");
        // With FLAG at F, F10 finishes the sale by itself, with no further click on the finish
        // page. That is why the tests can read SITUACAO as F straight after btnConcluirClick.
        terminalFlag("FLAG", "F");
        impressao = std::make_unique<core::TDMImpressao>(*dados);
    }
    void TearDown() override
    {
        // The TEF form was built on `dados` and exchanges files with the simulator, so it is
        // released first, then the simulator, and the base fixture comes last.
        tef.reset();
        simulador.reset();
        FechaVendaTest::TearDown();
    }
    // Attaches the print module to the finish form, which receives a plain pointer while the
    // fixture keeps ownership. The TEF form is not attached here: a card test calls comTef() and
    // then sets `t.tef` itself.
    checkout::TfrmFechaVenda &abre()
    {
        checkout::TfrmFechaVenda &t = fecha();
        t.impressao = impressao.get();
        return t;
    }
    // A TEF terminal with its manager running.
    void comTef()
    {
        terminalFlag("USA_TEF", "S");
        terminalFlag("TEF_GERENCIADOR", 17);
        terminalFlag("TEF_MULTIPLO_CARTOES", "S");
        terminalFlag("COLUNAS", 42);
        // The simulator and the TEF form must be given the same two folders, since requests and
        // responses travel between them as files. If one path differed, no request would be
        // answered.
        simulador = std::make_unique<SimuladorTef>(pastas.file(QStringLiteral("req")), pastas.file(QStringLiteral("resp")));
        tef = std::make_unique<terminal::TFrmTEF>(*dados);
        tef->DAZuTEFD1.PastaRequisicao = pastas.file(QStringLiteral("req"));
        tef->DAZuTEFD1.PastaResposta = pastas.file(QStringLiteral("resp"));
        // Waiting moves the test clock forward instead of sleeping, so a wait for a response costs
        // no real time.
        tef->aguarda = [this](int ms) { relogio.advance(ms); };
    }
    QString fezTef(int forma) { return valorDe("select FEZ_TEF from VENDAS_FPG where VENDAS_MASTER = 10 and ID_FORMA = :F", {{"F", forma}}); }
    QString tefTxt()
    {
        // A missing file and an empty one both give an empty string. A test that must prove the
        // voucher was never written checks QFile::exists instead.
        QFile f(base::pathJoin(base::programFolder(), QStringLiteral("tef.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Declared before the simulator and the TEF form. Members are destroyed in reverse order, so
    // the folders outlive both of their users.
    testsupport::TempDir pastas;
    std::unique_ptr<SimuladorTef> simulador;
    std::unique_ptr<terminal::TFrmTEF> tef;
    std::unique_ptr<core::TDMImpressao> impressao;
};

TEST_F(PagamentosTest, CardStep_SecondCardDeclinedStopsAndTheFirstStaysPaid)
{
    comTef();
    // The answers are used in the order the cards are sent: the 50.00 credit payment is approved,
    // then the 43.50 debit payment is declined.
    simulador->roteiro({SimuladorTef::Roteiro::Aprovar, SimuladorTef::Roteiro::Recusar});
    checkout::TfrmFechaVenda &t = abre();
    t.tef = tef.get();
    int emissoes = 0;
    t.transmiteNFCe = [&] { ++emissoes; };
    paga(Credito, "50");
    paga(Debito, "43.50");
    // The expected dialog is queued before the click, because the click itself runs the whole card
    // step and shows the message.
    dialogos->expectInformation(QStringLiteral("TRANSACAO NEGADA"));
    t.btnConcluirClick();
    // The approved card keeps its S although the step as a whole failed. The mark is per payment,
    // so a later attempt can tell which card is still open.
    EXPECT_EQ(fezTef(Credito), QStringLiteral("S"));
    EXPECT_EQ(fezTef(Debito), QStringLiteral("N"));
    EXPECT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::PrecoNormal) << "the conclusion stopped";
    // Neither the fiscal issue nor the voucher file may happen while one card is unpaid, so the
    // counter stays at 0 and tef.txt does not exist.
    EXPECT_EQ(emissoes, 0);
    EXPECT_FALSE(QFile::exists(base::pathJoin(base::programFolder(), QStringLiteral("tef.txt"))));
}

TEST_F(PagamentosTest, CardStep_AllCardsPaidSavesTheVoucherAndShowsAnOnlineIssueError)
{
    comTef();
    empresaFlag("TRANSMITIR_CARTAO_AUTO", "N");
    checkout::TfrmFechaVenda &t = abre();
    t.tef = tef.get();
    int emissoes = 0;
    // The hook counts the call and then fails. PagamentoTEF has to turn that failure into an error
    // dialog: the call below has no try around it, so an escaping exception would fail the test.
    t.transmiteNFCe = [&] {
        ++emissoes;
        throw base::Error(QStringLiteral("Rejeição: Duplicidade de NF-e"));
    };
    paga(Credito, "50");
    paga(Debito, "43.50");
    dialogos->expectError(QStringLiteral("Rejeição: Duplicidade de NF-e"));
    // Called directly rather than through F10, so that its result can be checked. It is true even
    // though the issue failed, because the cards themselves were paid. No script was given to the
    // simulator, and both cards are approved.
    EXPECT_TRUE(t.PagamentoTEF());
    EXPECT_EQ(emissoes, 1);
    EXPECT_EQ(fezTef(Credito), QStringLiteral("S"));
    EXPECT_EQ(fezTef(Debito), QStringLiteral("S"));
    const QString voucher = tefTxt();
    EXPECT_TRUE(voucher.contains(QStringLiteral("COMPROVANTE DE CREDITO"))) << voucher.toStdString();
    EXPECT_TRUE(voucher.contains(QStringLiteral("</corte>")));
    // CNF is the request that confirms an approved transaction to the TEF manager. Finding it
    // shows that the payments were confirmed as well as requested.
    EXPECT_TRUE(simulador->headers().contains(QStringLiteral("CNF")));

    // Concluding again: no card is left to pay, so the step lets the sale go on; nothing is sent.
    const int pedidos = simulador->requisicoes().size();
    EXPECT_TRUE(t.PagamentoTEF());
    // Counts just the CRT requests, the ones that start a card payment, among those sent after the
    // first call. Requests of other kinds may appear without failing the test.
    int crts = 0;
    for (const auto &r : simulador->requisicoes().mid(pedidos))
        crts += r.value(QStringLiteral("000-000")) == QLatin1String("CRT");
    EXPECT_EQ(crts, 0);
    EXPECT_EQ(emissoes, 1);
}

TEST_F(PagamentosTest, CardStep_F10WithAllCardsApprovedFinishes)
{
    comTef();
    checkout::TfrmFechaVenda &t = abre();
    t.tef = tef.get();
    // One card covers the full 93.50, so after its approval nothing is left to pay and F10 goes
    // through to the finished sale.
    paga(Credito, "93.50");
    t.btnConcluirClick();
    EXPECT_EQ(fezTef(Credito), QStringLiteral("S"));
    EXPECT_EQ(valorDe("select SITUACAO from VENDAS_MASTER where CODIGO = 10"), QStringLiteral("F"));
    EXPECT_FALSE(tefTxt().isEmpty());
}

// Which PIX dialog the company's setting opens, and what the conclusion says when none approves.
TEST_F(PagamentosTest, PixStep_DialogByCompanySettingAndCredentials)
{
    // The company row receives the credentials in the form protectSecret returns, not as plain
    // text. A case without a credential binds an empty string instead of a protected empty one.
    const QString basic = security::protectSecret(QStringLiteral("Basic eDp5"));
    const QString appKey = security::protectSecret(QStringLiteral("app-key"));
    const QString token = security::protectSecret(QStringLiteral("APP_USR-1"));
    // Bank 0 needs its S flag and both the basic token and the app key, bank 6 needs its S flag
    // and the access token, and bank 5 needs none of these. The negative rows take away one
    // requirement at a time. Bank 3 opens nothing even with everything filled in.
    const struct {
        int banco;
        const char *usaBB;
        QString basic, appKey;
        const char *usaMP;
        QString token;
        QString dialogo;  // empty: none
        QString recusa;
    } casos[] = {
        {0, "S", basic, appKey, "N", {}, QStringLiteral("multi"), QStringLiteral("PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!")},
        {0, "N", basic, appKey, "N", {}, {}, {}},
        {0, "S", {}, appKey, "N", {}, {}, {}},
        {0, "S", basic, {}, "N", {}, {}, {}},
        {5, "N", {}, {}, "N", {}, QStringLiteral("estatico"), QStringLiteral("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!")},
        {6, "N", {}, {}, "S", token, QStringLiteral("mercadopago"), QStringLiteral("PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!")},
        {6, "N", {}, {}, "S", {}, {}, {}},
        {6, "N", {}, {}, "N", token, {}, {}},
        {3, "S", basic, appKey, "S", token, {}, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("API_PIX_BANCO %1 %2").arg(c.banco).arg(c.dialogo).toStdString());
        // Each case writes all the settings again, so nothing from the previous case can decide
        // which dialog opens. The key, CNPJ, name and city are the same throughout.
        executa("update EMPRESA set API_PIX_BANCO = :B, USAAPIPIX_BB = :U, BASICTOKEN_BB = :T, APPKEY_BB = :A, "
                "USAAPIPIX_MERCADOPAGO = :M, ACCESSTOKEN_MERCADOPAGO = :K, CHAVE_PIX = '11222333000181', CNPJ = '11.222.333/0001-81', "
                "RAZAO = 'MERCADINHO BOA VISTA LTDA', CIDADE = 'TERESINA' where CODIGO = 1",
                {{"B", c.banco}, {"U", QString::fromLatin1(c.usaBB)}, {"T", c.basic}, {"A", c.appKey}, {"M", QString::fromLatin1(c.usaMP)}, {"K", c.token}});
        checkout::TfrmFechaVenda &t = abre();
        paga(kPix, "93.50");
        QString aberto;
        // The three hooks stand where the dialogs would be shown and record which one was reached.
        // None of them sets an approval, so a case that opens a dialog must end in its refusal
        // text.
        t.mostraMultiPix = [&](pix::TfrmGeradorMultiPix &d) {
            aberto = QStringLiteral("multi");
            EXPECT_EQ(d.rValorTotalPix, base::Currency::fromString(QStringLiteral("93.50")));
            EXPECT_EQ(d.iCodVenda, kVenda);
            EXPECT_EQ(d.sDescricao, QStringLiteral("Referente a Venda Num: 10"));
        };
        t.mostraPixEstatico = [&](pix::TfrmAguardarGeracaoPix &d) {
            aberto = QStringLiteral("estatico");
            EXPECT_EQ(d.iCodVenda, QStringLiteral("10"));
            EXPECT_EQ(d.nVenda, QStringLiteral("PV10"));
            // The hook replaces showing the dialog, so FormShow is called by hand to create the QR
            // image. The image must exist while the dialog is alive, and img/QrCode.png must be
            // gone after the conclusion.
            d.FormShow();
            EXPECT_TRUE(QFile::exists(d.sDirQrCodePNG));
        };
        t.mostraPixMercadoPago = [&](pix::TfrmGeradorPixMercadoPago &d) {
            aberto = QStringLiteral("mercadopago");
            EXPECT_EQ(d.rValorTotalPix, base::Currency::fromString(QStringLiteral("93.50")));
        };
        QString erro;
        // A refusal is expected twice with the same text: as a warning dialog, and as the message
        // of the error that leaves btnConcluirClick. Cases without a dialog queue no warning and
        // expect an empty message.
        if (!c.recusa.isEmpty())
            dialogos->expectWarning(c.recusa);
        try {
            t.btnConcluirClick();
        } catch (const base::Error &e) {
            erro = e.message();
        }
        EXPECT_EQ(aberto, c.dialogo);
        EXPECT_EQ(erro, c.recusa);
        EXPECT_FALSE(t.bPixJaFeito);
        // Without approval the sale is not finished; with no dialog it is.
        EXPECT_EQ(valorDe("select SITUACAO from VENDAS_MASTER where CODIGO = 10"), c.dialogo.isEmpty() ? QStringLiteral("F") : QStringLiteral("X"));
        EXPECT_FALSE(QFile::exists(base::pathJoin(base::programFolder(), QStringLiteral("img/QrCode.png"))));
        // Cases without a dialog leave the sale at F, so it is put back to X before the next one
        // concludes the same sale.
        executa("update VENDAS_MASTER set SITUACAO = 'X' where CODIGO = 10");
    }
}

TEST_F(PagamentosTest, PixStep_AnApprovedPixIsNotAskedAgainAndAValidDocumentNamesThePayer)
{
    executa("update EMPRESA set API_PIX_BANCO = 6, USAAPIPIX_MERCADOPAGO = 'S', ACCESSTOKEN_MERCADOPAGO = :K where CODIGO = 1",
            {{"K", security::protectSecret(QStringLiteral("APP_USR-1"))}});
    // The CPF is stored with its punctuation, while the dialog must receive bare digits:
    // 529.982.247-25 becomes 52998224725.
    executa("update VENDAS_MASTER set CPF_NOTA = '529.982.247-25' where CODIGO = 10");
    checkout::TfrmFechaVenda &t = abre();
    paga(kPix, "93.50");
    int vezes = 0;
    t.mostraPixMercadoPago = [&](pix::TfrmGeradorPixMercadoPago &d) {
        ++vezes;
        EXPECT_EQ(d.sDoc, QStringLiteral("52998224725"));
        EXPECT_EQ(d.sNome, QStringLiteral("JOSÉ DOS SANTOS"));
        // Setting this inside the hook is how the dialog reports success. PagamentoPIX then sets
        // bPixJaFeito, and the second call returns without opening the dialog, so the count stays
        // at 1.
        d.bAprovado = true;
    };
    t.PagamentoPIX();
    EXPECT_TRUE(t.bPixJaFeito);
    t.PagamentoPIX();
    EXPECT_EQ(vezes, 1);
    // A consumer without a valid document pays as "CONSUMIDOR FINAL".
    t.bPixJaFeito = false;
    // Clears the document in the form's loaded sale, not in the table. The next PagamentoPIX call
    // on the same form works from this value.
    t.venda.cpfNota.clear();
    t.mostraPixMercadoPago = [&](pix::TfrmGeradorPixMercadoPago &d) {
        ++vezes;
        EXPECT_EQ(d.sNome, QStringLiteral("CONSUMIDOR"));
        EXPECT_EQ(d.sSobreNome, QStringLiteral("FINAL"));
        EXPECT_EQ(d.sDoc, QStringLiteral("00000000000"));
        EXPECT_EQ(d.sEmail, QStringLiteral("pagador.pix@example.com"));
    };
    // This hook leaves the dialog unapproved, so the direct call throws the refusal. No warning is
    // queued here, unlike for the F10 click in the previous test.
    EXPECT_EQ(pixtestErro([&] { t.PagamentoPIX(); }), QStringLiteral("PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!"));
    EXPECT_EQ(vezes, 2);
    // The prompt's normal kind skips every dialog.
    t.bPixJaFeito = false;
    // The choice prompt comes before the dialog. With TNormal chosen, PagamentoPIX returns without
    // an error and without opening the Mercado Pago dialog, so the count stays at 2.
    t.mostraEscolhaPix = [](pix::TfrmGerarPixNormalQrCode &p) { p.vGerar = pix::TNormal; };
    t.PagamentoPIX();
    EXPECT_EQ(vezes, 2);
}

} // namespace
} // namespace checkouttest
