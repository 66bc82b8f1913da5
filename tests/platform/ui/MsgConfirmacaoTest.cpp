// The question box: only "Confirmar" answers yes; keys and a close request answer no.
#include "platform/ui/MsgConfirmacao.h"

#include "support/Modal.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs `acao` on the question box once it is showing.
void quandoAbrir(const std::function<void(ui::Tform_msg_confirmacao &)> &acao)
{
    testsupport::quandoModal<ui::Tform_msg_confirmacao>([acao](ui::Tform_msg_confirmacao *caixa) { acao(*caixa); });
}

TEST(QuestionBox, OnlyConfirmarAnswersYes)
{
    quandoAbrir([](ui::Tform_msg_confirmacao &c) {
        EXPECT_EQ(c.lbl_pergunta->text(), "Deseja sair do sistema?");
        EXPECT_EQ(c.lbl_texto->text(), "Detalhe");
        QTest::mouseClick(c.btn_confirma, Qt::LeftButton);
    });
    EXPECT_TRUE(ui::Tform_msg_confirmacao::pergunta(nullptr, "Deseja sair do sistema?", "Detalhe"));

    quandoAbrir([](ui::Tform_msg_confirmacao &c) { QTest::mouseClick(c.btn_cancela, Qt::LeftButton); });
    EXPECT_FALSE(ui::Tform_msg_confirmacao::pergunta(nullptr, "Exclusão de Registro?", ""));

    // Alt+F4 (a close request from the window manager) and keys answer no.
    quandoAbrir([](ui::Tform_msg_confirmacao &c) {
        EXPECT_EQ(c.btn_confirma->focusPolicy(), Qt::NoFocus);
        QTest::keyClick(&c, Qt::Key_Return);
        EXPECT_TRUE(c.isVisible()) << "Enter does not answer";
        c.close();
    });
    EXPECT_FALSE(ui::Tform_msg_confirmacao::pergunta(nullptr, "Deseja reiniciar o sistema?", ""));
}

} // namespace
