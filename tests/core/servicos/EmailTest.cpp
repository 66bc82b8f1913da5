// The e-mail dialog against a local SMTP server: the required texts, the recipient in lower case,
// the quote mail with its described attachments and its body, the fiscal documents' own sends
// with the layout chosen at show, a refused login that keeps the dialog open, and "Enviar Sped".
#include "ServicosFixture.h"

#include "core/FrmEmail.h"
#include "platform/base/Clock.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SmtpTestServer.h"

#include <QFile>

using namespace core;

namespace servicostest {
namespace {

// Each test talks to its own SMTP server object, and the e-mail columns of vendas_parametros point
// the dialog at that server's port. A test can therefore check both sides of a send: what the
// dialog says and keeps, and what the server received or never saw.
class EmailTest : public ServicosTest {
protected:
    // The order matters: the base SetUp creates the vendas_parametros row that contaSmtp updates,
    // and the server must exist before contaSmtp asks it for its port.
    void SetUp() override
    {
        ServicosTest::SetUp();
        testsupport::SmtpServerSettings conta;
        conta.user = "loja@exemplo.com.br";
        conta.password = "s3nha";
        smtp = std::make_unique<testsupport::SmtpTestServer>(conta);
        contaSmtp(QStringLiteral("s3nha"));
    }
    // The user is stored in mixed case while the server's account is all lower case, so a login
    // succeeds only if the case is settled on the way. The password goes through protectSecret,
    // the form in which the dialog expects to read it. A second call replaces the account, which
    // is how a test switches between a wrong and a right password.
    void contaSmtp(const QString &senha)
    {
        executa(QStringLiteral("update vendas_parametros set emailhost = '127.0.0.1', emailporta = :p, emailuser = 'Loja@Exemplo.com.br', "
                               "emailsenha = :s, emailssl = 'N', emailtls = 'N'"),
                {{"p", QString::number(smtp->port())}, {"s", security::protectSecret(senha)}});
    }
    // The file is closed when f goes out of scope, so its content is on disk by the time a caller
    // uses the path. WriteOnly truncates, so asking for the same name again in one test rewrites
    // the file.
    QString anexo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pasta.path() + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // The quote mail as the quote screen fills it.
    void orcamento(TFrmEmail &e)
    {
        e.vNome = QStringLiteral("LOJA EXEMPLO");
        e.vTipo = QStringLiteral("ORCAMENTO");
        e.vTituloAnexo = QStringLiteral("ORCAMENTO N. 12");
        e.AnexaArquivo = true;
        e.edtEmail = QStringLiteral("Cliente.Compras@Exemplo.COM");
        e.EdtAssunto = QStringLiteral("Orçamento 12");
        e.edtMensagem = QStringLiteral("Segue o orçamento solicitado.");
        e.LstAnexo = {anexo(QStringLiteral("orcamento12.pdf"), "%PDF-1.4 orcamento"), anexo(QStringLiteral("condicoes.txt"), "prazo 30 dias")};
        // Shown last, once type, texts and attachments are in place, as FormShow works from the
        // fields already filled.
        e.FormShow();
    }

    std::unique_ptr<testsupport::SmtpTestServer> smtp;
};

TEST_F(EmailTest, QuoteMail_RecipientLowerCase_BothAttachmentsDescribed_BodyNamesTheCompany)
{
    TFrmEmail email(*dados);
    orcamento(email);
    QStringList titulos;
    email.aoProgredir = [&](int, const QString &titulo, const QString &) { titulos << titulo; };
    // The expected message is registered before the click because it appears while btnEmailClick
    // is still running.
    dialogos.expectInformation(QStringLiteral("E-mail Enviado com Sucesso!"));
    ASSERT_TRUE(email.btnEmailClick());
    const auto mensagens = smtp->messages();
    ASSERT_EQ(mensagens.size(), 1);
    const testsupport::ReceivedMail &m = mensagens.first();
    EXPECT_EQ(m.rcptTo, QList<QByteArray>{"cliente.compras@exemplo.com"});
    EXPECT_EQ(m.mailFrom, QByteArray("loja@exemplo.com.br"));
    EXPECT_EQ(m.authUser, QByteArray("loja@exemplo.com.br"));
    // One title serves the whole list: vTituloAnexo is repeated as the description of each of the
    // two files, hence 2.
    EXPECT_EQ(m.data.count("Content-Description: ORCAMENTO N. 12"), 2);
    EXPECT_EQ(m.data.count("Content-Disposition: inline"), 2);
    EXPECT_TRUE(m.data.contains("orcamento12.pdf"));
    EXPECT_TRUE(m.data.contains("condicoes.txt"));
    // The plain part starts with the sender line and the company's name.
    const QByteArray texto = email.DAZuMail1().lastMessage();
    // The body may travel as base64 or as plain text. Only the first 20 base64 characters are
    // compared: they encode the first 15 bytes, "Enviado P/ LOJA", and do not depend on what
    // follows, whereas the end of the encoded name would change with the next bytes. The name is
    // the company's razao, with LTDA, not the shorter vNome.
    EXPECT_TRUE(texto.contains(QByteArray("Enviado P/ LOJA EXEMPLO LTDA").toBase64().left(20)) ||
                texto.contains("Enviado P/ LOJA EXEMPLO LTDA"));
    testsupport::guardaArtefato(QStringLiteral("core/email-orcamento.eml"), m.data);
    EXPECT_TRUE(titulos.contains(QStringLiteral("Enviar Email: Logando no servidor de e-mail.")));
    // The login title is temporary; the last progress call must put the plain window title back.
    EXPECT_EQ(titulos.last(), QStringLiteral("Enviar Email"));
}

TEST_F(EmailTest, RequiredTexts_InOrder_NothingSent)
{
    // The second case leaves both subject and message blank but expects only the subject's
    // warning, which proves that checking stops at the first missing text. The values made of
    // spaces show that blanks count as missing.
    const struct {
        const char *email, *assunto, *mensagem, *aviso;
        TFrmEmail::Campo foco;
    } casos[] = {
        {"  ", "a", "m", "Informe o Email!", TFrmEmail::Campo::Email},
        {"x@y.com", " ", "", "Informe o Assunto!", TFrmEmail::Campo::Assunto},
        {"x@y.com", "a", "  ", "Informe a Mensagem!", TFrmEmail::Campo::Mensagem},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.aviso);
        TFrmEmail email(*dados);
        // Starting from a complete quote means that only the texts overwritten below can stop the
        // send.
        orcamento(email);
        email.edtEmail = QString::fromLatin1(k.email);
        email.EdtAssunto = QString::fromLatin1(k.assunto);
        email.edtMensagem = QString::fromLatin1(k.mensagem);
        dialogos.expectInformation(QString::fromUtf8(k.aviso));
        EXPECT_FALSE(email.btnEmailClick());
        EXPECT_EQ(email.focoPendente(), k.foco);
    }
    // Counted after all three cases: the texts are checked before any connection is opened, not
    // just before the mail is handed over.
    EXPECT_EQ(smtp->connectionsAccepted(), 0);
}

TEST_F(EmailTest, NothingToSend_SaidSo_NoSuccessMessage)
{
    TFrmEmail email(*dados);
    orcamento(email);
    // The two files stay in LstAnexo, so it is this flag, not an empty list, that leaves nothing
    // to send.
    email.AnexaArquivo = false;
    dialogos.expectInformation(QStringLiteral("Não há nada para enviar"));
    EXPECT_FALSE(email.btnEmailClick());
    EXPECT_EQ(smtp->connectionsAccepted(), 0);
    EXPECT_FALSE(dialogos.texts().join(u'|').contains(QStringLiteral("Sucesso")));
}

TEST_F(EmailTest, RefusedLogin_ErrorShown_DialogKeepsItsTexts)
{
    // The server still expects the password given in SetUp, so changing only the stored one makes
    // it refuse the login.
    contaSmtp(QStringLiteral("errada"));
    TFrmEmail email(*dados);
    orcamento(email);
    bool habilitado = true;
    // Keeps the last state reported, since sending must be enabled again once the attempt has
    // failed.
    email.aoHabilitarEnvio = [&](bool h) { habilitado = h; };
    dialogos.expectError();
    EXPECT_FALSE(email.btnEmailClick());
    EXPECT_TRUE(habilitado);
    // Still in mixed case: lowering applies to the address that is sent, not to the field the user
    // sees.
    EXPECT_EQ(email.edtEmail, QStringLiteral("Cliente.Compras@Exemplo.COM"));
    EXPECT_EQ(email.LstAnexo.size(), 2);
    EXPECT_TRUE(smtp->messages().isEmpty());
    EXPECT_FALSE(dialogos.texts().join(u'|').contains(QStringLiteral("Sucesso")));
    // Corrected, the same dialog sends.
    contaSmtp(QStringLiteral("s3nha"));
    dialogos.expectInformation(QStringLiteral("E-mail Enviado com Sucesso!"));
    // The dialog object was built and shown while the wrong password was stored, so this passes
    // only if the click picks up the account as it is now.
    EXPECT_TRUE(email.btnEmailClick());
}

TEST_F(EmailTest, FiscalDocuments_SentThroughTheirContract_WithTheLayoutChosenAtShow)
{
    // Only NFE gets the NFe layout here; NFCE and CTE share NFCeA4.
    const struct {
        const char *tipo;
        LayoutDanfe layout;
    } casos[] = {{"NFE", LayoutDanfe::NFe}, {"NFCE", LayoutDanfe::NFCeA4}, {"CTE", LayoutDanfe::NFCeA4}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.tipo);
        TFrmEmail email(*dados);
        email.vTipo = QString::fromLatin1(k.tipo);
        // With this flag the click hands the send to NotaFiscal.EnviarEmail instead of building
        // the mail from LstAnexo.
        email.eNotaFiscal = true;
        email.edtEmail = QStringLiteral("Fiscal@Cliente.com");
        email.EdtAssunto = QStringLiteral("Documento");
        email.edtMensagem = QStringLiteral("Segue.");
        struct Chamada {
            QString para;
            bool pdf = false;
            LayoutDanfe layout{};
        };
        QList<Chamada> chamadas;
        // The document's own mail, as the NF-e component sends it: its XML through the channel.
        email.NotaFiscal.EnviarEmail = [&](net::Mail &canal, const net::MailAddress &de, const QString &para, const QString &assunto,
                                           const QStringList &msg, bool pdf, LayoutDanfe layout) {
            chamadas.append({para, pdf, layout});
            net::MailMessage m;
            m.from = de;
            m.to = {net::MailAddress(para)};
            m.subject = assunto;
            m.textBody = msg.join(u'\n');
            m.attachments = {net::MailAttachment::bytes(QStringLiteral("NFe35-nfe.xml"), "<nfeProc/>")};
            canal.send(m);
        };
        // Must come after vTipo is set, because the layout is picked here and kept for the later
        // click.
        email.FormShow();
        EXPECT_EQ(email.layoutDanfe(), k.layout);
        dialogos.expectInformation(QStringLiteral("E-mail Enviado com Sucesso!"));
        ASSERT_TRUE(email.btnEmailClick());
        ASSERT_EQ(chamadas.size(), 1);
        // The address is already in lower case when the callback gets it, so a document's
        // component need not do that itself.
        EXPECT_EQ(chamadas[0].para, QStringLiteral("fiscal@cliente.com"));
        EXPECT_TRUE(chamadas[0].pdf);
        EXPECT_EQ(chamadas[0].layout, k.layout);
    }
    // One server serves the whole loop, so three cases leave three mails, each sent by the
    // callback through the dialog's channel.
    EXPECT_EQ(smtp->messages().size(), 3);
}

TEST_F(EmailTest, DocumentSendFailing_NoSuccess)
{
    TFrmEmail email(*dados);
    email.vTipo = QStringLiteral("NFE");
    email.eNotaFiscal = true;
    email.edtEmail = QStringLiteral("a@b.com");
    email.EdtAssunto = QStringLiteral("s");
    email.edtMensagem = QStringLiteral("m");
    // The error is thrown inside the click, which must catch it, show its text and return false
    // rather than let it reach the caller.
    email.NotaFiscal.EnviarEmail = [](net::Mail &, const net::MailAddress &, const QString &, const QString &, const QStringList &, bool,
                                      LayoutDanfe) { throw base::Error(QStringLiteral("Componente DAZuMail não associado")); };
    email.FormShow();
    dialogos.expectError(QStringLiteral("Componente DAZuMail não associado"));
    EXPECT_FALSE(email.btnEmailClick());
}

TEST_F(EmailTest, Attachments_AddAndRemoveAfterAsking)
{
    TFrmEmail email(*dados);
    email.adicionaAnexo(anexo(QStringLiteral("a.txt"), "a"));
    // An empty path is ignored without a warning, unlike the path of a file that does not exist,
    // for which the warning is registered next. Of the three calls only a.txt is kept.
    email.adicionaAnexo(QString());
    dialogos.expectWarning(QStringLiteral("Não foi possível selecionar arquivo!"));
    email.adicionaAnexo(pasta.path() + QStringLiteral("/nao-existe.txt"));
    ASSERT_EQ(email.LstAnexo.size(), 1);
    // The first answer is no and must leave the list alone; the same click answered with yes then
    // removes the entry at index 0.
    dialogos.expectQuestion(false, QStringLiteral("Deseja Excluir Anexo?"));
    email.BtnExcluirClick(0);
    EXPECT_EQ(email.LstAnexo.size(), 1);
    dialogos.expectQuestion(true, QStringLiteral("Deseja Excluir Anexo?"));
    email.BtnExcluirClick(0);
    EXPECT_TRUE(email.LstAnexo.isEmpty());
}

TEST_F(EmailTest, EnviarSped_Prefill)
{
    // Month and year in the texts come from the clock, so it is fixed: 9 March 2026 gives
    // "032026".
    const base::ClockOverride relogio(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    TFrmEmail semContador(*dados);
    PreparaEnvioSped(*dados, semContador);
    EXPECT_EQ(semContador.edtEmail, QString());
    EXPECT_EQ(semContador.EdtAssunto, QStringLiteral("SPED GERADO EM 032026"));
    EXPECT_EQ(semContador.edtMensagem, QStringLiteral("SEGUE EM ANEXO SPED GERADO EM 032026"));
    EXPECT_EQ(semContador.vTipo, QStringLiteral("SPED"));
    EXPECT_EQ(semContador.vTituloAnexo, QStringLiteral("SPED"));
    EXPECT_EQ(semContador.vNome, QStringLiteral("LOJA EXEMPLO"));
    EXPECT_TRUE(semContador.AnexaArquivo);
    EXPECT_FALSE(semContador.eNotaFiscal);

    // This accountant belongs to company 2 and has the lower code, so taking simply the first row
    // would give the wrong address. Only fk_empresa = 1 may match.
    executa(QStringLiteral("insert into contador (codigo, nome, email, fk_empresa) values (1, 'OUTRO', 'outro@x.com', 2)"));
    executa(QStringLiteral("insert into contador (codigo, nome, email, fk_empresa) values (2, 'CONTADOR', 'Contabil@Escritorio.COM.BR', 1)"));
    TFrmEmail comContador(*dados);
    PreparaEnvioSped(*dados, comContador);
    EXPECT_EQ(comContador.edtEmail, QStringLiteral("contabil@escritorio.com.br"));
}

} // namespace
} // namespace servicostest
