// The bank-slip data module: the settings row into the slip component (layout, bank,
// beneficiary, folders), its refusals, and the mail of the slips to the payer or the company.
#include "support/dados/SigninFixture.h"

#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"

#include "platform/base/Paths.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class DtmCBR : public signintest::SigninTest {
protected:
    void SetUp() override
    {
        SigninTest::SetUp();
        empresa(1, QStringLiteral("MERCADINHO BOA VISTA"));
        executa(QStringLiteral("update EMPRESA set RAZAO = 'MERCADINHO BOA VISTA LTDA', CNPJ = '11.222.333/0001-81', "
                               "ENDERECO = 'RUA DAS FLORES', NUMERO = '100', COMPLEMENTO = 'SALA 2', BAIRRO = 'CENTRO', "
                               "CIDADE = 'TERESINA', UF = 'PI', CEP = '64000000', FONE = '8632221111', "
                               "EMAIL = 'CONTATO@BOAVISTA.COM.BR' where CODIGO = 1"));
        dados->idEmpresa = 1;
        core::reabre(dados->qryEmpresa);
        ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
        QDir().mkpath(pastas.file(QStringLiteral("remessa")));
        QDir().mkpath(pastas.file(QStringLiteral("retorno")));
        executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                               "CODCEDENTE, CONVENIO, MODALIDADE, CARTEIRA, CNAB, DIRENVIA, DIRRECEBE) values (1, "
                               "'cobBradesco', 237, 1172, ' 0 ', '0403005', '2', ' 4815162 ', '', '', '09', 'CNAB 400', :E, :R)"),
                {{"E", pastas.file(QStringLiteral("remessa"))}, {"R", pastas.file(QStringLiteral("retorno"))}});
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSSL, EMAILTLS) "
                               "values (1, '127.0.0.1', :P, 'Loja@BoaVista.com.br', 'N', 'N') matching (EMPRESA)"),
                {{"P", QString::number(smtp.port())}});
        modulo = std::make_unique<finance::TdtmCBR>(*dados);
    }
    void TearDown() override
    {
        modulo.reset();
        SigninTest::TearDown();
    }
    void executa(const QString &sql, const QVariantMap &params = {})
    {
        dados->Conexao.execSQL(sql, params);
        dados->Conexao.commit();
    }
    QString erro()
    {
        try {
            modulo->ConfigurarBoleta();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    void umTitulo()
    {
        boleto::Titulo &t = modulo->DAZuBoleto1.CriarTituloNaLista();
        t.NossoNumero = QStringLiteral("501");
        t.NumeroDocumento = QStringLiteral("501");
        t.Carteira = QStringLiteral("09");
        t.Vencimento = QDate(2027, 1, 17);
        t.DataDocumento = QDate(2026, 12, 18);
        t.DataProcessamento = QDate(2026, 12, 18);
        t.ValorDocumento = base::Currency(50);
        t.Sacado.NomeSacado = QStringLiteral("JOSE DOS SANTOS");
    }

    testsupport::TempDir pastas;
    testsupport::SmtpTestServer smtp;
    std::unique_ptr<finance::TdtmCBR> modulo;
};

TEST_F(DtmCBR, ConfigurarBoleta_LoadsTheBeneficiaryAndTheFolders)
{
    ASSERT_EQ(erro(), QString());
    const boleto::Cobranca &c = modulo->DAZuBoleto1;
    EXPECT_EQ(c.banco().TipoCobranca, boleto::TipoCobranca::cobBradesco);
    EXPECT_EQ(c.banco().TamanhoMaximoNossoNum, 7);
    EXPECT_EQ(c.LayoutRemessa, boleto::LayoutRemessa::c400);
    EXPECT_EQ(c.cedente().Nome, QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    EXPECT_EQ(c.cedente().CNPJCPF, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(c.cedente().Agencia, QStringLiteral("1172"));
    EXPECT_EQ(c.cedente().AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(c.cedente().CodigoCedente, QStringLiteral("4815162"));
    EXPECT_EQ(c.cedente().Conta, QStringLiteral("0403005"));
    EXPECT_EQ(c.cedente().Logradouro, QStringLiteral("RUA DAS FLORES, 100"));
    EXPECT_EQ(c.cedente().Telefone, QStringLiteral("8632221111"));
    EXPECT_EQ(c.DirArqRemessa, pastas.file(QStringLiteral("remessa")));
    EXPECT_EQ(c.DirLogo, base::pathJoin(base::programFolder(), QStringLiteral("Boleto"), QStringLiteral("Logos")));
    // Left open for the callers that fill titles.
    EXPECT_TRUE(modulo->qryCBR_CONFIG.active());
    EXPECT_EQ(core::campo(modulo->qryCBR_CONFIG, "CARTEIRA").asString(), QStringLiteral("09"));
}

TEST_F(DtmCBR, ConfigurarBoleta_OnlyCnab400SelectsThe400Layout)
{
    const std::pair<const char *, boleto::LayoutRemessa> casos[] = {
        {"CNAB 240", boleto::LayoutRemessa::c240}, {"", boleto::LayoutRemessa::c240}, {"cnab 400", boleto::LayoutRemessa::c240}};
    for (const auto &[cnab, layout] : casos) {
        SCOPED_TRACE(cnab);
        executa(QStringLiteral("update CBR_CONFIG set CNAB = :C"), {{"C", QString::fromLatin1(cnab)}});
        ASSERT_EQ(erro(), QString());
        EXPECT_EQ(modulo->DAZuBoleto1.LayoutRemessa, layout);
    }
}

TEST_F(DtmCBR, ConfigurarBoleta_RefusesMissingSettingsAndFolders)
{
    const QString remessa = pastas.file(QStringLiteral("remessa"));
    const QString retorno = pastas.file(QStringLiteral("retorno"));
    const QString falta = pastas.file(QStringLiteral("nao-existe"));
    struct Caso {
        const char *nome;
        QString envia, recebe;
        QString mensagem;
    };
    const Caso casos[] = {
        {"remessa ausente", falta, retorno, QStringLiteral("Diretório de Remessa não existe, favor verificar!\r\n\r\n") + falta},
        {"as duas ausentes", falta, falta, QStringLiteral("Diretório de Retorno não existe, favor verificar!\r\n\r\n") + falta},
        {"retorno em branco", remessa, QString(), QStringLiteral("Diretório de Retorno não existe, favor verificar!\r\n\r\n")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("update CBR_CONFIG set DIRENVIA = :E, DIRRECEBE = :R"), {{"E", c.envia}, {"R", c.recebe}});
        EXPECT_EQ(erro(), c.mensagem);
    }
    executa(QStringLiteral("delete from CBR_CONFIG"));
    EXPECT_EQ(erro(), QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
}

TEST_F(DtmCBR, EnviarEmal_BlankAddressGoesToTheCompanyInLowerCase)
{
    ASSERT_EQ(erro(), QString());
    umTitulo();
    modulo->EnviarEmal(QString(), QStringLiteral("JOSE DOS SANTOS"));
    const QList<testsupport::ReceivedMail> mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTo, (QList<QByteArray>{"contato@boavista.com.br"}));
    EXPECT_TRUE(mails[0].data.contains("Subject: Boleto -JOSE DOS SANTOS\r\n"));
    EXPECT_TRUE(mails[0].data.contains("Boleto.pdf"));
    EXPECT_EQ(mails[0].mailFrom, QByteArray("loja@boavista.com.br"));
    EXPECT_TRUE(mails[0].data.contains("JOSE DOS SANTOS"));
}

TEST_F(DtmCBR, EnviarEmal_CompanyWithoutAddressSendsNothing)
{
    executa(QStringLiteral("update EMPRESA set EMAIL = '' where CODIGO = 1"));
    core::reabre(dados->qryEmpresa);
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    ASSERT_EQ(erro(), QString());
    umTitulo();
    modulo->EnviarEmal(QStringLiteral("jose@exemplo.com.br"), QStringLiteral("JOSE"));
    EXPECT_TRUE(smtp.messages().isEmpty());
    EXPECT_EQ(smtp.connectionsAccepted(), 0);
}

} // namespace
