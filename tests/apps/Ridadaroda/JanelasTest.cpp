// The small windows of the shell offscreen: the splash's timed close and picture choice, and the
// release notes.
#include "support/principal/PrincipalFixture.h"

#include "core/Splash.h"
#include "core/ui/CorrecoesForm.h"

#include <QImage>
#include <QTextEdit>

using namespace backoffice;

using namespace core;
using namespace coreui;

namespace principaltest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Time comes from the fixture's clock, which is moved by hand, and each test calls Timer1Timer
// itself in place of a real tick, so nothing here waits for three real seconds.
class Splash : public PrincipalComRelogio {
protected:
    // Still open 2999 ms from now, closed at 3000.
    void fechaEmTresSegundos(TfrmSplash &s)
    {
        relogio->advance(2999);
        s.Timer1Timer();
        EXPECT_FALSE(s.fechar);
        relogio->advance(1);
        s.Timer1Timer();
        EXPECT_TRUE(s.fechar);
    }
};

TEST_F(Splash, ClosesThreeSecondsAfterShowing)
{
    TfrmSplash s(*dados);
    s.FormShow();
    fechaEmTresSegundos(s);
}

TEST_F(Splash, DoubleClickWithPersonalisationBlocked_NeitherStopsTheTimerNorAsks)
{
    config("BLOQUEAR_PERSONALIZACAO", "S");
    TfrmSplash s(*dados);
    s.FormShow();
    relogio->advance(2000);
    EXPECT_FALSE(s.Image1DblClick()); // a picture dialog would fail the test: none is expected
    // 2000 ms before the refused double click plus 1000 ms after it make exactly 3000. Had the
    // click restarted the count, only 1000 ms would have passed and fechar would still be false.
    relogio->advance(1000);
    s.Timer1Timer();
    EXPECT_TRUE(s.fechar);
}

TEST_F(Splash, CancelledChoice_KeepsThePictureAndRunsAFullIntervalAgain)
{
    config("TELA_ABERTURA", "/nao/existe.png");
    TfrmSplash s(*dados);
    s.FormShow();
    EXPECT_EQ(s.imagem, "") << "a missing file leaves the built-in picture";
    // Most of the first interval is used up on purpose: the helper then wants the splash open 2999
    // ms later, 5499 ms after the showing, which holds only if the cancelled choice restarted the
    // count.
    relogio->advance(2500);
    // The empty file name is the cancelled dialog.
    dialogos->expect(Kind::OpenFile, QString());
    EXPECT_TRUE(s.Image1DblClick());
    fechaEmTresSegundos(s);
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), "/nao/existe.png");
}

TEST_F(Splash, ChosenPicture_IsStoredAndShown)
{
    const QString arquivo = pasta.file("abertura.png");
    // The file has to exist, since a missing one leaves the built-in picture.
    QImage(8, 8, QImage::Format_RGB32).save(arquivo);
    TfrmSplash s(*dados);
    s.FormShow();
    dialogos->expect(Kind::OpenFile, arquivo);
    EXPECT_TRUE(s.Image1DblClick());
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), arquivo);
    EXPECT_EQ(s.imagem, arquivo);
}

TEST(Correcoes, ShowsThisReleasesNotesReadOnly)
{
    CorrecoesForm f;
    EXPECT_EQ(f.windowTitle(), "Lista de Correções");
    EXPECT_TRUE(f.MemoCorrecoes->isReadOnly());
    EXPECT_EQ(f.MemoCorrecoes->toPlainText(), "========================\n6.0 (Lançado em 01/01/2025)\n");
}

} // namespace
} // namespace principaltest
