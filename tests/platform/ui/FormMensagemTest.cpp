// The notice window: its texts and size, and Esc as its only way out.
#include "platform/ui/FormMensagem.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Aviso, EscClosesTheNoticeAndEnterDoesNot)
{
    ui::TFormMensagem aviso("PRODUTO NÃO ENCONTRADO");
    aviso.show();
    EXPECT_EQ(aviso.windowTitle(), "Aviso Importante");
    // Compared as UTF-8 bytes, the encoding toStdString gives, so the accented letter must survive
    // the trip through the label.
    EXPECT_EQ(aviso.titulo->text().toStdString(), "PRODUTO NÃO ENCONTRADO");
    EXPECT_EQ(aviso.explicacao->text(), "O código do produto informado não está cadastrado no sistema.");
    EXPECT_EQ(aviso.dica->text(), "Pressione ESC para fechar esta mensagem.");
    EXPECT_EQ(aviso.size(), QSize(450, 220));
    // Enter and Space are what usually press a button, so a stray one must not dismiss the notice.
    // The streamed key code tells which one did.
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(&aviso, Qt::Key(tecla));
        EXPECT_TRUE(aviso.isVisible()) << tecla;
    }
    QTest::keyClick(&aviso, Qt::Key_Escape);
    EXPECT_FALSE(aviso.isVisible());
}

} // namespace
