// The PIX client's requests against a simulated provider: token shapes per preset, charge body, token reuse.
#include "PspSimulado.h"
#include "pix/Pix.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pix;
using namespace pixtest;
using base::Currency;
using testsupport::RecordedRequest;

namespace {

QMap<QString, QString> campos(const QByteArray &form)
{
    QMap<QString, QString> out;
    for (const QByteArray &par : form.split('&')) {
        const qsizetype igual = par.indexOf('=');
        out[QString::fromUtf8(QByteArray::fromPercentEncoding(par.left(igual)))] =
            QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(par.mid(igual + 1)).replace('+', ' ')));
    }
    return out;
}

} // namespace

TEST(TPixToken, BancoDoBrasilSendsFormWithGrantAndScopeAndBasicHeader)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.SoftwareHouse.Basic = QStringLiteral("ZXllSmhiR2NpT2lKSVV6STFOaUo5");
    pix.CriarCobranca();

    const RecordedRequest token = psp.pedidos("POST", "/token").value(0);
    EXPECT_EQ(token.target, "/oauth/token");
    EXPECT_EQ(token.header("Authorization"), "Basic ZXllSmhiR2NpT2lKSVV6STFOaUo5");
    EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(token.header("Accept"), "*/*");
    EXPECT_EQ(token.header("cache-control"), "no-cache");
    EXPECT_EQ(token.header("Accept-Encoding"), "gzip, deflate, br");
    // Only the two fields: no client credentials in the body and no stray Content-Type field.
    EXPECT_EQ(campos(token.body), (QMap<QString, QString>{{"grant_type", "client_credentials"},
                                                          {"scope", "cob.read cob.write pix.read pix.write"}}));

    const RecordedRequest cob = psp.pedidos("PUT", "/cob/").value(0);
    EXPECT_EQ(cob.target, "/pix/v1/cob/" + kTxid123.toUtf8() + "?gw-dev-app-key=chave-dev-123");
    EXPECT_EQ(cob.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(cob.header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(cob.header("Accept-Encoding"), "deflate, br");
}

TEST(TPixToken, BasicFromClientCredentialsWhenNoBasicIsSet)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.ReceberToken();
    EXPECT_EQ(psp.servidor().lastRequest().header("Authorization"),
              "Basic " + QByteArray("id-do-cliente:segredo-do-cliente").toBase64());
    EXPECT_EQ(pix.Token.Acess_token, QStringLiteral("tok-1"));
    EXPECT_EQ(pix.Token.Expires_in, 3600);
    EXPECT_EQ(pix.Token.Token_type, QStringLiteral("Bearer"));
}

TEST(TPixToken, PresetsShapeTheTokenAndChargeRequests)
{
    const struct {
        TPSP psp;
        QByteArray tokenTarget;
        QMap<QString, QString> tokenCampos;  // form fields; empty for a JSON body
        QByteArray tokenJson;
        QByteArray cobTarget;
    } casos[] = {
        {pspSantander, "/oauth/token?grant_type=client_credentials",
         {{"client_id", "id-do-cliente"}, {"client_secret", "segredo-do-cliente"}}, {},
         "/api/v1/sandbox/cob/" + kTxid123.toUtf8()},
        {pspSicoob, "/oauth/token",
         {{"client_id", "id-do-cliente"}, {"client_secret", "segredo-do-cliente"},
          {"grant_type", "client_credentials"}, {"scope", "cob.read cob.write pix.read pix.write"}}, {},
         "/cooperado/pix/api/v2/cob/" + kTxid123.toUtf8()},
        {pspBradesco, "/oauth/token", {{"grant_type", "client_credentials"}}, {}, "/pix/v2/cob/" + kTxid123.toUtf8()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.psp));
        PspSimulado psp;
        TPix pix;
        configurar(pix, c.psp, psp.url());
        // Settings a preset leaves alone keep what the first preset set.
        if (c.psp != pspSicoob)
            pix.Token.EnviarEscopo = false;
        pix.ForcarParametroDeveloperURL = false;
        pix.CriarCobranca();
        const RecordedRequest token = psp.pedidos("POST", "/token").value(0);
        EXPECT_EQ(token.target, c.tokenTarget);
        EXPECT_EQ(campos(token.body), c.tokenCampos);
        EXPECT_EQ(psp.pedidos("PUT", "/cob/").value(0).target, c.cobTarget);
    }
}

TEST(TPixToken, SicoobCooperadoSegmentAppearsOnceOverTwoRequests)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspSicoob, psp.url());
    pix.CriarCobranca();
    pix.ConsultarCobranca();
    const QList<RecordedRequest> pedidos = psp.servidor().requests();
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos[1].target, "/cooperado/pix/api/v2/cob/" + kTxid123.toUtf8());
    EXPECT_EQ(pedidos[2].target, pedidos[1].target);
    EXPECT_EQ(pedidos[2].method, "GET");
}

TEST(TPixToken, GerencianetSendsJsonGrantWithClientCertificate)
{
    testsupport::TempDir dir;
    const auto servidor = testsupport::TestCertificate::create(QStringLiteral("127.0.0.1"));
    const auto cliente = testsupport::TestCertificate::create(QStringLiteral("Loja PIX"));
    const QString clienteCrt = cliente.writePem(dir.path(), QStringLiteral("cliente"));
    PspSimulado psp(testsupport::TlsSettings{servidor, clienteCrt, 0});
    TPix pix;
    configurar(pix, pspGerenciaNet, psp.url());
    pix.HTTP.options().caFile = servidor.writePem(dir.path(), QStringLiteral("servidor"));

    EXPECT_EQ(erro([&] { pix.CriarCobranca(); }),
              QStringLiteral("Para autenticação com certicado informar as credenciais."));
    EXPECT_TRUE(psp.servidor().requests().isEmpty());

    pix.SoftwareHouse.Certificado = {clienteCrt, dir.file(QStringLiteral("cliente.key"))};
    pix.CriarCobranca();
    const RecordedRequest token = psp.pedidos("POST", "/token").value(0);
    EXPECT_EQ(token.body, R"({"grant_type":"client_credentials"})");
    EXPECT_EQ(token.header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(token.clientCertificateSubject, QStringLiteral("CN=Loja PIX"));
    const RecordedRequest cob = psp.pedidos("PUT", "/cob/").value(0);
    EXPECT_EQ(cob.target, "/v2/cob/" + kTxid123.toUtf8());
    EXPECT_EQ(cob.clientCertificateSubject, QStringLiteral("CN=Loja PIX"));
}

TEST(TPixCobranca, BodyMembersInOrderWithPayerAndAmount)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.Devedor.TipoInscricao = pFisica;
    pix.Devedor.Documento = kCpfDevedor;
    pix.Devedor.Nome = QStringLiteral("José \"Zé\" da Silva");
    pix.CriarCobranca();
    testsupport::guardaArtefato(QStringLiteral("pix/cobranca-pedido.json"), psp.pedidos("PUT", "/cob/").value(0).body);
    EXPECT_EQ(psp.pedidos("PUT", "/cob/").value(0).body,
              QByteArray(R"({"calendario":{"expiracao":3600},)"
                         R"("devedor":{"cpf":"52998224725","nome":"José \"Zé\" da Silva"},)"
                         R"("valor":{"original":"10.50"},"chave":"11222333000181",)"
                         R"("solicitacaoPagador":"Referente a Venda Num: 123"})"));
}

TEST(TPixCobranca, PayerMembersByKindAndOmittedWithoutNameOrDocument)
{
    const struct {
        TPessoa tipo;
        QString documento;
        QString nome;
        QByteArray devedor;  // empty: no member
    } casos[] = {
        {pJuridica, kCnpjRecebedor, QStringLiteral("Loja"), R"("devedor":{"cnpj":"11222333000181","nome":"Loja"},)"},
        {pOutras, QStringLiteral("X1"), QStringLiteral("Estrangeiro"), R"("devedor":{"nome":"Estrangeiro"},)"},
        {pFisica, QString(), QStringLiteral("Sem Documento"), {}},
        {pFisica, kCpfDevedor, QString(), {}},
        {pFisica, kCpfDevedor, QStringLiteral("  "), {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        PspSimulado psp;
        TPix pix;
        configurar(pix, pspBancoDoBrasil, psp.url());
        pix.Devedor.TipoInscricao = c.tipo;
        pix.Devedor.Documento = c.documento;
        pix.Devedor.Nome = c.nome;
        pix.CriarCobranca();
        const QByteArray body = psp.pedidos("PUT", "/cob/").value(0).body;
        if (c.devedor.isEmpty())
            EXPECT_FALSE(body.contains("devedor")) << body.constData();
        else
            EXPECT_TRUE(body.contains("3600}," + c.devedor + R"("valor")")) << body.constData();
    }
}

TEST(TPixCobranca, AmountTextIsRoundedToCents)
{
    const struct {
        const char *valor;
        const char *texto;
    } casos[] = {{"10", "10.00"}, {"10.5", "10.50"}, {"10.125", "10.13"}, {"10.124", "10.12"}, {"0.999", "1.00"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TPix::TextoValor(Currency::fromString(QString::fromLatin1(c.valor))), QString::fromLatin1(c.texto));
    }
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.Valor = Currency::fromString(QStringLiteral("10.125"));
    pix.CriarCobranca();
    EXPECT_TRUE(psp.pedidos("PUT", "/cob/").value(0).body.contains(R"("valor":{"original":"10.13"})"));
}

TEST(TPixCobranca, TokenReusedBeforeExpiryAndRenewedAtIt)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.CriarCobranca();
    EXPECT_EQ(psp.tokensEmitidos(), 1);
    relogio.advance(3599 * 1000 + 999);
    pix.ConsultarCobranca();
    EXPECT_EQ(psp.tokensEmitidos(), 1);
    EXPECT_EQ(psp.servidor().lastRequest().header("Authorization"), "Bearer tok-1");
    relogio.advance(1);
    pix.ConsultarCobranca();
    EXPECT_EQ(psp.tokensEmitidos(), 2);
    EXPECT_EQ(psp.servidor().lastRequest().header("Authorization"), "Bearer tok-2");
}

TEST(TPixCobranca, DynamicChargeFillsStateAndLocationPayload)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.CriarCobranca();
    EXPECT_EQ(pix.Status(), QStringLiteral("ATIVA"));
    EXPECT_EQ(pix.Loc.Id, 789);
    EXPECT_EQ(pix.Loc.TipoCob, QStringLiteral("cob"));
    EXPECT_EQ(pix.Calendario.Expiracao, 3600);
    EXPECT_EQ(pix.Calendario.Criacao, QStringLiteral("2026-12-17T10:00:00Z"));
    EXPECT_TRUE(pix.Retorno.contains(QStringLiteral("\"txid\":\"") + kTxid123 + u'"'));
    // An anonymous payer: the location payload keeps valid filler name and city.
    const QString conta = QStringLiteral("0014br.gov.bcb.pix") + QStringLiteral("25%1").arg(pix.Location.size()) +
                          pix.Location;
    const QString esperado = QStringLiteral("000201010212") + QStringLiteral("26%1").arg(conta.size()) + conta +
                             QStringLiteral("520400005303986") + QStringLiteral("5802BR590200600200") +
                             QStringLiteral("62070503***6304");
    testsupport::guardaArtefato(QStringLiteral("pix/cobranca-dinamica.txt"), pix.QrCode.PayLoad().toUtf8());
    EXPECT_EQ(pix.QrCode.PayLoad().chopped(4), esperado);
}

TEST(TPixCobranca, StaticChargeBuildsThePayloadWithoutAnyRequest)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.TipoQrCode = tqEstatico;
    pix.Devedor.Nome = QStringLiteral("Loja Exemplo");
    pix.Devedor.Cidade = QStringLiteral("CURITIBA");
    pix.CriarCobranca();
    EXPECT_TRUE(psp.servidor().requests().isEmpty());
    const QString payload = pix.QrCode.PayLoad();
    testsupport::guardaArtefato(QStringLiteral("pix/cobranca-estatica.txt"), payload.toUtf8());
    EXPECT_TRUE(payload.contains(QStringLiteral("011411222333000181")));
    EXPECT_TRUE(payload.contains(QStringLiteral("540510.50")));
    EXPECT_TRUE(payload.contains(QStringLiteral("5912Loja Exemplo6008CURITIBA62070503***6304")));
    pix.Valor = Currency(0);
    EXPECT_EQ(erro([&] { pix.CriarCobranca(); }), QStringLiteral("Valor inválido para PIX."));
}
