// The Qt dialogs as the user sees them: captions, buttons, default answers; the tray fallback.
#include "platform/os/ModalTracker.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/TrayIcon.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Looks at the message box that is open, then presses `answer` ("" presses Esc).
struct BoxSeen {
    // Each text stays empty until the timer callback fills it in. defaultButton also stays empty
    // when the box has no default button.
    QString title, text, defaultButton;
    QStringList buttons;
    // The value -1 cannot be mistaken for a depth read from the tracker, so it shows that no box
    // was ever looked at.
    int modalDepth = -1;
};

// Must be called before the dialog is opened: the dialog call blocks in its own event loop, and
// that loop is what fires this timer. `seen` is held by reference and has to outlive the dialog
// call, while `answer` is copied because this function returns first.
void answerNextBox(BoxSeen &seen, const QString &answer)
{
    QTimer::singleShot(0, [&seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        // Read while the box is still open, since the depth counts the modal windows showing at
        // that moment.
        seen.modalDepth = os::ModalTracker::instance().depth();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        if (answer.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // The comparison includes the mnemonic sign, so "&Sim" matches and "Sim" does not. A text
        // that matches no button leaves the box open, and the dialog call under test does not
        // return.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == answer)
                b->click();
    });
}

TEST(QtDialogsTest, ConfirmaSimNao_HasSimNaoWithNoAsDefault)
{
    ui::QtDialogs dialogs;
    BoxSeen seen;
    answerNextBox(seen, QStringLiteral("&Sim"));
    // An empty title makes the box fall back to the caption "Confirmar"; the second half of the
    // test passes a title and gets it back unchanged.
    EXPECT_TRUE(dialogs.confirmaSimNao(QString(), QStringLiteral("Excluir o item?")));
    EXPECT_EQ(seen.title, QStringLiteral("Confirmar"));
    EXPECT_EQ(seen.text, QStringLiteral("Excluir o item?"));
    EXPECT_EQ(seen.buttons, (QStringList{"&Sim", "&Não"}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Não"));
    EXPECT_EQ(seen.modalDepth, 1);

    // A fresh record is needed because the callback appends to `buttons` and does not clear it.
    BoxSeen titled;
    // The empty answer presses Esc, which has to count as no.
    answerNextBox(titled, QString());
    EXPECT_FALSE(dialogs.confirmaSimNao(QStringLiteral("Atenção"), QStringLiteral("Continuar?")));
    EXPECT_EQ(titled.title, QStringLiteral("Atenção"));
}

TEST(QtDialogsTest, Question_HasConfirmacaoCaption)
{
    ui::QtDialogs dialogs;
    BoxSeen seen;
    answerNextBox(seen, QStringLiteral("&Não"));
    EXPECT_FALSE(dialogs.question(QStringLiteral("Deseja sair do sistema?")));
    EXPECT_EQ(seen.title, QStringLiteral("Confirmação"));
    EXPECT_EQ(seen.buttons, (QStringList{"&Sim", "&Não"}));
}

TEST(TrayIconTest, WithoutTray_TheWindowStaysAPlainWindow)
{
    QWidget window;
    window.show();
    ui::TrayIcon tray(&window, QIcon(), QStringLiteral("Brimsel"));
    ASSERT_FALSE(tray.available()) << "the offscreen desktop has no tray";
    // With no tray to hold an icon, a hidden window could not be brought back by the user, so it
    // is minimized and still counts as visible.
    tray.hideToTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    tray.showMessage(QStringLiteral("Brimsel"), QStringLiteral("nada acontece"));
    tray.showFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

} // namespace
