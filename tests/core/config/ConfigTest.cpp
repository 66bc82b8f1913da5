// The settings screen's rows and rules: opening creates what is missing, saving keeps untouched
// secrets, the library derivation, the certificate's expiry, CT-e defaults, SPED rules.
#include "support/config/ConfigFixture.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/CertificateStore.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using core::campo;

namespace configtest {

namespace {

// Runs a program to its end; its standard output, or a failure of the calling test.
QByteArray roda(const QString &programa, const QStringList &args)
{
    // The wait is limited to 120000 ms, two minutes. Both checks are EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value. After a failure the function still
    // returns whatever was printed and the caller goes on.
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << programa.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A self-signed A1 certificate made the way a shop would make a test one: a key and certificate
// with `openssl req -x509`, sealed with `openssl pkcs12 -export`. Returns the PFX path and puts
// the expiry date openssl itself reports into `validade` ("dd/MM/yyyy", local time).
QString certificadoOpenssl(const QString &pasta, const QString &senha, QString &validade)
{
    const QString chave = pasta + QStringLiteral("/chave.pem"), cert = pasta + QStringLiteral("/cert.pem"),
                  pfx = pasta + QStringLiteral("/certificado.pfx");
    // `-nodes` leaves the key file without a passphrase, so openssl has nothing to ask and the run
    // cannot stop at a prompt. With 400 days the expiry falls in a later calendar year than today.
    roda(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-keyout", chave, "-out", cert, "-days", "400",
                                     "-nodes", "-subj", "/C=BR/O=ICP-Brasil/CN=MERCADINHO BOA VISTA LTDA:12345678000195"});
    // `senha` seals only the PFX; the PEM key beside it stays unencrypted. The `pass:` form hands
    // the password over as an argument, again without a prompt.
    roda(QStringLiteral("openssl"), {"pkcs12", "-export", "-inkey", chave, "-in", cert, "-out", pfx, "-passout", "pass:" + senha});
    // The date is read back from the finished certificate instead of being computed as today plus
    // 400 days, so a run that crosses midnight still expects the right day.
    const QString fim = QString::fromLatin1(roda(QStringLiteral("openssl"), {"x509", "-in", cert, "-noout", "-enddate"})).trimmed();
    // "notAfter=Jan 22 05:31:00 2028 GMT"
    const QString texto = fim.section(u'=', 1).simplified();
    // Cutting at the last space drops "GMT" and leaves "Jan 22 05:31:00 2028". openssl pads
    // one-digit days with a second space, which simplified() has already folded, so the single
    // space in "MMM d" matches. The C locale is needed because the month names are English on
    // every machine.
    QDateTime utc = QLocale::c().toDateTime(texto.left(texto.lastIndexOf(u' ')), QStringLiteral("MMM d HH:mm:ss yyyy"));
    // setTimeZone keeps the clock reading and changes only the zone: 05:31 becomes 05:31 UTC and
    // is not shifted.
    utc.setTimeZone(QTimeZone::utc());
    EXPECT_TRUE(utc.isValid()) << fim.toStdString();
    // Going to local time can change the day: 01:30 UTC on 22 January is still 21 January at
    // UTC-3. The screen's answer is compared with this text, so both have to speak of the local
    // day.
    validade = utc.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return pfx;
}

} // namespace

// Empties the three tables first so that opening has to take the inserting path, then saves
// without typing anything. Whatever is stored afterwards therefore comes from the screen's own
// defaults.
TEST_F(ConfigTest, Opening_CompanyWithoutRows_CreatesParametersSpedAndConfigWithVersion500)
{
    executa(QStringLiteral("delete from CONFIG"));
    executa(QStringLiteral("delete from VENDAS_PARAMETROS"));
    executa(QStringLiteral("delete from SPED_CONFIG"));
    ASSERT_EQ(contaLinhas(QStringLiteral("select 1 from VENDAS_PARAMETROS where EMPRESA = 1")), 0);
    core::TfrmConfig &t = abre();
    // Insert before the save shows that opening has prepared new rows in memory; the counts after
    // cxGravarClick() show that they were stored.
    EXPECT_EQ(t.parametros().state(), db::DatasetState::Insert);
    EXPECT_EQ(t.config().state(), db::DatasetState::Insert);
    EXPECT_EQ(t.empresa(), QStringLiteral("MERCADINHO BOA VISTA"));
    t.cxGravarClick();

    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONFIG")), 1);
    // toInt() turns a null into 0, so 500 cannot come from a column left unfilled.
    EXPECT_EQ(valor(QStringLiteral("select VERSAO from CONFIG")).toInt(), 500);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from VENDAS_PARAMETROS where EMPRESA = 1")), 1);
    EXPECT_EQ(parametro(QStringLiteral("AMBIENTE")), QStringLiteral("1"));   // the new-row defaults
    EXPECT_EQ(parametro(QStringLiteral("TIPO_EMISSAO")), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("select FK_USUARIO from SPED_CONFIG where FK_EMPRESA = 1")).toInt(), 1);
    // The other company has nothing of it.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from VENDAS_PARAMETROS where EMPRESA = 2")), 0);
    // The folders were made next to the program.
    EXPECT_TRUE(QDir(base::pathJoin(base::programFolder(), QStringLiteral("CTe"))).exists());
}

// Runs the open and save cycle twice. The first pass makes sure the rows exist, and the second
// must find them and change them in place.
TEST_F(ConfigTest, Opening_ExistingRows_AreEditedNotDuplicated)
{
    abre().cxGravarClick();
    // Dropping the first screen makes the next abre() build its state from the database instead of
    // from what the old screen still held.
    tela.reset();
    core::TfrmConfig &t = abre();
    EXPECT_EQ(t.parametros().state(), db::DatasetState::Edit);
    EXPECT_EQ(t.config().state(), db::DatasetState::Edit);
    EXPECT_EQ(t.spedConfig().state(), db::DatasetState::Edit);
    t.cxGravarClick();
    // Neither count filters by company, so a duplicate row stored under another company would be
    // caught as well.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONFIG")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from SPED_CONFIG")), 1);
}

TEST_F(ConfigTest, CombinedLibrary_DerivesTheOtherThree_CustomKeepsThem)
{
    // The document component's table; "libCustom" leaves whatever was chosen.
    const struct {
        // `lib` is the value handed to cbSSLLibChange and the three texts are the columns expected
        // afterwards. Choice 1 must give CRYPTLIB 1, HTTPLIB 3 and XMLSIGN 4. Choice 5 is the
        // custom one, and its 2, 3, 1 are simply the values set at the start of the round.
        int lib;
        const char *cry, *http, *xml;
    } casos[] = {{0, "0", "0", "0"}, {1, "1", "3", "4"}, {2, "2", "1", "3"}, {3, "2", "4", "3"}, {4, "3", "2", "4"}, {5, "2", "3", "1"}};
    core::TfrmConfig &t = abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lib);
        // The columns go back to 2, 3, 1 in every round. Without this the custom choice would find
        // the 3, 2, 4 left by choice 4 and its expected values would be wrong.
        campo(t.parametros(), "CRYPTLIB").setAsString(QStringLiteral("2"));
        campo(t.parametros(), "HTTPLIB").setAsString(QStringLiteral("3"));
        campo(t.parametros(), "XMLSIGN").setAsString(QStringLiteral("1"));
        t.cbSSLLibChange(c.lib);
        // The choice itself is kept in TIPO_EMISSAO, for the custom choice too, although that one
        // derives nothing.
        EXPECT_EQ(campo(t.parametros(), "TIPO_EMISSAO").asInteger(), c.lib);
        EXPECT_EQ(campo(t.parametros(), "CRYPTLIB").asString(), QString::fromLatin1(c.cry));
        EXPECT_EQ(campo(t.parametros(), "HTTPLIB").asString(), QString::fromLatin1(c.http));
        EXPECT_EQ(campo(t.parametros(), "XMLSIGN").asString(), QString::fromLatin1(c.xml));
    }
}

TEST_F(ConfigTest, CombinedLibrary_OpenSslClearsSerial_WinCryptClearsPath_OthersKeepBoth)
{
    const struct {
        int lib;
        // The flags tell which column survives: choice 1 loses the serial number, choice 4 loses
        // the path, and 0, 2 and 5 keep both.
        bool serialFica, caminhoFica;
    } casos[] = {{1, false, true}, {4, true, false}, {0, true, true}, {2, true, true}, {5, true, true}};
    core::TfrmConfig &t = abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lib);
        // Both columns are filled again in each round because the round before may have cleared
        // one of them.
        campo(t.parametros(), "NUMEROSERIECERTFICADO").setAsString(QStringLiteral("1A2B3C"));
        campo(t.parametros(), "CAMINHO_CERTIFICADO").setAsString(QStringLiteral("/certificados/loja.pfx"));
        t.cbSSLLibChange(c.lib);
        // The result is checked only after the change and the exit have both run, in the order a
        // user causes them, so the test does not fix which of the two does the clearing.
        t.cbSSLLibExit();
        EXPECT_EQ(campo(t.parametros(), "NUMEROSERIECERTFICADO").isNull(), !c.serialFica);
        EXPECT_EQ(campo(t.parametros(), "CAMINHO_CERTIFICADO").isNull(), !c.caminhoFica);
    }
    t.cxGravarClick();
    // The last case is choice 5, which is why 5 is expected in the database. Reordering `casos`
    // changes this value.
    EXPECT_EQ(parametro(QStringLiteral("TIPO_EMISSAO")), QStringLiteral("5"));
}

// Saving leaves the parameters in Browse, where no field may be written. The library choice must
// then do nothing instead of deriving columns.
TEST_F(ConfigTest, CombinedLibrary_OnlyWhileEditing)
{
    core::TfrmConfig &t = abre();
    t.cxGravarClick();
    ASSERT_EQ(t.parametros().state(), db::DatasetState::Browse);
    // The value is remembered instead of written out as a constant, so the test does not depend on
    // which default CRYPTLIB has.
    const QString antes = campo(t.parametros(), "CRYPTLIB").asString();
    t.cbSSLLibChange(1);
    EXPECT_EQ(campo(t.parametros(), "CRYPTLIB").asString(), antes);
}

TEST_F(ConfigTest, CertificateExpiry_OpensslMadeFile_ShowsDateAndWrongPasswordGivesError)
{
    testsupport::TempDir pastaCert;
    QString validade;
    const QString pfx = certificadoOpenssl(pastaCert.path(), QStringLiteral("senha123"), validade);
    testsupport::guardaArquivoArtefato(QStringLiteral("certificado/teste-openssl.pfx"), pfx);

    core::TfrmConfig &t = abre();
    campo(t.parametros(), "CAMINHO_CERTIFICADO").setAsString(pfx);
    // Passwords go in through setSenha() with the column's name and the clear text, not through
    // the field, because the column holds the protected form.
    t.setSenha(QStringLiteral("SENHACERTIFICADO"), QStringLiteral("senha123"));
    // The expected dialog is queued before the click, since Button1Click() shows it while it runs.
    // The same date must appear in the dialog and as the return value.
    dialogos->expectInformation(validade);
    EXPECT_EQ(t.Button1Click(), validade);
    // Two empty texts would also compare equal in the check above, so the shape of the date is
    // tested on its own.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$")).match(validade).hasMatch());
    // The check posted the row: path and (protected) password are stored.
    EXPECT_EQ(parametro(QStringLiteral("CAMINHO_CERTIFICADO")), pfx);
    EXPECT_TRUE(security::isProtectedSecret(parametro(QStringLiteral("SENHACERTIFICADO"))));
    // The check posts the row and then puts it back into Edit, so the user can go on changing
    // fields and save later.
    EXPECT_EQ(t.parametros().state(), db::DatasetState::Edit);

    // With a wrong password the same button must show an error and return an empty text instead of
    // a date.
    t.setSenha(QStringLiteral("SENHACERTIFICADO"), QStringLiteral("errada"));
    dialogos->expectError();
    EXPECT_TRUE(t.Button1Click().isEmpty());
    // Nothing may be left in the queue: an expected dialog that never appeared would still be
    // pending here.
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(ConfigTest, CertificateExpiry_InstalledCertificateBySerialNumber)
{
    testsupport::TempDir pastaCert;
    QString validade;
    const QString pfx = certificadoOpenssl(pastaCert.path(), QStringLiteral("abc"), validade);
    QFile f(pfx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The PFX goes into the same folder the screen names through pastaCertificados(), and before
    // the screen is opened, so the screen can list it.
    const security::Certificate c = security::CertificateStore(core::TfrmConfig::pastaCertificados()).install(f.readAll(), QStringLiteral("abc"));

    core::TfrmConfig &t = abre();
    // The list must hold exactly this one serial number, so the store folder has to be empty when
    // the test starts. A certificate left there by another test would break it.
    ASSERT_EQ(t.certificadosInstalados(), QStringList{c.serialNumber()});
    t.cbSSLLibChange(4); // WinCrypt: the installed certificate
    t.cbSSLLibExit();
    // Picks the certificate by serial number. This test never fills CAMINHO_CERTIFICADO, so the
    // date shown afterwards has to come from the installed certificate and not from a file.
    t.sbtnGetCertClick(t.certificadosInstalados().first());
    t.setSenha(QStringLiteral("SENHACERTIFICADO"), QStringLiteral("abc"));
    dialogos->expectInformation(validade);
    EXPECT_EQ(t.Button1Click(), validade);
}

TEST_F(ConfigTest, EmailPassword_UntouchedIsKeptByteForByte)
{
    // An UPDATE changes nothing when there is no row, so the company's row is first created
    // through the screen itself.
    abre().cxGravarClick();
    tela.reset();
    const QString guardada = security::protectSecret(QStringLiteral("SMTP-SENHA"));
    // The protected text is bound as a parameter, so it reaches the column exactly as
    // protectSecret() made it, with no quoting in between.
    executa(QStringLiteral("update VENDAS_PARAMETROS set EMAILSENHA = :S where EMPRESA = 1"), {{QStringLiteral("S"), guardada}});

    core::TfrmConfig &t = abre();
    EXPECT_EQ(t.senha(QStringLiteral("EMAILSENHA")), QStringLiteral("SMTP-SENHA")); // the edit shows the clear text
    EXPECT_EQ(campo(t.parametros(), "EMAILSENHA").asString(), guardada);           // the row never holds it
    // Changing another column makes the save write a real update. Otherwise the password could
    // stay the same just because nothing was written.
    campo(t.parametros(), "EMAILHOST").setAsString(QStringLiteral("smtp.boavista.com.br"));
    t.cxGravarClick();

    // Read by the database's own tool, outside this program.
    QProcess isql;
    // A separate process has its own connection and sees only committed data, so this also proves
    // that the save was committed.
    isql.start(QStringLiteral("isql-fb"), {"-q", "-user", "SYSDBA", "-password", "masterkey", database().path()});
    ASSERT_TRUE(isql.waitForStarted());
    // In list mode isql prints each column on a line of its own, as a name followed by its value,
    // which keeps the long protected text easy to find.
    isql.write("set list on; select EMAILSENHA, EMAILHOST from VENDAS_PARAMETROS where EMPRESA = 1;\nquit;\n");
    // Closing the input marks the end of the script, so isql does not wait for more commands.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    const QString saida = QString::fromUtf8(isql.readAllStandardOutput());
    // The comparison is with the protected text and not with the clear password, so a secret that
    // was read and protected again into a different text would fail here.
    EXPECT_TRUE(saida.contains(guardada)) << saida.toStdString() << isql.readAllStandardError().toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("smtp.boavista.com.br"))) << saida.toStdString();
    EXPECT_EQ(parametro(QStringLiteral("EMAILSENHA")), guardada);
}

// Two writes happen to the same row: the expiry check posts it, and the save posts it again. The
// password typed once must be protected at the first write and left alone at the second.
TEST_F(ConfigTest, EmailPassword_ExpiryCheckThenSave_StoresOneProtection)
{
    testsupport::TempDir pastaCert;
    QString validade;
    const QString pfx = certificadoOpenssl(pastaCert.path(), QStringLiteral("x1"), validade);
    core::TfrmConfig &t = abre();
    t.setSenha(QStringLiteral("EMAILSENHA"), QStringLiteral("NOVA-SENHA"));
    campo(t.parametros(), "CAMINHO_CERTIFICADO").setAsString(pfx);
    t.setSenha(QStringLiteral("SENHACERTIFICADO"), QStringLiteral("x1"));
    dialogos->expectInformation(validade);
    t.Button1Click();
    // This is the protected text as the expiry check stored it. The later save must leave it
    // exactly so.
    const QString aposVerificar = parametro(QStringLiteral("EMAILSENHA"));
    // A further change gives the second save something to write, so the password really passes
    // through it again.
    campo(t.parametros(), "EMAILPORTA").setAsString(QStringLiteral("587"));
    t.cxGravarClick();
    EXPECT_EQ(parametro(QStringLiteral("EMAILSENHA")), aposVerificar);
    // A single readSecret() must bring back the typed text, which shows that the equal values
    // above are the right secret and not merely the same one.
    EXPECT_EQ(security::readSecret(parametro(QStringLiteral("EMAILSENHA"))), QStringLiteral("NOVA-SENHA"));
    EXPECT_EQ(parametro(QStringLiteral("EMAILPORTA")), QStringLiteral("587"));
}

TEST_F(ConfigTest, Secrets_TypedAreStoredProtected_OldClearValuesStillRead)
{
    abre().cxGravarClick();
    tela.reset();
    // An older program left these in clear text.
    executa(QStringLiteral("update VENDAS_PARAMETROS set TOKEN = 'CSC-ANTIGO', PROXY_SENHA = 'PX', EMAILSENHA = 'EM' where EMPRESA = 1"));
    core::TfrmConfig &t = abre();
    // senha() returns a clear value just as it stands in the column, so the screen works with
    // protected and unprotected rows alike.
    EXPECT_EQ(t.senha(QStringLiteral("TOKEN")), QStringLiteral("CSC-ANTIGO"));
    EXPECT_EQ(t.senha(QStringLiteral("PROXY_SENHA")), QStringLiteral("PX"));
    t.setSenha(QStringLiteral("SENHACERTIFICADO"), QStringLiteral("cert-senha"));
    t.setSenha(QStringLiteral("TOKEN"), QStringLiteral("CSC-NOVO-0123456789"));
    t.cxGravarClick();
    // PROXY_SENHA and EMAILSENHA were not typed here, yet they must end up protected. An untouched
    // secret is therefore kept unchanged only when it is already protected; a clear one is
    // converted by the save.
    for (const char *c : {"SENHACERTIFICADO", "TOKEN", "PROXY_SENHA", "EMAILSENHA"}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(security::isProtectedSecret(parametro(QString::fromLatin1(c)))); // clear values are converted once written
    }
    // The loop checks only the form of the stored values. Reading them back shows the content: the
    // typed ones are the new values, and PROXY_SENHA is still the old one after its conversion.
    EXPECT_EQ(security::readSecret(parametro(QStringLiteral("SENHACERTIFICADO"))), QStringLiteral("cert-senha"));
    EXPECT_EQ(security::readSecret(parametro(QStringLiteral("TOKEN"))), QStringLiteral("CSC-NOVO-0123456789"));
    EXPECT_EQ(security::readSecret(parametro(QStringLiteral("PROXY_SENHA"))), QStringLiteral("PX"));
}

TEST_F(ConfigTest, CteDefaults_FillOnlyEmptyColumns)
{
    abre().cxGravarClick();
    tela.reset();
    // Three kinds of column are mixed here: null, empty text (PATH_CCE_CTE) and already filled
    // (VERSAO_CTE, PATH_PDF_CTE). Null and empty text must both count as empty and receive the
    // default.
    executa(QStringLiteral("update VENDAS_PARAMETROS set CTE_SERIE = null, VERSAO_CTE = 2, PATH_PDF_CTE = '/loja/pdf', "
                           "PATH_ENVIADAS_CTE = null, PATH_CCE_CTE = '', PATH_EVENTO_CTE = null, PATH_INU_CTE = null, "
                           "PATH_SCHEMA_CTE = null where EMPRESA = 1"));
    // No field is touched between opening and saving, so the screen itself must do the filling.
    abre().cxGravarClick();
    const QString programa = base::programFolder();
    EXPECT_EQ(parametro(QStringLiteral("CTE_SERIE")), QStringLiteral("1"));
    EXPECT_EQ(parametro(QStringLiteral("VERSAO_CTE")), QStringLiteral("2")); // already set: kept
    EXPECT_EQ(parametro(QStringLiteral("PATH_PDF_CTE")), QStringLiteral("/loja/pdf"));
    EXPECT_EQ(parametro(QStringLiteral("PATH_ENVIADAS_CTE")), programa + QStringLiteral("/CTe/Enviadas"));
    EXPECT_EQ(parametro(QStringLiteral("PATH_CCE_CTE")), programa + QStringLiteral("/CTe/CCe"));
    EXPECT_EQ(parametro(QStringLiteral("PATH_EVENTO_CTE")), programa + QStringLiteral("/CTe/Eventos"));
    EXPECT_EQ(parametro(QStringLiteral("PATH_INU_CTE")), programa + QStringLiteral("/CTe/Inutilizacao"));
    // The schema default lies under Schemas/CTe, unlike the other defaults checked here, which lie
    // under CTe.
    EXPECT_EQ(parametro(QStringLiteral("PATH_SCHEMA_CTE")), programa + QStringLiteral("/Schemas/CTe"));
}

// This needs a test of its own, because the one above has to set VERSAO_CTE to 2 to show that a
// filled value is kept.
TEST_F(ConfigTest, CteDefaults_EmptyVersionBecomesOne)
{
    abre().cxGravarClick();
    tela.reset();
    executa(QStringLiteral("update VENDAS_PARAMETROS set VERSAO_CTE = null where EMPRESA = 1"));
    abre().cxGravarClick();
    EXPECT_EQ(parametro(QStringLiteral("VERSAO_CTE")), QStringLiteral("1"));
}

TEST_F(ConfigTest, TaxRegime_FillsPisCofinsColumns_PresumidoEmptiesAppropriation)
{
    const struct {
        // A null `apropriacao` means that the column must end as null. Regime R gives 1, 1, 1, 9
        // and regime P gives 2, null, 1, 2.
        const char *regime, *incidencia, *apropriacao, *tipo, *cumulativo;
    } casos[] = {{"R", "1", "1", "1", "9"}, {"P", "2", nullptr, "1", "2"}};
    core::TfrmConfig &t = abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.regime);
        // Neither regime expects 2 here, so the 1 of R and the null of P can only come from
        // cbRegimeTributarioExit().
        campo(t.spedConfig(), "IND_APRO_CRED").setAsString(QStringLiteral("2"));
        campo(t.spedConfig(), "COD_REGIME_TRIBUTARIO").setAsString(QString::fromLatin1(c.regime));
        t.cbRegimeTributarioExit();
        EXPECT_EQ(campo(t.spedConfig(), "COD_INC_TRIB").asString(), QString::fromLatin1(c.incidencia));
        // The null case needs isNull(), since a comparison of texts could not tell a null from an
        // empty string.
        if (c.apropriacao)
            EXPECT_EQ(campo(t.spedConfig(), "IND_APRO_CRED").asString(), QString::fromLatin1(c.apropriacao));
        else
            EXPECT_TRUE(campo(t.spedConfig(), "IND_APRO_CRED").isNull());
        EXPECT_EQ(campo(t.spedConfig(), "COD_TIPO_CONT").asString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(campo(t.spedConfig(), "IND_REG_CUM").asString(), QString::fromLatin1(c.cumulativo));
    }
    t.cxGravarClick();
    // P is the last case, so the saved row must hold a real null in this column.
    EXPECT_TRUE(valor(QStringLiteral("select IND_APRO_CRED from SPED_CONFIG where FK_EMPRESA = 1")).isNull());
}

TEST_F(ConfigTest, Register1601_FollowsCardSales)
{
    core::TfrmConfig &t = abre();
    EXPECT_FALSE(t.habilita1601()); // a new row has no card sales
    t.chkIndCartClick(true);
    EXPECT_TRUE(t.habilita1601());
    t.chkIndCartClick(false);
    EXPECT_FALSE(t.habilita1601());
    // The flag is switched on once more so that the saved row holds it. The reopened screen must
    // then allow register 1601 from the stored value, without any click.
    t.chkIndCartClick(true);
    t.cxGravarClick();
    tela.reset();
    EXPECT_TRUE(abre().habilita1601());
}

TEST_F(ConfigTest, CardAdministrators_ListStartsWithThePlaceholder)
{
    // Marks one person as a card administrator before the screen opens, so the list should hold
    // that person and the placeholder.
    executa(QStringLiteral("update PESSOA set ADM = 'S', RAZAO = 'CIELO SA', CNPJ = '01.027.058/0001-91' where CODIGO = 1"));
    core::TfrmConfig &t = abre();
    db::Query &a = t.administradoras();
    ASSERT_EQ(a.recordCount(), 2);
    a.first();
    // The placeholder carries code 0, which sets it apart from the person with code 1.
    EXPECT_EQ(campo(a, "CODIGO").asInteger(), 0);
    EXPECT_EQ(campo(a, "DESCRICAO").asString(), QStringLiteral(" <selecione a admin.>"));
    a.next();
    // The description joins RAZAO and CNPJ with " | ", and the CNPJ keeps the punctuation it was
    // stored with.
    EXPECT_EQ(campo(a, "DESCRICAO").asString(), QStringLiteral("CIELO SA | 01.027.058/0001-91"));
}

TEST_F(ConfigTest, SatActivationCode_ShorterThanEightRefused)
{
    const struct {
        // The boundary is tried from both sides: seven characters are refused and eight accepted.
        // "  1234567  " has eleven characters but only seven without its outer spaces and is
        // refused, so the spaces do not count. An empty code is refused as well.
        const char *codigo;
        bool aceito;
    } casos[] = {{"1234567", false}, {"  1234567  ", false}, {"", false}, {"12345678", true}, {"ATIVACAO-SAT-01", true}};
    core::TfrmConfig &t = abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        // The rule acts on the assignment: setAsString() itself throws, before there is any
        // question of saving.
        db::Field &f = campo(t.parametros(), "CODIGO_ATIVACAO");
        if (c.aceito) {
            EXPECT_NO_THROW(f.setAsString(QString::fromLatin1(c.codigo)));
        } else {
            try {
                f.setAsString(QString::fromLatin1(c.codigo));
                // Reached only when nothing was thrown. ADD_FAILURE records the failure without
                // throwing, so the catch below cannot swallow it.
                ADD_FAILURE() << "aceito";
            } catch (const base::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Tamanho do código de ativação não pode ter menos de oito caracteres!"));
            }
        }
    }
    t.cxGravarClick();
    // The last accepted code in the table is the one stored.
    EXPECT_EQ(parametro(QStringLiteral("CODIGO_ATIVACAO")), QStringLiteral("ATIVACAO-SAT-01"));
}

TEST_F(ConfigTest, Leave_NoKeepsTheInput_YesLeavesWithoutSaving)
{
    // Without a row, opening starts an insert. Leaving must discard that new row completely, not
    // just the typed host.
    executa(QStringLiteral("delete from VENDAS_PARAMETROS"));
    core::TfrmConfig &t = abre();
    campo(t.parametros(), "EMAILHOST").setAsString(QStringLiteral("smtp.naogravar.com"));
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    EXPECT_FALSE(t.cxSairClick());
    EXPECT_EQ(campo(t.parametros(), "EMAILHOST").asString(), QStringLiteral("smtp.naogravar.com"));
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da tela?"));
    EXPECT_TRUE(t.cxSairClick());
    // The commit would make permanent anything the screen had left pending in the connection. A
    // count of 0 after it shows that the input was really discarded, not just uncommitted.
    dados->Conexao.commit();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from VENDAS_PARAMETROS where EMPRESA = 1")), 0);
    EXPECT_EQ(dialogos->shown().last().caption, QStringLiteral("Confirmação"));
}

TEST_F(ConfigTest, FolderAndFileButtons_PutTheChoiceIntoTheirColumns)
{
    core::TfrmConfig &t = abre();
    dialogos->expect(Kind::Folder, QStringLiteral("/loja/mfe/entrada"));
    EXPECT_TRUE(t.escolhePasta(t.parametros(), QStringLiteral("MFE_INPUT")));
    // An empty answer stands for a cancelled dialog: escolhePasta() returns false and MFE_OUTPUT
    // stays empty, as checked after the save.
    dialogos->expect(Kind::Folder, QString());
    EXPECT_FALSE(t.escolhePasta(t.parametros(), QStringLiteral("MFE_OUTPUT")));
    dialogos->expect(Kind::Folder, QStringLiteral("/loja/mdfe/pdf"));
    EXPECT_TRUE(t.escolhePasta(t.parametros(), QStringLiteral("MDFE_PATH_PDF")));
    // The last argument is the file filter the button is expected to ask for; the second is the
    // path the dialog answers with.
    dialogos->expect(Kind::OpenFile, QStringLiteral("/loja/cert/a1.pfx"), QStringLiteral("Arquivos PFX (*.pfx)|*.pfx"));
    t.sbtnCaminhoCertClick();
    EXPECT_EQ(dialogos->shown().last().caption, QStringLiteral("Selecione o Certificado"));
    dialogos->expect(Kind::OpenFile, QStringLiteral("/loja/logo.bmp"), QStringLiteral("Arquivos BMP (*.bmp)|*.bmp"));
    t.sbtnLogoClick();
    EXPECT_EQ(dialogos->shown().last().caption, QStringLiteral("Selecione o Logo"));
    t.cxGravarClick();
    EXPECT_EQ(parametro(QStringLiteral("MFE_INPUT")), QStringLiteral("/loja/mfe/entrada"));
    EXPECT_TRUE(parametro(QStringLiteral("MFE_OUTPUT")).isEmpty());
    EXPECT_EQ(parametro(QStringLiteral("MDFE_PATH_PDF")), QStringLiteral("/loja/mdfe/pdf"));
    EXPECT_EQ(parametro(QStringLiteral("CAMINHO_CERTIFICADO")), QStringLiteral("/loja/cert/a1.pfx"));
    EXPECT_EQ(parametro(QStringLiteral("LOGOMARCA")), QStringLiteral("/loja/logo.bmp"));
}

// "Arquivo CA": the chosen file goes into its column and is read at once; the check names a file
// that holds no certificate or is missing, and counts the certificates of PEM and DER files.
TEST_F(ConfigTest, CaFile_ChosenIsReadAtOnceAndAFileThatDoesNotServeIsNamed)
{
    testsupport::TempDir p;
    const QString raiz = testsupport::TestCertificate::create(QStringLiteral("AC RAIZ TESTE")).writePem(p.path(), QStringLiteral("raiz"));
    const QString intermediaria =
        testsupport::TestCertificate::create(QStringLiteral("AC INTERMEDIARIA TESTE")).writePem(p.path(), QStringLiteral("inter"));
    const QString cadeia = p.file(QStringLiteral("icp-brasil.pem"));
    {
        // The chain is the two PEM files written one after the other. The inner block closes the
        // files, so the data is on disk before the screen reads it.
        QFile a(raiz), b(intermediaria), c(cadeia);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
        c.write(a.readAll() + b.readAll());
    }
    const QString der = p.file(QStringLiteral("raiz.cer"));
    // The same root certificate in binary form, so this file must count as one certificate where
    // the chain counts as two.
    roda(QStringLiteral("openssl"), {"x509", "-in", raiz, "-outform", "DER", "-out", der});
    const QString texto = p.file(QStringLiteral("leia-me.txt"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é um certificado\n");
    }

    core::TfrmConfig &t = abre();
    dialogos->expect(Kind::OpenFile, cadeia, QStringLiteral("Certificados (*.pem *.crt *.cer)"));
    // Two dialogs are queued for one click: the file choice and then the result of reading it.
    // That none is pending afterwards shows that the file is read without a further step.
    dialogos->expectInformation(QStringLiteral("Arquivo CA lido: 2 certificado(s)."));
    t.sbtnArquivoCAClick();
    EXPECT_EQ(dialogos->pending(), 0);

    const struct {
        QString arquivo;
        // `lido` decides which kind of dialog is expected: information with the count for a
        // readable file, an error naming the path for one that is not.
        bool lido;
        QString mensagem;
    } casos[] = {
        {der, true, QStringLiteral("Arquivo CA lido: 1 certificado(s).")},
        {texto, false, QStringLiteral("O arquivo CA não contém nenhum certificado (PEM ou DER): ") + texto},
        {p.file(QStringLiteral("sumiu.pem")), false, QStringLiteral("Arquivo CA não encontrado: ") + p.file(QStringLiteral("sumiu.pem"))},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.arquivo.toStdString());
        // Writing the column directly tests verificaArquivoCA() without the file dialog.
        campo(t.parametros(), "ARQUIVO_CA").setAsString(k.arquivo);
        if (k.lido)
            dialogos->expectInformation(k.mensagem);
        else
            dialogos->expectError(k.mensagem);
        EXPECT_EQ(t.verificaArquivoCA(), k.mensagem);
    }
    // The last case left the path of a missing file in the column, so the chain is put back before
    // saving.
    campo(t.parametros(), "ARQUIVO_CA").setAsString(cadeia);
    t.cxGravarClick();
    EXPECT_EQ(parametro(QStringLiteral("ARQUIVO_CA")), cadeia);
}

// A schema folder that holds no schema is named beside the folder, before the first send fails.
TEST_F(ConfigTest, SchemaFolderWithoutSchemas_IsNamedBesideTheFolder)
{
    testsupport::TempDir vazia, comSchemas;
    {
        // One minimal .xsd file is enough for the folder to count as holding schemas. The block
        // closes it before the check looks at the folder.
        QFile xsd(comSchemas.file(QStringLiteral("nfe_v4.00.xsd")));
        ASSERT_TRUE(xsd.open(QIODevice::WriteOnly));
        xsd.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    }
    core::TfrmConfig &t = abre();
    // Both schema columns follow the same rule. Each gets the empty folder first and then the
    // filled one, so the warning must also go away.
    for (const char *coluna : {"PATHSCHEMAS", "PATHSCHEMAS_NFE"}) {
        SCOPED_TRACE(coluna);
        campo(t.parametros(), coluna).setAsString(vazia.path());
        EXPECT_EQ(t.avisoSchemas(QString::fromLatin1(coluna)),
                  QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \n") + vazia.path());
        campo(t.parametros(), coluna).setAsString(comSchemas.path());
        // An empty text means that there is nothing to warn about.
        EXPECT_EQ(t.avisoSchemas(QString::fromLatin1(coluna)), QString());
    }
}

} // namespace configtest
