// The timed message box on a fixed clock: the countdown on the button, closing by itself, a
// click that stops it, and the box's growth per text line; its window offscreen.
#include "terminal/FormExibeMensagem.h"
#include "terminal/ui/FormExibeMensagemForm.h"

#include "platform/base/Clock.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the timed message box, first its logic alone and then its window, on a clock that moves
// only when a test advances it. FormShow starts the count, TimerTimer works out the seconds left
// from the clock and answers whether the box should close, and Interrompe ends the count for good.
// Advancing the clock fires no timer, so each test calls the tick itself afterwards.
const QDateTime kAgora(QDate(2026, 12, 18), QTime(10, 0));

TEST(ExibeMensagem, Countdown_ShowsTheSecondsLeftAndClosesWhenNoneAre)
{
    base::ClockOverride relogio(kAgora);
    terminal::TFormExibeMensagem caixa;
    caixa.setMensagem(QStringLiteral("CARTÃO RECUSADO"));
    caixa.TempoEspera = 5000;
    caixa.FormShow();
    EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK (5)"));
    relogio.advance(1000);
    EXPECT_FALSE(caixa.TimerTimer());
    EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK (4)"));
    // Three seconds pass with a single tick and the caption goes from 4 to 1: the time left comes
    // from the clock, not from the number of ticks.
    relogio.advance(3000);
    EXPECT_FALSE(caixa.TimerTimer());
    EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK (1)"));
    relogio.advance(1000);
    // Exactly 5000 ms have passed, so nothing is left; true tells the caller to close.
    EXPECT_TRUE(caixa.TimerTimer());
    EXPECT_FALSE(caixa.contando());
}

TEST(ExibeMensagem, Interrupted_WaitsForOk)
{
    base::ClockOverride relogio(kAgora);
    terminal::TFormExibeMensagem caixa;
    caixa.TempoEspera = 5000;
    caixa.FormShow();
    relogio.advance(1000);
    caixa.Interrompe();
    EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK"));
    // Twice the waiting time goes by, yet an interrupted box neither closes nor counts again.
    relogio.advance(10000);
    EXPECT_FALSE(caixa.TimerTimer());
    EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK"));
}

TEST(ExibeMensagem, NoWaitingTime_NoCountdown)
{
    base::ClockOverride relogio(kAgora);
    // Zero and a negative time both mean no countdown, so the button shows a plain OK from the
    // start.
    for (int tempo : {0, -1}) {
        SCOPED_TRACE(tempo);
        terminal::TFormExibeMensagem caixa;
        caixa.TempoEspera = tempo;
        caixa.FormShow();
        EXPECT_FALSE(caixa.contando());
        EXPECT_EQ(caixa.captionBotao(), QStringLiteral("OK"));
    }
}

TEST(ExibeMensagem, EachCarriageReturnGrowsTheBoxByALine)
{
    terminal::TFormExibeMensagem caixa;
    caixa.setMensagem(QStringLiteral("TRANSAÇÃO APROVADA\r\nNSU 1001\r\nRETIRE O CARTÃO"));
    // Three lines hold two carriage returns, which gives two extra lines.
    EXPECT_EQ(caixa.linhasExtras(), 2);
    terminal::TFormExibeMensagem uma;
    uma.setMensagem(QStringLiteral("UMA LINHA"));
    terminalui::FormExibeMensagemForm grande(caixa), pequena(uma);
    // Only the order of the heights is compared, since the pixels depend on the font in use.
    EXPECT_GT(grande.height(), pequena.height());
}

TEST(ExibeMensagem, Window_TicksTheButtonAndAClickOnTheTextStopsIt)
{
    base::ClockOverride relogio(kAgora);
    terminal::TFormExibeMensagem caixa;
    caixa.setMensagem(QStringLiteral("Destaque a 1ª Via"));
    caixa.TempoEspera = 5000;
    terminalui::FormExibeMensagemForm janela(caixa);
    janela.show();
    // Showing the window is enough to start the count; the test does not call FormShow.
    EXPECT_EQ(janela.bOK->text(), QStringLiteral("OK (5)"));
    EXPECT_TRUE(janela.tEspera->isActive());
    EXPECT_EQ(janela.tEspera->interval(), 1000);
    relogio.advance(1000);
    // Called directly instead of waiting a real second. A stray tick of the real timer would do no
    // harm, as the fixed clock would give the same caption.
    janela.tick();
    EXPECT_EQ(janela.bOK->text(), QStringLiteral("OK (4)"));
    testsupport::screenshot(&janela, QStringLiteral("terminal-FormExibeMensagem"));
    QTest::mouseClick(janela.lMensagem, Qt::LeftButton);
    EXPECT_EQ(janela.bOK->text(), QStringLiteral("OK"));
    EXPECT_FALSE(janela.tEspera->isActive());
    // The click on the text stops the count but leaves the box open; it takes the button to accept
    // it.
    EXPECT_TRUE(janela.isVisible());
    janela.bOK->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
}

TEST(ExibeMensagem, Window_ClosesWithOkWhenTheTimeIsUp)
{
    base::ClockOverride relogio(kAgora);
    terminal::TFormExibeMensagem caixa;
    caixa.TempoEspera = 2000;
    terminalui::FormExibeMensagemForm janela(caixa);
    janela.show();
    relogio.advance(2000);
    janela.tick();
    EXPECT_FALSE(janela.isVisible());
    // Running out of time gives the same result as pressing OK, so the caller cannot tell them
    // apart.
    EXPECT_EQ(janela.result(), QDialog::Accepted);
}

} // namespace
