// The PIX client's rules and failures: txid, keys, receiver, addresses, queries, refunds, webhook, log.
#include "PspSimulado.h"
#include "pix/Pix.h"
#include "platform/base/Error.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace pix;
using namespace pixtest;
using base::Currency;
using testsupport::HttpReply;

TEST(TPixId, TxidFromReceiverCnpjAndNumber)
{
    TPix pix;
    pix.setCNPJRecebedor(QStringLiteral("11.222.333/0001-81"));
    pix.setId(QStringLiteral("123"));
    EXPECT_EQ(pix.Id(), kTxid123);
    EXPECT_EQ(pix.Id().size(), 26);
    pix.setId(QStringLiteral("123456789"));
    EXPECT_EQ(pix.Id(), QStringLiteral("QZRT") + kCnpjRecebedor + QStringLiteral("123456789"));
    pix.setId(QString(17, u'9'));
    EXPECT_EQ(pix.Id().size(), 35);
}

// A receiver with an alphanumeric CNPJ: accepted, and its letters kept in the txid, which allows
// letters and digits.
TEST(TPixId, AlphanumericReceiverCnpjKeepsItsLetters)
{
    TPix pix;
    pix.setCNPJRecebedor(QStringLiteral("12.ABC.345/01DE-35"));
    pix.setId(QStringLiteral("123"));
    EXPECT_EQ(pix.Id(), QStringLiteral("QZRT12ABC34501DE3500000123"));
    EXPECT_EQ(erro([&] { pix.setCNPJRecebedor(QStringLiteral("12.abc.345/01de-35")); }),
              QStringLiteral("CNPJ do Recebedor inválido."));
}

TEST(TPixId, RefusedValues)
{
    const struct {
        QString numero;
        QString mensagem;
    } casos[] = {
        {QString(), QStringLiteral("Campo \"Id\" deve conter somente dígitos.")},
        {QStringLiteral("abc"), QStringLiteral("Campo \"Id\" deve conter somente dígitos.")},
        {QStringLiteral("12a"), QStringLiteral("Formato de númeração inválida para o campo \"Id\".")},
        {QStringLiteral("-12"), QStringLiteral("Formato de númeração inválida para o campo \"Id\".")},
        {QString(18, u'9'), QStringLiteral("Campo \"Id\" deve conter no máximo 35 caracteres.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero.toStdString());
        TPix pix;
        pix.setCNPJRecebedor(kCnpjRecebedor);
        pix.setId(QStringLiteral("1"));
        EXPECT_EQ(erro([&] { pix.setId(c.numero); }), c.mensagem);
        EXPECT_EQ(pix.Id(), QStringLiteral("QZRT") + kCnpjRecebedor + QStringLiteral("00000001"));
    }
    TPix semCnpj;
    EXPECT_EQ(erro([&] { semCnpj.setId(QStringLiteral("1")); }), QStringLiteral("CNPJ do Recebedor deve ter um valor."));
}

TEST(TPixRecebedor, CnpjIsRequiredAndChecked)
{
    TPix pix;
    EXPECT_EQ(erro([&] { pix.setCNPJRecebedor(QString()); }), QStringLiteral("CNPJ do Recebedor deve ter um valor."));
    EXPECT_EQ(erro([&] { pix.setCNPJRecebedor(QStringLiteral("11222333000182")); }),
              QStringLiteral("CNPJ do Recebedor inválido."));
    EXPECT_TRUE(pix.CNPJRecebedor().isEmpty());
}

TEST(TPixChave, KeysAreCheckedByKind)
{
    const struct {
        TTipoChavePIX tipo;
        QString chave;
        QString resultado;  // stored key, or the error text
    } casos[] = {
        {tcCPF_CNPJ, kCpfDevedor, kCpfDevedor},
        {tcCPF_CNPJ, kCnpjRecebedor, kCnpjRecebedor},
        {tcCPF_CNPJ, QString(11, u'1'), QStringLiteral("Chave Pix CPF inválida.")},
        {tcCPF_CNPJ, QStringLiteral("11222333000182"), QStringLiteral("Chave Pix CNPJ inválida.")},
        {tcCPF_CNPJ, QStringLiteral("123456789012"), QStringLiteral("Chave Pix CPF ou CNPJ inválida.")},
        {tcEmail, QStringLiteral("pix@loja.com.br"), QStringLiteral("pix@loja.com.br")},
        {tcEmail, QStringLiteral("pix@loja"), QStringLiteral("Chave Pix e-mail inválida.")},
        {tcTelefone, QStringLiteral("41999998888"), QStringLiteral("+5541999998888")},
        {tcTelefone, QStringLiteral("4199999888"), QStringLiteral("Chave Pix Telefone inválida.")},
        {tcTelefone, QStringLiteral("41 9999-888"), QStringLiteral("Chave Pix Telefone inválida.")},
        {tcEmail, QStringLiteral("joão@loja.com.br"), QStringLiteral("Chave Pix e-mail inválida.")},
        {tcCPF_CNPJ, QStringLiteral("12ABC34501DE35"), QStringLiteral("12ABC34501DE35")},
        {tcCPF_CNPJ, QStringLiteral("12ABC34501DE36"), QStringLiteral("Chave Pix CNPJ inválida.")},
        {tcChaveAleatoria, QStringLiteral("chave aleatória"), QStringLiteral("Chave Pix aleatória inválida.")},
        {tcChaveAleatoria, QStringLiteral("123e4567-e12b-12d1-a456-426655440000"),
         QStringLiteral("123e4567-e12b-12d1-a456-426655440000")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        TPix pix;
        pix.TipoChavePIX = c.tipo;
        const QString mensagem = erro([&] { pix.setChavePIX(c.chave); });
        EXPECT_EQ(mensagem == QStringLiteral("(nenhum erro)") ? pix.ChavePIX() : mensagem, c.resultado);
    }
}

TEST(TPixEndereco, MissingAddressesAndDeveloperKeyAreRefused)
{
    TPix pix;
    pix.setPSP(pspOutros);
    pix.ForcarParametroDeveloperURL = false;
    EXPECT_EQ(erro([&] { pix.ReceberToken(); }), QStringLiteral("URL do Token deve ser informada."));
    EXPECT_EQ(erro([&] { pix.EnderecoAPI(); }), QStringLiteral("URL da API deve ser informada."));

    PspSimulado psp;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.SoftwareHouse.developer_application_key.clear();
    EXPECT_EQ(erro([&] { pix.CriarCobranca(); }),
              QStringLiteral("Não foi informada a chave de aplicação do Desenvolvedor.\r\"\""));
    EXPECT_TRUE(psp.pedidos("PUT", "/cob/").isEmpty());

    TPix semId;
    semId.BaseURLApi = psp.url();
    semId.SoftwareHouse.developer_application_key = QStringLiteral("k");
    EXPECT_EQ(erro([&] { semId.CriarCobranca(); }), QStringLiteral("Campo do ID deve ser informado na transação."));
}

TEST(TPixEndereco, DefaultAddressesAreStoredPerProviderAndEnvironment)
{
    TPix pix;
    pix.setPSP(pspSicoob);
    pix.TipoAmbiente = taHomologacao;
    EXPECT_TRUE(pix.URLToken().endsWith(QStringLiteral("/cooperado/pix/token")));
    EXPECT_FALSE(pix.BaseURLToken.isEmpty());
    const QString api = pix.EnderecoAPI();
    EXPECT_FALSE(pix.BaseURLApi.isEmpty());
    EXPECT_EQ(api, pix.BaseURLApi + QStringLiteral("/cooperado/pix/api/v2"));
    EXPECT_EQ(pix.EnderecoAPI(), pix.EnderecoAPI());

    TPix santander;
    santander.setPSP(pspSantander);
    EXPECT_EQ(erro([&] { santander.URLToken(); }), QStringLiteral("URL do Token deve ser informada."));
    santander.TipoAmbiente = taHomologacao;
    EXPECT_TRUE(santander.URLToken().endsWith(QStringLiteral("/sandbox/oauth/token?grant_type=client_credentials")));
}

TEST(TPixErros, TokenRefusedRaisesTheHttpError)
{
    PspSimulado psp;
    psp.servidor().enqueue(HttpReply::json(401, R"({"error":"invalid_client"})"));
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    EXPECT_EQ(erro([&] { pix.CriarCobranca(); }), QStringLiteral("Erro HTTP 401 Unauthorized\n{\"error\":\"invalid_client\"}"));
    EXPECT_TRUE(pix.Token.Acess_token.isEmpty());
}

TEST(TPixErros, ChargeRefusedRaisesAndKeepsThePreviousState)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.ReceberToken();
    psp.servidor().enqueue(HttpReply::json(400, R"({"title":"Cobrança inválida."})"));
    EXPECT_EQ(erro([&] { pix.CriarCobranca(); }),
              QStringLiteral("Erro HTTP 400 Bad Request\n{\"title\":\"Cobrança inválida.\"}"));
    EXPECT_TRUE(pix.Retorno.isEmpty());
    EXPECT_TRUE(pix.Status().isEmpty());
}

TEST(TPixConsulta, ConcludedStatusRaisesTheEventOncePerQuery)
{
    PspSimulado psp;
    psp.statusConsulta(QStringLiteral("CONCLUIDA"));
    psp.statusConsulta(QStringLiteral("CONCLUIDA"));
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    QStringList eventos;
    pix.OnStatusCobConcluida = [&](const QString &txid, const QString &status) { eventos << txid + u' ' + status; };
    pix.ConsultarCobranca();
    EXPECT_EQ(eventos, QStringList{kTxid123 + QStringLiteral(" CONCLUIDA")});
    pix.ConsultarCobranca();
    EXPECT_EQ(eventos.size(), 2);
    pix.ConsultarCobranca();  // ATIVA again
    EXPECT_EQ(eventos.size(), 2);
    EXPECT_EQ(pix.Status(), QStringLiteral("ATIVA"));
    EXPECT_TRUE(pix.QrCode.PayLoad().contains(pix.Location));
}

TEST(TPixConsulta, ReadsPayerAmountPixAndRefunds)
{
    PspSimulado psp;
    psp.servidor().setHandler([](const auto &r) {
        if (r.path().endsWith("/token"))
            return HttpReply::json(200, R"({"access_token":"t","expires_in":3600})");
        return HttpReply::json(200, R"({"status":"CONCLUIDA","revisao":2,"valor":{"original":"25.90"},)"
                                    R"("devedor":{"cnpj":"11222333000181","nome":"Loja"},"chave":"pix@loja.com.br",)"
                                    R"("pix":[{"endToEndId":"E1","txid":"T1","valor":"25.90","devolucoes":[)"
                                    R"({"id":"D1","rtrId":"R1","valor":"5.00","horario":{"solicitacao":"s1",)"
                                    R"("liquidacao":"l1"},"status":"DEVOLVIDO"}]}]})");
    });
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.ConsultarCobranca();
    EXPECT_EQ(pix.Revisao, 2);
    EXPECT_EQ(pix.Devedor.Documento, kCnpjRecebedor);
    EXPECT_EQ(pix.Devedor.Nome, QStringLiteral("Loja"));
    EXPECT_EQ(pix.Valor, Currency::fromString(QStringLiteral("25.90")));
    EXPECT_EQ(pix.ChavePIX(), QStringLiteral("pix@loja.com.br"));
    EXPECT_EQ(pix.Id(), QStringLiteral("T1"));
    EXPECT_EQ(pix.EndToEndId, QStringLiteral("E1"));
    EXPECT_EQ(pix.Devolucao.Id, QStringLiteral("D1"));
    EXPECT_EQ(pix.Devolucao.RtrId, QStringLiteral("R1"));
    EXPECT_EQ(pix.Devolucao.Valor, Currency(5));
    EXPECT_EQ(pix.Devolucao.Horario.Liquidacao, QStringLiteral("l1"));
    EXPECT_EQ(pix.Devolucao.Status, QStringLiteral("DEVOLVIDO"));
}

TEST(TPixConsulta, FailedQueryIsReportedAndEndsQuietly)
{
    const struct {
        int status;
        QString inicio;
    } casos[] = {
        {400, QStringLiteral("Não há informações para os dados informados.\nErro HTTP 400 Bad Request")},
        {404, QStringLiteral("Erro HTTP 404 Not Found")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.status);
        PspSimulado psp;
        TPix pix;
        configurar(pix, pspBancoDoBrasil, psp.url());
        pix.ReceberToken();
        psp.servidor().enqueue(HttpReply::json(c.status, R"({"detail":"x"})"));
        QStringList mensagens;
        pix.OnErroConsulta = [&](const QString &m) { mensagens << m; };
        EXPECT_NO_THROW(pix.ConsultarCobranca());
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens[0].startsWith(c.inicio)) << mensagens[0].toStdString();
        EXPECT_TRUE(pix.Status().isEmpty());
    }
}

TEST(TPixLocation, PayloadAndImageFromTheLocation)
{
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    png.save(&buffer, "PNG");
    PspSimulado psp;
    psp.servidor().setHandler([&](const auto &r) {
        if (r.path().endsWith("/token"))
            return HttpReply::json(200, R"({"access_token":"t","expires_in":3600})");
        return HttpReply::json(200, R"({"qrcode":"00020101021226...","imagemQrcode":"data:image/png;base64,)" +
                                        bytes.toBase64() + "\"}");
    });
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    EXPECT_EQ(erro([&] { pix.GerarQRCodeLocation(QStringLiteral("0")); }),
              QStringLiteral("Location Id não definido para gerar o QR Code."));
    EXPECT_EQ(erro([&] { pix.GerarQRCodeLocation(QStringLiteral("abc")); }),
              QStringLiteral("Location Id não definido para gerar o QR Code."));
    pix.GerarQRCodeLocation(QStringLiteral("789"));
    EXPECT_EQ(psp.servidor().lastRequest().target, "/pix/v1/loc/789/qrcode?gw-dev-app-key=chave-dev-123");
    EXPECT_EQ(pix.QrCode.PayLoad(), QStringLiteral("00020101021226..."));
    EXPECT_EQ(pix.ImagemQrCode.size(), QSize(8, 8));
}

TEST(TPixRecebidos, QueriesPerProvider)
{
    PspSimulado psp;
    psp.servidor().setHandler([](const auto &r) {
        if (r.path().endsWith("/token"))
            return HttpReply::json(200, R"({"access_token":"t","expires_in":3600})");
        return HttpReply::json(200, R"({"pix":[{"endToEndId":"E1","txid":"T1","valor":"1.00"},)"
                                    R"({"endToEndId":"E2","txid":"T2","valor":"2.00"}]})");
    });
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.ConsultarPIXRecebidos(QDate(2026, 12, 1), QDate(2026, 12, 17));
    EXPECT_EQ(psp.servidor().lastRequest().target,
              "/pix/v1/?gw-dev-app-key=chave-dev-123&inicio=2026-12-01T00:00:00.00-03:00&fim=2026-12-17T00:00:00.00-03:00");
    EXPECT_EQ(pix.EndToEndId, QStringLiteral("E2"));

    configurar(pix, pspSicoob, psp.url());
    pix.ConsultarPIXRecebidos(QStringLiteral("T1"), QDate(2026, 12, 1), QDate(2026, 12, 17));
    EXPECT_EQ(psp.servidor().lastRequest().target,
              "/cooperado/pix/api/v2/pix?inicio=2026-12-01T00:00:00.000Z&fim=2026-12-17T00:00:00.000Z&txId=T1");
    EXPECT_EQ(pix.EndToEndId, QStringLiteral("E1"));
    EXPECT_EQ(pix.Valor, Currency(1));
}

TEST(TPixDevolucao, RefundRequestAndQuery)
{
    PspSimulado psp;
    psp.servidor().setHandler([](const auto &r) {
        if (r.path().endsWith("/token"))
            return HttpReply::json(200, R"({"access_token":"t","expires_in":3600})");
        return HttpReply::json(201, R"({"id":"D7","rtrId":"D123","valor":"5.01","horario":{"solicitacao":"2026-12-17T10:00:00Z"},"status":"EM_PROCESSAMENTO"})");
    });
    TPix pix;
    configurar(pix, pspBradesco, psp.url());
    pix.ForcarParametroDeveloperURL = false;  // the preset keeps the previous setting
    pix.DevolucaoPIX(QStringLiteral("E123"), QStringLiteral("D7"), Currency::fromString(QStringLiteral("5.005")));
    const auto pedido = psp.servidor().lastRequest();
    EXPECT_EQ(pedido.method, "PUT");
    EXPECT_EQ(pedido.target, "/pix/v2/pix/E123/devolucao/D7");
    EXPECT_EQ(pedido.body, R"({"valor":"5.01"})");
    EXPECT_EQ(pix.Devolucao.RtrId, QStringLiteral("D123"));
    EXPECT_EQ(pix.Devolucao.Status, QStringLiteral("EM_PROCESSAMENTO"));
    pix.ConsultarDevolucaoPIX(QStringLiteral("E123"), QStringLiteral("D7"));
    EXPECT_EQ(psp.servidor().lastRequest().method, "GET");

    configurar(pix, pspSantander, psp.url());
    EXPECT_EQ(erro([&] { pix.ConsultarPIX(QStringLiteral("E123")); }),
              QStringLiteral("EndPoint não disponivel para o Banco Santander na API v1.1"));
}

TEST(TPixWebHook, ConfigureAndQuery)
{
    PspSimulado psp;
    psp.servidor().setHandler([](const auto &r) {
        if (r.path().endsWith("/token"))
            return HttpReply::json(200, R"({"access_token":"t","expires_in":3600})");
        return HttpReply::json(200, R"({"webhookUrl":"https://loja.example/pix","chave":"pix@loja.com.br","criacao":"c1"})");
    });
    TPix pix;
    configurar(pix, pspBancoDoBrasil, psp.url());
    pix.WebHook.ConfigurarWebHook(QStringLiteral("pix@loja.com.br"), QStringLiteral("https://loja.example/pix"));
    const auto pedido = psp.servidor().lastRequest();
    EXPECT_EQ(pedido.target, "/pix/v1/webhook/pix%40loja.com.br?gw-dev-app-key=chave-dev-123");
    EXPECT_EQ(pedido.body, R"({"webhookUrl":"https://loja.example/pix"})");
    pix.WebHook.ConsultarWebHook(QStringLiteral("pix@loja.com.br"));
    EXPECT_EQ(pix.WebHook.WebHookUrl, QStringLiteral("https://loja.example/pix"));
    EXPECT_EQ(pix.WebHook.Cricao, QStringLiteral("c1"));
    const QString longa(78, u'k');
    EXPECT_EQ(erro([&] { pix.WebHook.ConsultarWebHook(longa); }),
              QStringLiteral("Chave pix: ") + longa + QStringLiteral(" inválida para configuração de WebHook."));
}

TEST(TPixSegredos, CredentialsNeverReachTheHttpLog)
{
    PspSimulado psp;
    TPix pix;
    configurar(pix, pspSicoob, psp.url());
    pix.SoftwareHouse.Basic = QStringLiteral("QmFzaWNTZWNyZXRv");
    pix.ForcarParametroDeveloperURL = true;
    QStringList linhas;
    pix.HTTP.setLogHook([&](const QString &l) { linhas << l; });
    pix.CriarCobranca();
    pix.ConsultarCobranca();
    const QString log = linhas.join(u'\n');
    ASSERT_FALSE(log.isEmpty());
    for (const char *segredo : {"id-do-cliente", "segredo-do-cliente", "chave-dev-123", "QmFzaWNTZWNyZXRv", "tok-1"})
        EXPECT_FALSE(log.contains(QLatin1String(segredo))) << segredo;
    EXPECT_TRUE(log.contains(kTxid123));
}
