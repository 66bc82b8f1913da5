// The e-mail dialog and the WhatsApp number prompt offscreen: their controls bound to the logic,
// F5 sending, the focus on a missing field, and the prompt's value without the mask's literals.
#include "ServicosFixture.h"

#include "core/FrmEmail.h"
#include "core/ui/EmailForm.h"
#include "platform/security/SecretStore.h"
#include "platform/ui/Edits.h"
#include "support/Screenshot.h"
#include "support/SmtpTestServer.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace core;
using namespace coreui;

namespace servicostest {
namespace {

// Adds nothing to the base fixture: no mail account is set up here, so a test that sends starts
// its own server and points the parameters at it.
class FormsTest : public ServicosTest {};

TEST_F(FormsTest, EmailForm_ShowsTheFilledTexts_F5Sends_FocusOnTheMissingField)
{
    testsupport::SmtpTestServer smtp;
    executa(QStringLiteral("update vendas_parametros set emailhost = '127.0.0.1', emailporta = :p, emailuser = 'loja@exemplo.com.br', "
                           "emailsenha = '', emailssl = 'N', emailtls = 'N'"),
            {{"p", QString::number(smtp.port())}});
    TFrmEmail logica(*dados);
    PreparaEnvioSped(*dados, logica);
    const QString arquivo = pasta.path() + QStringLiteral("/SPED_032026.txt");
    {
        // The inner block closes the file before its path is attached, so the send reads the
        // complete line.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|0000|019|0|01032026|31032026|LOJA EXEMPLO LTDA|\r\n");
    }
    logica.LstAnexo << arquivo;
    // The logic is filled first because the form takes its initial texts and attachment list from
    // it.
    EmailForm form(logica);
    form.resize(640, 420);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Enviar Email"));
    EXPECT_TRUE(form.EdtAssunto->text().startsWith(QStringLiteral("SPED GERADO EM ")));
    EXPECT_EQ(form.LstAnexo->count(), 1);
    // Typed into the widget, not the logic; the recipient the server reports below shows that the
    // edit reached the logic.
    form.edtEmail->setText(QStringLiteral("Contador@Escritorio.com"));
    testsupport::screenshot(&form, QStringLiteral("email-enviar-sped"));

    form.activateWindow();
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus starts on another field, so finding it on edtMensagem later proves that the failed
    // send moved it.
    form.edtEmail->setFocus();
    form.edtMensagem->setText(QString());
    dialogos.expectInformation(QStringLiteral("Informe a Mensagem!"));
    QTest::keyClick(form.edtEmail, Qt::Key_F5);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.edtMensagem);

    form.edtMensagem->setText(QStringLiteral("SEGUE EM ANEXO"));
    dialogos.expectInformation(QStringLiteral("E-mail Enviado com Sucesso!"));
    // F5 is pressed in a different field this time, as the key has to work wherever the focus is.
    // A successful send closes the form as accepted, while the failed one left it open.
    QTest::keyClick(form.edtMensagem, Qt::Key_F5);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(smtp.messages().first().rcptTo, QList<QByteArray>{"contador@escritorio.com"});
    EXPECT_TRUE(smtp.messages().first().data.contains("Content-Description: SPED"));
}

TEST_F(FormsTest, EnvioWhatsApp_ElevenDigitsWithoutTheMask_NoCancel)
{
    EnvioWhatsAppForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Envio WhatsApp"));
    form.edtNumero->setFocus();
    // Only digits are typed and the mask supplies its own literals, so numero() has to strip those
    // to return the same eleven digits.
    QTest::keyClicks(form.edtNumero, QStringLiteral("11987654321"));
    testsupport::screenshot(&form, QStringLiteral("envio-whatsapp"));
    EXPECT_EQ(form.numero(), QStringLiteral("11987654321"));
    // Escape normally rejects and closes a QDialog; here it must do nothing, leaving Return as the
    // way out tried next.
    QTest::keyClick(form.edtNumero, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "the prompt has no cancel";
    QTest::keyClick(form.edtNumero, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
} // namespace servicostest
