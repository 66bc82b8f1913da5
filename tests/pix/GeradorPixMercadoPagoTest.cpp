// The Mercado Pago PIX dialog against a payments service of the test's own over HTTPS (a test
// authority's certificate): request headers and body, replies without an image, status checks on
// the program clock, the PIX row and the closing.
#include "PixDialogoFixture.h"

#include "pix/GeradorPixMercadoPago.h"
#include "pix/ui/PixForms.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "support/HttpTestServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace pixtest;
using pix::TfrmGeradorPixMercadoPago;
using testsupport::HttpReply;
using testsupport::RecordedRequest;
using testsupport::ScriptedDialogs;

namespace {

QByteArray pngBase64()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png.toBase64();
}

class MercadoPagoTest : public PixDialogoTest {
protected:
    void SetUp() override
    {
        PixDialogoTest::SetUp();
        const auto &ac = testsupport::TestCertificateAuthority::instance();
        servidor = std::make_unique<testsupport::HttpTestServer>(testsupport::TlsSettings{.server = ac.issueServer(QStringLiteral("127.0.0.1"))});
        caFile = ac.writeCaPem(certificados.path());
        servidor->setHandler([this](const RecordedRequest &r) {
            if (r.method == "POST" && r.path() == "/v1/payments")
                return HttpReply::json(201, criacao);
            if (r.method == "GET" && r.path() == "/v1/payments/1319551210") {
                std::lock_guard lock(mutex);
                const QByteArray status = situacoes.isEmpty() ? QByteArray("pending") : situacoes.takeFirst();
                if (status == "erro")
                    return HttpReply::json(500, R"({"message":"internal_error"})");
                return HttpReply::json(200, R"({"id":1319551210,"status":")" + status + R"("})");
            }
            return HttpReply::json(404, R"({"message":"not_found"})");
        });
    }
    std::unique_ptr<TfrmGeradorPixMercadoPago> abre(const char *total)
    {
        auto f = std::make_unique<TfrmGeradorPixMercadoPago>(*dados);
        f->sHost = servidor->baseUrl();
        f->sCertificadosConfiaveis = caFile;
        f->rValorTotalPix = dinheiro(total);
        f->iCodVenda = kVenda;
        f->FormShow();
        return f;
    }
    void segundos(TfrmGeradorPixMercadoPago &f, int s)
    {
        relogio->advance(s * 1000);
        f.tique();
    }
    QByteArray criacao = R"({"id":1319551210,"status":"pending","point_of_interaction":{"transaction_data":{)"
                         R"("ticket_url":"https://www.mercadopago.com.br/payments/1319551210/ticket","qr_code_base64":")" +
                         pngBase64() + R"("}}})";
    std::mutex mutex;
    QList<QByteArray> situacoes;
    testsupport::TempDir certificados;
    QString caFile;
    std::unique_ptr<testsupport::HttpTestServer> servidor;
};

TEST_F(MercadoPagoTest, ThePaymentRequestCarriesTheTokenTheClockKeyAndTheAmount)
{
    ScriptedDialogs dialogos;
    const struct {
        const char *total;
        QByteArray amount;
    } casos[] = {{"25.00", "25.0"}, {"25.50", "25.5"}, {"10.25", "10.25"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.total);
        auto f = abre(c.total);
        EXPECT_EQ(f->lblStatus, QStringLiteral("Aguardando valor..."));
        f->btnGerarPixClick();
        EXPECT_EQ(f->lblStatus, QStringLiteral("Aguardando pagamento..."));
        EXPECT_FALSE(f->imgQrDefault.isNull());
        EXPECT_EQ(f->FIdPagamento, QStringLiteral("1319551210"));
        const RecordedRequest r = servidor->requests().last();
        EXPECT_EQ(r.header("Authorization"), "Bearer APP_USR-token-de-teste");
        EXPECT_EQ(r.header("X-Idempotency-Key"), "20250305140709123");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.body, R"({"transaction_amount":)" + c.amount +
                              R"(,"description":"Pagamento via PIX","payment_method_id":"pix","payer":{"email":"pagador.pix@example.com"}})");
        EXPECT_TRUE(r.tlsVersion.startsWith(QStringLiteral("TLSv1.")));
    }
}

TEST_F(MercadoPagoTest, AReplyWithoutTheQrImageStartsNoPolling)
{
    ScriptedDialogs dialogos;
    criacao = R"({"id":1319551210,"status":"pending","point_of_interaction":{"transaction_data":{"ticket_url":"https://x/t"}}})";
    auto f = abre("25.00");
    f->btnGerarPixClick();
    EXPECT_EQ(f->lblStatus, QStringLiteral("Erro ao gerar cobrança PIX."));
    EXPECT_FALSE(f->TimerCheckStatus.ativo());
    segundos(*f, 30);
    EXPECT_EQ(servidor->requests().size(), 1);
}

TEST_F(MercadoPagoTest, ApprovedInCapitalsCountsWritesThePixRowAndClosesThreeSecondsLater)
{
    ScriptedDialogs dialogos;
    auto f = abre("100.00");
    f->btnGerarPixClick();
    {
        std::lock_guard lock(mutex);
        situacoes << "pending" << "APPROVED";
    }
    segundos(*f, 2);
    EXPECT_EQ(servidor->requests().size(), 1); // not before its 3 seconds
    segundos(*f, 1);
    EXPECT_EQ(f->lblStatus, QStringLiteral("Aguardando pagamento..."));
    EXPECT_FALSE(f->bAprovado);
    segundos(*f, 3);
    EXPECT_TRUE(f->bAprovado);
    EXPECT_EQ(f->lblStatus, QStringLiteral("Pagamento confirmado!"));
    EXPECT_TRUE(f->img_okVisivel);
    EXPECT_FALSE(f->imgQrDefaultVisivel);
    const RecordedRequest consulta = servidor->requests().last();
    EXPECT_EQ(consulta.header("Authorization"), "Bearer APP_USR-token-de-teste");
    EXPECT_EQ(consulta.header("Accept"), "application/json");
    EXPECT_EQ(linhasPix(), (QList<QPair<int, QString>>{{kLinhaPix, QStringLiteral("1319551210")}}));
    EXPECT_FALSE(f->fechar);
    segundos(*f, 3);
    EXPECT_TRUE(f->fechar);
    EXPECT_EQ(servidor->requests().size(), 3);
}

// F2 while the payment is pending follows that payment on: no second payment is created.
TEST_F(MercadoPagoTest, F2AgainKeepsFollowingThePendingPaymentAfterAPollingError)
{
    ScriptedDialogs dialogos;
    auto f = abre("30.00");
    f->btnGerarPixClick();
    {
        std::lock_guard lock(mutex);
        situacoes << "erro" << "approved";
    }
    dialogos.expectError(QStringLiteral("500"));
    segundos(*f, 3);
    EXPECT_FALSE(f->TimerCheckStatus.ativo());
    f->btnGerarPixClick();
    segundos(*f, 3);
    EXPECT_TRUE(f->bAprovado);
    int criacoes = 0;
    for (const RecordedRequest &r : servidor->requests())
        criacoes += r.method == "POST";
    EXPECT_EQ(criacoes, 1);
}

TEST_F(MercadoPagoTest, MissingTokenAndInvalidAmountAreRefused)
{
    ScriptedDialogs dialogos;
    auto f = abre("25.00");
    f->edtValorPix = QStringLiteral("abc");
    dialogos.expectWarning(QStringLiteral("Valor inválido. Digite um número como 1,30 ou 1.30"));
    f->btnGerarPixClick();
    f->edtValorPix = QStringLiteral("1.30");
    f->btnGerarPixClick();
    EXPECT_EQ(servidor->requests().value(0).body.left(26), QByteArray(R"({"transaction_amount":1.3,)"));

    executa(QStringLiteral("update EMPRESA set ACCESSTOKEN_MERCADOPAGO = null"));
    auto g = abre("25.00");
    dialogos.expectWarning(QStringLiteral("Configure a Access Token nos parâmetros empresa."));
    g->btnGerarPixClick();
    EXPECT_EQ(servidor->requests().size(), 1);
}

} // namespace

namespace {

TEST_F(MercadoPagoTest, TheWindowShowsTheQrWhileWaitingAndTheConfirmation)
{
    ScriptedDialogs dialogos;
    auto f = abre("25.50");
    pixui::GeradorPixMercadoPagoForm janela(*f);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Pagamento com PIX"));
    EXPECT_EQ(janela.lblTotPix->text(), QStringLiteral("R$ 25,50"));
    EXPECT_EQ(janela.edtValorPix->text(), QStringLiteral("25,50"));
    EXPECT_TRUE(janela.edtValorPix->isReadOnly());
    tecla(&janela, Qt::Key_F2);
    EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("Aguardando pagamento..."));
    EXPECT_EQ(servidor->requests().last().body.left(26), QByteArray(R"({"transaction_amount":25.5)"));
    testsupport::screenshot(&janela, QStringLiteral("pix-GeradorPixMercadoPago"));
    {
        std::lock_guard lock(mutex);
        situacoes << "approved";
    }
    segundos(*f, 3);
    janela.atualiza();
    EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("Pagamento confirmado!"));
    EXPECT_TRUE(janela.img_ok->isVisible());
    testsupport::screenshot(&janela, QStringLiteral("pix-GeradorPixMercadoPago-confirmado"));
    segundos(*f, 3);
    janela.atualiza();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Accepted);
}

} // namespace
