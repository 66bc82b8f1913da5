// Issuing a slip through the slip data module against a local bank answering as Itaú's collection
// API does: the parameters, the slip's mapping, the registration accepted, rejected or failing,
// the answer file, the PDF with its bar code read back, and the register row.
#include "ServicosFixture.h"

#include "core/DmForte.h"
#include "platform/base/Clock.h"
#include "platform/boleto/Febraban.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SimuladorBancoItau.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace core;
using base::Currency;

namespace servicostest {
namespace {

const QString kId = QStringLiteral("cliente-itau-01");
// The characters & and = separate fields in form-encoded text, so a secret sent that way without
// escaping would reach the bank cut short.
const QString kSegredo = QStringLiteral("segredo&forte=1");

// Fixture for issuing slips. SetUp prepares the simulated bank, the parameters row, the settings
// file and a customer. A test then loads the parameters into `dm`, adds a slip with `inclui`, and
// registers it or prints it. The slip waits in the list of `dm` between these calls, so their
// order matters and a test that adds several has to empty the list itself.
class BoletoTest : public ServicosTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the steps below write through its database helpers.
        ServicosTest::SetUp();
        // The bank must exist before the settings file is written, since its token and slip
        // addresses go into that file.
        banco = std::make_unique<testsupport::SimuladorBancoItau>(kId, kSegredo);
        parametros(QStringLiteral("lPadrao"));
        // The file is closed when SetUp returns, so its content is on disk before a test loads the
        // parameters.
        QFile ini(TdmForte::arquivoConfiguracao());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Banco]\r\nTipoCobranca=cobItau\r\n[Cedente]\r\nNome=LOJA EXEMPLO LTDA\r\nAgencia=1234\r\n"
                                 "Conta=56789\r\n[WebService]\r\nAmbiente=tawsHomologacao\r\nUrlToken=%1\r\nUrlServico=%2\r\n")
                      .arg(banco->urlToken(), banco->urlBoletos())
                      .toUtf8());
        // Tax number and postal code are stored with punctuation, which lets the mapping test show
        // that the slip receives digits only.
        makePessoa(20, QStringLiteral("CLIENTE COMPRADOR LTDA"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("13010-50"));
    }
    // Replaces the whole row, so a test can call it again to change the layout or the secret. Both
    // credentials are stored in protected form, and loading has to undo that before they can be
    // used.
    void parametros(const QString &layout, const QString &segredo = kSegredo)
    {
        executa(QStringLiteral("delete from boleto_parametros"));
        executa(QStringLiteral("insert into boleto_parametros (codigo, fk_empresa, layout, ms_local_pagamento, especie_docto, aceite, "
                               "carteira, imp_verso_fatura, webservice_client_id, webservice_client_secret, webservice_indicador_pix) "
                               "values (1, 1, :l, 'PAGAVEL EM QUALQUER BANCO', 'DM', 'SIM', '109', 'S', :id, :s, 'N')"),
                {{"l", layout}, {"id", security::protectSecret(kId)}, {"s", security::protectSecret(segredo)}});
    }
    // Adds the standard slip of these tests: 150.75, due on 10 November 2026, number 000000321. A
    // customer that does not exist makes it return false. On success `codBarras` holds the bar
    // code of the new slip, which later checks compare with the bank and the PDF.
    bool inclui(int cliente, const QString &instr1 = {}, const QString &instr2 = {})
    {
        return dados->IncluiBoleto(dm, cliente, QDate(2026, 11, 10), QStringLiteral("000000321"), Currency::fromString(QStringLiteral("150.75")),
                                   Currency(), Currency(), Currency(), Currency(), QString(), QString(), QString(), QString(), instr1,
                                   instr2, QDate(2026, 10, 5), codBarras);
    }
    // Path of the file that keeps the bank's answer; whether it exists tells the tests if an
    // answer was written.
    QString retorno() const { return pasta.path() + QStringLiteral("/Boleto/RetornoRegistro.txt"); }

    std::unique_ptr<testsupport::SimuladorBancoItau> banco;
    TdmForte dm;
    QString codBarras;
    // Holds the clock at 20 October 2026 from construction on. The processing date of a slip and
    // the month folder of its PDF both follow from it.
    const base::ClockOverride relogio{QDateTime(QDate(2026, 10, 20), QTime(14, 30, 0))};
};

TEST_F(BoletoTest, CarregarParametros_SettingsFileAndCompany)
{
    // One call gathers the settings file, the parameters row and the company's own data, and the
    // checks take values from each of them.
    dados->CarregarParametrosBoleto(dm);
    EXPECT_EQ(dm.DAZuBoleto.banco().TipoCobranca, boleto::TipoCobranca::cobItau);
    EXPECT_EQ(dm.DAZuBoleto.cedente().Agencia, QStringLiteral("1234"));
    EXPECT_EQ(dm.DAZuBoleto.cedente().FantasiaCedente, QStringLiteral("LOJA EXEMPLO"));
    // The settings file says LOJA EXEMPLO LTDA, so the shorter name shows that the company's data
    // wins over the file here.
    EXPECT_EQ(dm.DAZuBoleto.cedente().Nome, QStringLiteral("LOJA EXEMPLO"));
    EXPECT_EQ(dm.DAZuBoleto.cedente().CNPJCPF, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(dm.CedenteWS.ClientSecret, kSegredo); // read back from its protected form
    EXPECT_EQ(dm.SoftwareHouse, QStringLiteral("Tarvoni"));
    EXPECT_EQ(dm.PathGravarRegistro, pasta.path() + QStringLiteral("/Boleto/Logs"));
}

TEST_F(BoletoTest, IncluiBoleto_Mapping)
{
    dados->CarregarParametrosBoleto(dm);
    // Instructions are trimmed, filled with zeros on the right and cut to two characters: 7
    // becomes 70, a 5 between blanks becomes 50, 123 becomes 12 and a blank one becomes 00. The
    // filling is on the right, so a single digit does not turn into 07.
    const struct {
        const char *i1, *i2, *esperado1, *esperado2;
    } casos[] = {{"", "7", "00", "70"}, {" 5 ", "123", "50", "12"}, {"09", "  ", "09", "00"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.i1);
        // Without emptying the list, the slip of the previous case would stay in front and the
        // size check would fail.
        dados->ZerarListaBoleto(dm);
        ASSERT_TRUE(inclui(20, QString::fromLatin1(k.i1), QString::fromLatin1(k.i2)));
        ASSERT_EQ(dm.DAZuBoleto.ListadeBoletos().size(), 1u);
        const boleto::Titulo &t = dm.DAZuBoleto.ListadeBoletos().front();
        EXPECT_EQ(t.Instrucao1, QString::fromLatin1(k.esperado1));
        EXPECT_EQ(t.Instrucao2, QString::fromLatin1(k.esperado2));
        EXPECT_EQ(t.Sacado.CNPJCPF, QStringLiteral("12345678000195"));
        // The stored code 13010-50 has seven digits, and the slip carries just those, without
        // filling up to eight.
        EXPECT_EQ(t.Sacado.CEP, QStringLiteral("1301050"));
        EXPECT_EQ(t.Sacado.Cidade, QStringLiteral("CAMPINAS"));
        EXPECT_EQ(t.Aceite, boleto::Aceite::atSim);
        EXPECT_EQ(t.Carteira, QStringLiteral("109"));
        EXPECT_EQ(t.DataProcessamento, QDate(2026, 10, 20));
        // The bank number is in the slip before its bar code is built.
        EXPECT_EQ(t.NossoNumero, QStringLiteral("000000321"));
        // The bar code handed back by the call must equal one rebuilt from the slip in the list,
        // so the two cannot drift apart.
        EXPECT_EQ(codBarras, dm.DAZuBoleto.MontarCodigoBarras(t));
        EXPECT_EQ(codBarras.size(), 44);
    }
}

TEST_F(BoletoTest, IncluiBoleto_LayoutByNameInAnyCase)
{
    // The name is matched without regard to case. An unknown or empty one gives 255 and does not
    // stop the slip from being added.
    const struct {
        const char *layout;
        int numero;
        bool detalhe;
    } casos[] = {{"LFATURADETAL", 6, true}, {"lfaturadetal", 6, true}, {"lCarne", 1, false}, {"lNaoExiste", 255, false}, {"", 255, false}};
    dados->CarregarParametrosBoleto(dm);
    for (const auto &k : casos) {
        SCOPED_TRACE(k.layout);
        // The row changes after the parameters were loaded, and they are not loaded again. The new
        // layout therefore has to be picked up on the way through the two calls below.
        parametros(QString::fromLatin1(k.layout));
        dados->ZerarListaBoleto(dm);
        ASSERT_TRUE(inclui(20));
        EXPECT_EQ(dm.LayoutNumero, k.numero);
        const QStringList &d = dm.DAZuBoleto.ListadeBoletos().front().Detalhamento;
        EXPECT_EQ(!d.isEmpty(), k.detalhe);
        if (k.detalhe) {
            // An assertion that stops the test, because the checks below index the first and the
            // ninth line.
            ASSERT_EQ(d.size(), 9);
            // The amount 37,69 equals a quarter of the slip's 150.75, which is 37.6875, rounded to
            // cents.
            EXPECT_EQ(d[0], QStringLiteral("Descrição Produto/Serviço 0 ") + QString(52, u'.') + QStringLiteral(" Valor:   R$ 37,69") +
                                QString(10, u' '));
            EXPECT_EQ(d[8], QStringLiteral("Desconto ........................................................................... Valor: R$ 0,00"));
        }
    }
}

TEST_F(BoletoTest, SoNumero_DigitsInOrder)
{
    EXPECT_EQ(TDados::SoNumero(QStringLiteral("13010-050")), QStringLiteral("13010050"));
    EXPECT_EQ(TDados::SoNumero(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    // Text without digits gives an empty result; comparing with QString() accepts an empty string
    // as well as a null one.
    EXPECT_EQ(TDados::SoNumero(QStringLiteral("abc")), QString());
}

TEST_F(BoletoTest, IncluiBoleto_UnknownCustomer_FalseAndNoSlip)
{
    dados->CarregarParametrosBoleto(dm);
    // The dialog opens inside the call, so the expected message must be scripted beforehand.
    dialogos.expectError(QStringLiteral("Falha ao incluir Boleto."));
    EXPECT_FALSE(inclui(999));
    // A failed call must leave nothing in the list, or a later registration would send an
    // incomplete slip.
    EXPECT_TRUE(dm.DAZuBoleto.ListadeBoletos().empty());
}

TEST_F(BoletoTest, RegistraBoleto_Accepted_AnswerFileAsTheGoldenOne)
{
    dados->CarregarParametrosBoleto(dm);
    ASSERT_TRUE(inclui(20));
    ASSERT_TRUE(dados->RegistraBoleto(dm));
    const QJsonObject enviado = banco->ultimoBoleto();
    // The settings hold agency 1234 and account 56789. The id joins the agency, the account filled
    // to seven digits as 0056789, and a check digit. Modulo 10 over 123456789, with weights 2 and
    // 1 from the right, sums to 43, and 7 more reach 50, hence the final 7.
    EXPECT_EQ(enviado.value(QStringLiteral("beneficiario")).toObject().value(QStringLiteral("id_beneficiario")).toString(),
              QStringLiteral("123400567897"));
    // The bank computes the same bar code as the slip.
    EXPECT_EQ(testsupport::SimuladorBancoItau::codigoBarras(enviado), codBarras);
    QFile f(retorno());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    // The produced file is kept before anything is compared, so it is at hand when a comparison
    // below fails.
    testsupport::guardaArtefato(QStringLiteral("core/RetornoRegistro.txt"), texto);
    QFile golden(QStringLiteral(SERVICOS_GOLDEN_DIR "/RetornoRegistro.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray esperado = golden.readAll();
    // The golden file holds placeholders for the bar code and its typed line, which are filled
    // with the values of this run.
    esperado.replace("@CODIGO_BARRAS@", codBarras.toLatin1());
    esperado.replace("@LINHA@", boleto::linhaDigitavel(codBarras).toLatin1());
    // The JSON line carries the bank's answer as it came; compare the rest.
    QList<QByteArray> a = texto.split('\n'), b = esperado.split('\n');
    // The line counts must match first, as the loop uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (b[i].startsWith("JSON="))
            EXPECT_TRUE(a[i].startsWith("JSON={\"data\""));
        else
            EXPECT_EQ(a[i], b[i]) << "linha " << i + 1;
    }
}

TEST_F(BoletoTest, RegistraBoleto_RejectedOrHttpError_FalseWithTheBanksMessage)
{
    const struct {
        testsupport::SimuladorBancoItau::Resposta resposta;
        const char *mensagem;
    } casos[] = {{testsupport::SimuladorBancoItau::Resposta::Rejeita, "data de vencimento menor que a data de emissao"},
                 {testsupport::SimuladorBancoItau::Resposta::ErroHttp, "Servico indisponivel"}};
    dados->CarregarParametrosBoleto(dm);
    // The slip is added once and sent in both cases. RegistraBoleto returns true for an empty
    // list, so the second false also shows that a failed registration leaves the slip in place.
    ASSERT_TRUE(inclui(20));
    for (const auto &k : casos) {
        SCOPED_TRACE(k.mensagem);
        // The answer is switched between calls, so one slip meets first a rejection of its content
        // and then a failure at the HTTP level.
        banco->setResposta(k.resposta);
        dialogos.expectError(QString::fromLatin1(k.mensagem));
        EXPECT_FALSE(dados->RegistraBoleto(dm));
        QFile f(retorno());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)); // the bank's answer is kept all the same
        EXPECT_TRUE(f.readAll().contains(k.mensagem));
    }
}

TEST_F(BoletoTest, RegistraBoleto_RefusedCredentials_False_NoAnswerFile)
{
    // Only the stored secret changes, while the simulated bank still expects the original one, so
    // the credentials are refused.
    parametros(QStringLiteral("lPadrao"), QStringLiteral("outro"));
    dados->CarregarParametrosBoleto(dm);
    ASSERT_TRUE(inclui(20));
    dialogos.expectError(QStringLiteral("Falha ao registrar Boleto."));
    EXPECT_FALSE(dados->RegistraBoleto(dm));
    // Unlike a rejected slip, refused credentials leave no answer of the bank to keep, so the file
    // must not appear.
    EXPECT_FALSE(QFile::exists(retorno()));
}

TEST_F(BoletoTest, RegistraBoleto_EmptyList_LeavesAnEarlierAnswerFile)
{
    QDir().mkpath(pasta.path() + QStringLiteral("/Boleto"));
    QFile antigo(retorno());
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("anterior");
    // Closed before the module runs, so the old content is on disk and the same object can be
    // opened again for reading.
    antigo.close();
    dados->CarregarParametrosBoleto(dm);
    // With nothing to register the call succeeds, and it must not empty or replace the answer of
    // an earlier registration.
    EXPECT_TRUE(dados->RegistraBoleto(dm));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("anterior"));
}

// Runs an external program and returns what it printed. A program that cannot start, or that takes
// longer than two minutes, gives an empty text. The exit code is not looked at, so callers must
// judge by the output.
QString roda(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(120000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(BoletoTest, GerarBoleto_PdfInTheMonthFolder_BarcodeReadBackIsTheSlips_RegisterRow)
{
    dados->CarregarParametrosBoleto(dm);
    ASSERT_TRUE(inclui(20));
    QString caminho, erro;
    // Path and error text come back through the arguments. The file name joins the bank number,
    // the due date as 10112026 and the customer's digits, while the folder follows the current
    // month.
    dados->GerarBoleto(dm, caminho, erro, false);
    ASSERT_TRUE(erro.trimmed().isEmpty()) << erro.toStdString();
    // Run in October for a slip due in November: the October folder.
    EXPECT_EQ(caminho, pasta.path() + QStringLiteral("/Boleto/102026/Boleto_000000321_10112026_12345678000195.pdf"));
    ASSERT_TRUE(QFile::exists(caminho));
    testsupport::guardaArquivoArtefato(QStringLiteral("core/boleto.pdf"), caminho);
    // The name has no extension because pdftoppm adds .png itself; the reader below is given the
    // completed name.
    const QString png = pasta.path() + QStringLiteral("/pagina");
    roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                         caminho, png});
    const QString lido = roda(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
    // The decoder puts the symbology, I2/5, before the digits, so this checks both the kind of bar
    // code and its content. If either tool is missing, the text read is empty and the check fails
    // here.
    EXPECT_TRUE(lido.contains(QStringLiteral("I2/5:") + codBarras)) << lido.toStdString();

    // The register row is filled from the slip still in the list of `dm`, so it has to be written
    // before that list is emptied.
    dados->GravarNoGerenciadorBoleto(dm, QStringLiteral("NFeFatura"), caminho, 0, 77, codBarras);
    // Reading through a second connection shows that the row was committed and not merely written.
    auto outro = outroTerminal();
    const auto rows = testsupport::linhas(outro->Conexao,
                                          QStringLiteral("select codigo, linha_digitavel, nosso_numero, path_pdf_boleto, fk_nfe_fatura, "
                                                         "sacado_cnpjcpf, sacado_cep, valor_documento, instrucao1, status from boleto_gerenciador"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GT(rows[0][0].toInt(), 0);
    EXPECT_EQ(rows[0][1].toString(), dm.DAZuBoleto.MontarLinhaDigitavel(dm.DAZuBoleto.ListadeBoletos().front()));
    // Guards against the bar code being stored in the column meant for the typed line; both are
    // long digit strings and easy to swap.
    EXPECT_NE(rows[0][1].toString(), codBarras);
    EXPECT_EQ(rows[0][3].toString(), caminho);
    EXPECT_EQ(rows[0][4].toInt(), 77);
    EXPECT_EQ(rows[0][5].toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("1301050"));
    EXPECT_EQ(rows[0][8].toString(), QStringLiteral("00"));
    EXPECT_TRUE(rows[0][9].isNull());
    // A second slip gets its own key.
    dados->GravarNoGerenciadorBoleto(dm, QStringLiteral("NFeFatura"), caminho, 0, 78, codBarras);
    EXPECT_EQ(le(QStringLiteral("select count(distinct codigo) from boleto_gerenciador")).toInt(), 2);
}

TEST_F(BoletoTest, GerarBoleto_EmptyList_ErrorInItsArgument)
{
    // The path starts with a known text so that the last check can show it was left untouched. The
    // failure is reported through `erro`, and no dialog is scripted.
    QString caminho = QStringLiteral("antes"), erro;
    dados->GerarBoleto(dm, caminho, erro, false);
    // Only the fixed beginning is compared; the detail that follows the last line break is left
    // open.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha ao Gerar Boleto.\r\nFalha: \r\n")));
    EXPECT_EQ(caminho, QStringLiteral("antes"));
}

} // namespace
} // namespace servicostest
