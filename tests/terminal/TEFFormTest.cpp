// The TEF form's window: the message panels shown only while they have text, the log and receipt
// text from the logic, Esc asking to stop waiting, and the form disabled while the client blocks.
#include "support/dados/SigninFixture.h"

#include "terminal/TEF.h"
#include "terminal/ui/TEFForm.h"

#include "support/Screenshot.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks that the window mirrors the logic object behind it. The test calls the TEF client's event
// handlers on the logic directly, with no client running, and looks at the widgets right after
// each call. Input goes the other way: a key pressed in the window sets a flag that the logic
// hands over at its next wait.
class JanelaTEF : public signintest::SigninTest {};

TEST_F(JanelaTEF, PanelsFollowTheirTextsAndEscAsksToStop)
{
    terminal::TFrmTEF tef(*dados);
    terminalui::TEFForm janela(tef);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("TEF"));
    EXPECT_FALSE(janela.pMensagem->isVisible());

    tef.DAZuTEFD1ExibeMsg(devices::TefOperacaoMensagem::opmExibirMsgOperador, QStringLiteral("INSIRA OU PASSE O CARTÃO"));
    EXPECT_TRUE(janela.pMensagem->isVisible());
    EXPECT_TRUE(janela.pMensagemOperador->isVisible());
    // The outer panel shows as soon as one of its two texts is set, while the customer's part
    // stays hidden.
    EXPECT_FALSE(janela.pMensagemCliente->isVisible());
    EXPECT_EQ(janela.pMensagemOperador->text(), QStringLiteral("INSIRA OU PASSE O CARTÃO"));

    tef.DAZuTEFD1ComandaECFImprimeVia(devices::TefTipoRelatorio::trVinculado, 1, {QStringLiteral("COMPROVANTE")});
    tef.DAZuTEFD1BloqueiaMouseTeclado(true);
    EXPECT_FALSE(janela.isEnabled());
    EXPECT_TRUE(janela.mLog->toPlainText().contains(QStringLiteral("BloqueiaMouseTeclado = SIM")));
    EXPECT_EQ(janela.mImpressao->toPlainText(), QStringLiteral("COMPROVANTE"));
    testsupport::screenshot(&janela, QStringLiteral("terminal-FrmTEF"));
    tef.DAZuTEFD1BloqueiaMouseTeclado(false);
    EXPECT_TRUE(janela.isEnabled());

    // With the operator's text removed, neither part has any, so the outer panel hides too.
    tef.DAZuTEFD1ExibeMsg(devices::TefOperacaoMensagem::opmRemoverMsgOperador, QString());
    EXPECT_FALSE(janela.pMensagem->isVisible());

    QTest::keyClick(&janela, Qt::Key_Escape);
    EXPECT_TRUE(tef.FCanceladoPeloOperador);
    bool interromper = false;
    // Esc only leaves a request. The next wait passes it on through the by-reference argument and
    // clears the flag, so one key press stops one wait.
    tef.DAZuTEFD1AguardaResp(QStringLiteral("IntPos.001"), 30, interromper);
    EXPECT_TRUE(interromper);
    EXPECT_FALSE(tef.FCanceladoPeloOperador);
}

} // namespace
