// The bank-slip data module: the settings row into the slip component (layout, bank,
// beneficiary, folders), its refusals, and the mail of the slips to the payer or the company.
#include "support/dados/SigninFixture.h"

#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"

#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "support/Artifacts.h"
#include "support/Cadastros.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Prepares everything that the bank-slip module reads: the company row, the CBR_CONFIG settings
// with real folders, and mail parameters that point to a local SMTP server. Tests change one
// setting by SQL, configure the module again and look at the slip component, the stored remittance
// or the mails received.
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
        // The module works on the current company, so the dataset is reopened after the update and
        // placed on company 1.
        dados->idEmpresa = 1;
        core::reabre(dados->qryEmpresa);
        ASSERT_TRUE(dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1));
        // ConfigurarBoleta refuses folders that do not exist, so both are created before their
        // paths are stored.
        QDir().mkpath(pastas.file(QStringLiteral("remessa")));
        QDir().mkpath(pastas.file(QStringLiteral("retorno")));
        // The branch digit and the beneficiary code are stored with blanks around them on purpose:
        // the tests expect '0' and '4815162'.
        executa(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                               "CODCEDENTE, CONVENIO, MODALIDADE, CARTEIRA, CNAB, DIRENVIA, DIRRECEBE) values (1, "
                               "'cobBradesco', 237, 1172, ' 0 ', '0403005', '2', ' 4815162 ', '', '', '09', 'CNAB 400', :E, :R)"),
                {{"E", pastas.file(QStringLiteral("remessa"))}, {"R", pastas.file(QStringLiteral("retorno"))}});
        // The port is the one the test server got for this run. The user is written in mixed case,
        // because the sender is expected in lower case.
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSSL, EMAILTLS) "
                               "values (1, '127.0.0.1', :P, 'Loja@BoaVista.com.br', 'N', 'N') matching (EMPRESA)"),
                {{"P", QString::number(smtp.port())}});
        modulo = std::make_unique<finance::TdtmCBR>(*dados);
    }
    void TearDown() override
    {
        // The module was built on *dados, so it goes before the base class takes its data down.
        modulo.reset();
        SigninTest::TearDown();
    }
    // Commits at once, so a change made in the middle of a test is in place before the module
    // reads the settings again.
    void executa(const QString &sql, const QVariantMap &params = {})
    {
        dados->Conexao.execSQL(sql, params);
        dados->Conexao.commit();
    }
    // Runs the configuration and turns its outcome into text: empty when it succeeds, otherwise
    // the message, read as UTF-8 because of the accents. Most tests also use it as their set-up
    // step.
    QString erro()
    {
        try {
            modulo->ConfigurarBoleta();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // Adds one complete slip to the component's list, for the tests that send mail.
    // CriarTituloNaLista returns a reference into that list, so filling `t` fills the listed
    // title.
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
    // A member rather than a local of a test, because SetUp already needs its port for the mail
    // settings.
    testsupport::SmtpTestServer smtp;
    std::unique_ptr<finance::TdtmCBR> modulo;
};

TEST_F(DtmCBR, ConfigurarBoleta_LoadsTheBeneficiaryAndTheFolders)
{
    ASSERT_EQ(erro(), QString());
    const boleto::Cobranca &c = modulo->DAZuBoleto1;
    EXPECT_EQ(c.banco().TipoCobranca, boleto::TipoCobranca::cobBradesco);
    EXPECT_EQ(c.banco().TamanhoMaximoNossoNum, 10) << "the bank's rules give the length, not a limit of 7";
    EXPECT_EQ(c.LayoutRemessa, boleto::LayoutRemessa::c400);
    EXPECT_EQ(c.cedente().Nome, QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    // The company's number keeps its punctuation on the way to the slip.
    EXPECT_EQ(c.cedente().CNPJCPF, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(c.cedente().Agencia, QStringLiteral("1172"));
    EXPECT_EQ(c.cedente().AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(c.cedente().CodigoCedente, QStringLiteral("4815162"));
    EXPECT_EQ(c.cedente().Conta, QStringLiteral("0403005"));
    // Street and number are joined with a comma; the complement 'SALA 2' is not part of this
    // field.
    EXPECT_EQ(c.cedente().Logradouro, QStringLiteral("RUA DAS FLORES, 100"));
    EXPECT_EQ(c.cedente().Telefone, QStringLiteral("8632221111"));
    EXPECT_EQ(c.DirArqRemessa, pastas.file(QStringLiteral("remessa")));
    // The logo folder comes from the program's folder, while the remittance folder above comes
    // from the settings.
    EXPECT_EQ(c.DirLogo, base::pathJoin(base::programFolder(), QStringLiteral("Boleto"), QStringLiteral("Logos")));
    // Left open for the callers that fill titles.
    EXPECT_TRUE(modulo->qryCBR_CONFIG.active());
    EXPECT_EQ(core::campo(modulo->qryCBR_CONFIG, "CARTEIRA").asString(), QStringLiteral("09"));
}

TEST_F(DtmCBR, ConfigurarBoleta_OnlyCnab400SelectsThe400Layout)
{
    // The comparison is exact and case-sensitive: a blank value and even "cnab 400" in small
    // letters end up in the 240 layout.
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
    // This path is never created, so it serves as the missing folder in each case.
    const QString falta = pastas.file(QStringLiteral("nao-existe"));
    struct Caso {
        const char *nome;
        QString envia, recebe;
        QString mensagem;
    };
    // With both folders missing the message names the return folder, so that one is checked first.
    // A blank path is refused like a missing one, and nothing follows the line breaks.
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
    // Without a settings row the refusal is a different one, about the settings and not about a
    // folder.
    executa(QStringLiteral("delete from CBR_CONFIG"));
    EXPECT_EQ(erro(), QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
}

TEST_F(DtmCBR, EnviarEmal_BlankAddressGoesToTheCompanyInLowerCase)
{
    // The mail carries the slips as a PDF, so the component must be configured and hold a title
    // before sending.
    ASSERT_EQ(erro(), QString());
    umTitulo();
    modulo->EnviarEmal(QString(), QStringLiteral("JOSE DOS SANTOS"));
    const QList<testsupport::ReceivedMail> mails = smtp.messages();
    // ASSERT, because the checks below index the first mail.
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
    // Placed on the company again, since the reopened dataset does not promise the same row.
    dados->qryEmpresa.locate(QStringLiteral("CODIGO"), 1);
    ASSERT_EQ(erro(), QString());
    umTitulo();
    // The payer's address is given here, yet a company without one stops the sending before any
    // connection is made.
    modulo->EnviarEmal(QStringLiteral("jose@exemplo.com.br"), QStringLiteral("JOSE"));
    EXPECT_TRUE(smtp.messages().isEmpty());
    EXPECT_EQ(smtp.connectionsAccepted(), 0);
}

// Banco do Brasil with a 7-digit agreement: the wallet in front of a slip number past six digits
// gives a nosso número the bank's layout holds, whatever limit the settings once imposed.
TEST_F(DtmCBR, Wallet17AndASlipNumberPastSixDigitsComposeTheNossoNumeroOfBancoDoBrasil)
{
    // The branch keeps its leading zeros as '0001'. The seven-digit agreement decides the form of
    // the number composed below.
    executa(QStringLiteral("update CBR_CONFIG set TIPOCOBRANCA = 'cobBancoDoBrasil', CODBANCO = 1, AGENCIA = '0001', AGENCIAD = '9', "
                           "CONTA = '123456', CONTADIG = '7', CONVENIO = '1234567', CARTEIRA = '17', CNAB = 'CNAB 240'"));
    ASSERT_EQ(erro(), QString());
    EXPECT_EQ(modulo->DAZuBoleto1.cedente().Agencia, QStringLiteral("0001"));
    boleto::Titulo &t = modulo->DAZuBoleto1.CriarTituloNaLista();
    t.Carteira = QStringLiteral("17");
    // Wallet 17 followed by slip 100000 gives 17100000, eight digits.
    t.NossoNumero = QStringLiteral("17") + QString::number(100000);
    t.NumeroDocumento = QStringLiteral("100000");
    t.Vencimento = QDate(2027, 1, 17);
    t.DataDocumento = t.DataProcessamento = QDate(2026, 12, 18);
    t.ValorDocumento = base::Currency(250);
    t.Sacado.NomeSacado = QStringLiteral("JOSE DOS SANTOS");
    // The agreement 1234567 is followed by the number filled with zeros to ten digits, 0017100000,
    // which makes 17 digits in all.
    EXPECT_EQ(modulo->DAZuBoleto1.MontarCampoNossoNumero(t), QStringLiteral("12345670017100000"));
    const QString codigo = modulo->DAZuBoleto1.MontarCodigoBarras(t);
    ASSERT_EQ(codigo.size(), 44);
    // The bar code has 44 digits and the bank's free field is the last 25: six zeros, the 17-digit
    // number and the two digits of the wallet.
    EXPECT_EQ(codigo.mid(19), QStringLiteral("000000") + QStringLiteral("12345670017100000") + QStringLiteral("17"));
    const QString pdf = modulo->DAZuBoleto1.GerarPDF(pastas.file(QStringLiteral("bb.pdf")));
    testsupport::guardaArquivoArtefato(QStringLiteral("boleto/banco-do-brasil-carteira-17.pdf"), pdf);
    // The printed bar code is checked by reading it back: the PDF is turned into an image and a
    // bar-code reader decodes it. The machine running the test needs pdftoppm and zbarimg.
    QProcess render;
    // With -singlefile the output gets no page number, so the image is bb.png, the name the reader
    // is given below.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"),
                                              QStringLiteral("-png"), pdf, pastas.file(QStringLiteral("bb"))});
    // False when the program cannot be started as well as when it exceeds two minutes, so a
    // missing tool fails the test here.
    ASSERT_TRUE(render.waitForFinished(120000));
    QProcess leitor;
    leitor.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), pastas.file(QStringLiteral("bb.png"))});
    ASSERT_TRUE(leitor.waitForFinished(120000));
    // zbarimg writes the symbology before the digits; I2/5 is Interleaved 2 of 5.
    EXPECT_EQ(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed(), QStringLiteral("I2/5:") + codigo);
}

TEST_F(DtmCBR, NovaRemessa_TakesTheSettingsDefaultsAndItsKeyWhenStored)
{
    // The clock is fixed so that the remittance's DATA can be compared to the minute.
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(10, 15)));
    executa(QStringLiteral("delete from CBR_REMESSA"));
    // Company 2 already holds key 7. Company 1 has no remittance left, so a count kept per company
    // would not arrive at 8.
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (2, 7, 'OUTRA')"));
    executa(QStringLiteral("update CBR_CONFIG set AGENCIA = '0450', LOCALPAGTO = ' PAGAVEL EM QUALQUER BANCO ', "
                           "INSTRUCAO1 = '06 PROTESTAR', INSTRUCAO2 = '00', CONVENIO = ' 123 ', MODALIDADE = '01', CODBANCO = 237"));
    // Called without ConfigurarBoleta: NovaRemessa reads the settings itself and leaves the new
    // record in insert state, not yet stored.
    modulo->NovaRemessa();
    db::Query &r = modulo->tabCBR_REMESSA;
    EXPECT_EQ(r.state(), db::DatasetState::Insert);
    const auto texto = [&](const char *c) { return r.fieldByName(QString::fromLatin1(c)).asString(); };
    EXPECT_EQ(r.fieldByName(QStringLiteral("ID_EMPRESA")).asInteger(), 1);
    // A UUID takes 36 characters with its hyphens, and the surrounding braces bring it to 38.
    EXPECT_EQ(texto("ID_CBR_REMESSA_UUID").size(), 38);
    EXPECT_EQ(r.fieldByName(QStringLiteral("DATA")).asDateTime(), QDateTime(QDate(2026, 12, 18), QTime(10, 15)));
    EXPECT_EQ(r.fieldByName(QStringLiteral("IDBANCO")).asInteger(), 237);
    EXPECT_EQ(texto("AGENCIA"), QStringLiteral("0450"));
    EXPECT_EQ(texto("AGENCIA_DIGITO").trimmed(), QStringLiteral("0"));
    EXPECT_EQ(texto("CONTA"), QStringLiteral("0403005"));
    EXPECT_EQ(texto("CODIGO_CEDENTE"), QStringLiteral("4815162"));
    EXPECT_EQ(texto("CONVENIO"), QStringLiteral("123"));
    EXPECT_EQ(texto("LOCAL_DE_PAGAMENTO"), QStringLiteral("PAGAVEL EM QUALQUER BANCO"));
    EXPECT_EQ(texto("INSTRUCAO1"), QStringLiteral("06 PROTESTAR"));
    EXPECT_EQ(texto("CARTEIRA"), QStringLiteral("09"));
    EXPECT_EQ(texto("CANCELADA").trimmed(), QStringLiteral("N"));
    EXPECT_EQ(r.fieldByName(QStringLiteral("PERCENTUAL_JUROS")).asCurrency(), base::Currency());
    EXPECT_FALSE(modulo->qryCBR_CONFIG.active()) << "the settings read for the defaults are closed again";
    // Taken before the record is posted, so that the stored row can be found by it in a separate
    // query.
    const QString uuid = texto("ID_CBR_REMESSA_UUID");
    modulo->PostaRemessa();
    db::Query lida(dados->Conexao);
    lida.setSql(QStringLiteral("select ID_CBR_REMESSA, AGENCIA from CBR_REMESSA where ID_CBR_REMESSA_UUID = :U"));
    lida.paramByName(QStringLiteral("U")).setAsString(uuid);
    lida.open();
    ASSERT_FALSE(lida.isEmpty());
    EXPECT_EQ(lida.field(0).asInteger(), 8) << "the next key over every company's remittances";
    EXPECT_EQ(lida.field(1).asString(), QStringLiteral("0450"));
}

TEST_F(DtmCBR, NovaRemessa_WithoutSettingsIsRefused)
{
    executa(QStringLiteral("delete from CBR_CONFIG"));
    // Caught by hand because the text of the error is checked too; reaching the line after the
    // call counts as a failure.
    try {
        modulo->NovaRemessa();
        ADD_FAILURE() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!"));
    }
    // The refusal must come without leaving a half-filled record behind in insert state.
    EXPECT_NE(modulo->tabCBR_REMESSA.state(), db::DatasetState::Insert);
}

TEST_F(DtmCBR, RemittanceTitlesAreItsBankSlipsWithTheirCustomer)
{
    executa(QStringLiteral("delete from CBR_REMESSA"));
    // The receivables refer to the remittance by this UUID, while AbreRemessa is called with the
    // number 3.
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 3, '{R3}')"));
    executa(QStringLiteral("delete from CRECEBER"));
    executa(QStringLiteral("delete from PESSOA where CODIGO = 50"));
    testsupport::makePessoa(dados->Conexao, {.codigo = 50, .razao = QStringLiteral("ANA PAGADORA"), .cnpj = QStringLiteral("98765432100")});
    dados->Conexao.commit();
    // Code, type and resend mark of each receivable. 1 and 2 are bank slips with opposite marks,
    // and 3 is tied to the same remittance but is of another type.
    const char *linhas[][3] = {{"1", "B", "S"}, {"2", "B", "N"}, {"3", "T", "S"}};
    for (const auto &l : linhas)
        executa(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, TIPO, VALOR, ID_CBR_REMESSA_UUID, REMESSA_REENVIAR) "
                               "values (:C, 1, 50, :T, 10, '{R3}', :R)"),
                {{"C", QString::fromLatin1(l[0]).toInt()}, {"T", QString::fromLatin1(l[1])}, {"R", QString::fromLatin1(l[2])}});
    // A bank slip of another remittance, which must appear in neither dataset.
    executa(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, TIPO, VALOR, ID_CBR_REMESSA_UUID) values (4, 1, 50, 'B', 10, '{R9}')"));
    modulo->AbreRemessa(3);
    db::Query &t = modulo->qryREMESSA_TITULOS;
    ASSERT_EQ(t.recordCount(), 2) << "the bank slips of this remittance only";
    EXPECT_EQ(t.fieldByName(QStringLiteral("RAZAO")).asString(), QStringLiteral("ANA PAGADORA"));
    // The query shows the stored mark as a word: 'S' on receivable 1 gives Sim, and 'N' on
    // receivable 2 gives Não.
    EXPECT_EQ(t.fieldByName(QStringLiteral("REMESSA_REENVIO")).asString(), QStringLiteral("Sim"));
    t.next();
    EXPECT_EQ(t.fieldByName(QStringLiteral("REMESSA_REENVIO")).asString(), QStringLiteral("Não"));
    // This dataset does not filter by type, so receivable 3 is counted here: 1, 2 and 3 against
    // the two slips above.
    EXPECT_EQ(modulo->qryCBR_TITULOS_SEL.recordCount(), 3) << "every receivable tied to it, of any kind";
}

} // namespace
