// The backdrop behind modal windows: nested modals show it once and hide it with the outer one.
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/Form.h"

#include "support/Modal.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::quandoModal;

// Two windows are opened one inside the other's modal loop, and what the backdrop does is noted in
// local variables at each stage. They are checked only after both loops have ended.
TEST(Fundo, NestedModals_ShowTheBackdropOnceAndHideItOnlyWhenTheOuterCloses)
{
    ui::Tform_esmaecer_fundo::acompanhaDialogos();
    ui::Form externo, interno;
    bool visivelNoInterno = false, visivelAposInterno = false;
    int exibicoesNoInterno = 0;
    // The callback is set up before showModal(), because that call does not return until the
    // window closes.
    quandoModal<ui::Form>([&](ui::Form *w) {
        ASSERT_EQ(w, &externo);
        quandoModal<ui::Form>([&](ui::Form *w2) {
            if (w2 != &interno)
                return;
            visivelNoInterno = ui::Tform_esmaecer_fundo::instancia()->isVisible();
            exibicoesNoInterno = ui::Tform_esmaecer_fundo::instancia()->exibicoes();
            interno.accept();
            // The zero timer puts the check off until control is back in an event loop, after
            // accept() has returned. The backdrop must still be visible then, since externo is
            // open; only afterwards is externo closed.
            QTimer::singleShot(0, [&] {
                visivelAposInterno = ui::Tform_esmaecer_fundo::instancia()->isVisible();
                externo.accept();
            });
        });
        interno.showModal();
    });
    externo.showModal();

    ASSERT_NE(ui::Tform_esmaecer_fundo::instancia(), nullptr);
    EXPECT_TRUE(visivelNoInterno);
    EXPECT_EQ(exibicoesNoInterno, 1);
    EXPECT_TRUE(visivelAposInterno);
    EXPECT_FALSE(ui::Tform_esmaecer_fundo::instancia()->isVisible());
    // One showing in total means that closing interno did not hide the backdrop and show it again.
    EXPECT_EQ(ui::Tform_esmaecer_fundo::instancia()->exibicoes(), 1);
    EXPECT_DOUBLE_EQ(ui::Tform_esmaecer_fundo::instancia()->windowOpacity(), 210.0 / 255.0);
}

} // namespace
