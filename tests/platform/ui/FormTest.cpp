// The form base driven with QTest: key preview, Enter as Tab, modal showing, embedding.
#include "platform/os/ModalTracker.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include "QtPrinters.h"

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// An edit that counts the keys that reach it, to see which ones the form swallowed.
class CountingEdit : public ui::Edit {
public:
    using ui::Edit::Edit;
    // Key codes in the order they arrived. A key the form's preview has swallowed does not appear
    // here, which is how the tests tell who got it.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // QTest sends the modifier's own press before the key, so Shift+F2 would otherwise be
        // recorded as two entries, Key_Shift and Key_F2.
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)
            keys << e->key();
        // The base class still gets the key, so typing, the edit mask and the edit's own shortcuts
        // keep working while the keys are recorded.
        ui::Edit::keyPressEvent(e);
    }
};

// A form with three edits, a check box and a button, whose bound keys append a word to calls.
// Comparing calls with CountingEdit::keys shows whether a key was handled by the form or went on
// to the control.
class SampleForm : public ui::Form {
public:
    SampleForm()
    {
        auto *layout = new QVBoxLayout(this);
        for (auto *e : {nome, cpf, obs})
            layout->addWidget(e);
        layout->addWidget(ativo);
        layout->addWidget(gravar);
        cpf->setEditMask(QStringLiteral("###.###.###-##;0;"));
        // This overload switches Enter as Tab off for one control; the one called on a form
        // object, with just a bool, switches it for that whole form.
        ui::Form::setEnterAsTab(obs, false);
        bindKey(Qt::Key_F2, [this] { calls << QStringLiteral("novo"); });
        bindKey(Qt::Key_F3, [this] { calls << QStringLiteral("alterar"); });
        bindKey(Qt::Key_F5, [this] { calls << QStringLiteral("gravar"); });
        bindKey(Qt::Key_Escape, [this] { calls << QStringLiteral("sair"); });
        bindKey(Qt::Key_Delete, Qt::ControlModifier, [] {}); // swallowed: no delete by the controls
        // A word of its own, different from the "gravar" of F5, so a test can tell a press of the
        // button from the key's handler.
        connect(gravar, &QPushButton::clicked, this, [this] { calls << QStringLiteral("botao"); });
    }

    // These initialisers run before the constructor body, so the layout and bindings can use the
    // controls. Qt's focus chain follows creation order: nome, cpf, obs, ativo, gravar. The Enter
    // tests depend on that order, so moving a member changes where Enter goes.
    CountingEdit *nome = new CountingEdit(this);
    CountingEdit *cpf = new CountingEdit(this);
    CountingEdit *obs = new CountingEdit(this);
    ui::CheckBox *ativo = new ui::CheckBox(QStringLiteral("Ativo"), this);
    QPushButton *gravar = new QPushButton(ui::buttonCaption(QStringLiteral("F5"), QStringLiteral("Gravar")), this);
    QStringList calls;
};

class FormTest : public ::testing::Test {
protected:
    // Focus counts just in the active window, so the form is shown and activated before nome gets
    // it. If activation fails, the ASSERT ends SetUp and GoogleTest skips the test body.
    void SetUp() override
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.nome->setFocus();
    }
    SampleForm form;
};

TEST_F(FormTest, FunctionKeys_ReachTheFormWhileAnEditHasFocus)
{
    // The keys are sent to the edit, not to the form, so the handlers can run just because the
    // form sees them first. Escape comes last: a plain QDialog would close on it.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_Escape})
        QTest::keyClick(form.nome, Qt::Key(key));
    EXPECT_EQ(form.calls, (QStringList{"novo", "alterar", "gravar", "sair"}));
    EXPECT_TRUE(form.nome->keys.isEmpty()) << "handled keys must be swallowed";
    EXPECT_TRUE(form.isVisible()) << "Esc closes only through its handler";
}

TEST_F(FormTest, CtrlLetters_ReachTheFormBeforeTheEditsOwnShortcuts)
{
    form.bindKey(Qt::Key_A, Qt::ControlModifier, [this] { form.calls << QStringLiteral("gaveta"); });
    // The text is needed for the last check: in an empty edit, Ctrl+A would leave nothing selected
    // even if the edit had taken it.
    QTest::keyClicks(form.nome, QStringLiteral("abc"));
    QTest::keyClick(form.nome, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.calls, QStringList{"gaveta"});
    EXPECT_FALSE(form.nome->hasSelectedText()) << "the edit must not have selected all";
}

TEST_F(FormTest, UnboundKeys_ReachTheFocusedControl)
{
    QTest::keyClick(form.nome, Qt::Key_F8);
    QTest::keyClicks(form.nome, QStringLiteral("ab"));
    // keyClicks turns the letters into key codes, so a lower-case "a" arrives as Qt::Key_A.
    EXPECT_EQ(form.nome->keys, (QList<int>{Qt::Key_F8, Qt::Key_A, Qt::Key_B}));
    EXPECT_TRUE(form.calls.isEmpty());
}

TEST_F(FormTest, BoundModifiers_AreMatchedExactly)
{
    // Ctrl+Delete is bound to an empty handler, so it leaves a trace in neither list. F2 is bound
    // without modifiers, so Shift+F2 does not match and goes on to the edit.
    QTest::keyClick(form.nome, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(form.nome, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(form.nome->keys, (QList<int>{Qt::Key_F2}));
    EXPECT_TRUE(form.calls.isEmpty());
}

TEST_F(FormTest, Enter_MovesToTheNextControl)
{
    QTest::keyClick(form.nome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.cpf);
    // The keypad's Enter is another key code and carries KeypadModifier, yet it has to move the
    // focus just as Return does.
    QTest::keyClick(form.cpf, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.obs);
    EXPECT_TRUE(form.nome->keys.isEmpty());
}

TEST_F(FormTest, Enter_StaysWhereSwitchedOff)
{
    form.obs->setFocus();
    QTest::keyClick(form.obs, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.obs);
    // With Enter as Tab off for obs, Return is an ordinary key and reaches the edit.
    EXPECT_EQ(form.obs->keys, (QList<int>{Qt::Key_Return}));
}

TEST_F(FormTest, Enter_WithTheFormSwitchedOff_StaysAndOnAButtonPressesIt)
{
    form.ativo->setFocus();
    // From the check box Enter moves on to gravar, but on the button it clicks instead of moving,
    // which puts "botao" in calls.
    QTest::keyClick(form.ativo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.gravar);
    QTest::keyClick(form.gravar, Qt::Key_Return);
    EXPECT_EQ(form.calls, QStringList{"botao"});

    // The form-wide switch applies to nome too, which has no setting of its own and moved on Enter
    // until now.
    form.setEnterAsTab(false);
    form.nome->setFocus();
    QTest::keyClick(form.nome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.nome);
}

TEST_F(FormTest, KeyPreviewOff_LeavesKeysToTheControl)
{
    form.setKeyPreview(false);
    QTest::keyClick(form.nome, Qt::Key_F2);
    EXPECT_EQ(form.nome->keys, QList<int>{Qt::Key_F2});
    EXPECT_TRUE(form.calls.isEmpty());
}

TEST_F(FormTest, KeysInADialogOwnedByTheForm_AreNotTheForms)
{
    // Being a local, the dialog is destroyed before the fixture's form, its parent, so it is not
    // deleted twice. It needs the active window for its edit to hold the focus.
    QDialog owned(&form);
    auto *edit = new CountingEdit(&owned);
    owned.show();
    QApplication::setActiveWindow(&owned);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owned));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_TRUE(form.calls.isEmpty());
    EXPECT_EQ(edit->keys, QList<int>{Qt::Key_F2});
}

TEST_F(FormTest, CpfEdit_StoresDigitsOnly)
{
    form.cpf->setFocus();
    // Typing in a masked edit starts at the cursor, so it goes to the first slot. The eleven
    // digits then fill the mask and the separators are stepped over: 52998224725 shows as
    // 529.982.247-25.
    form.cpf->setCursorPosition(0);
    QTest::keyClicks(form.cpf, QStringLiteral("52998224725"));
    EXPECT_EQ(form.cpf->displayText(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(form.cpf->fieldValue().toString(), QStringLiteral("52998224725"));
}

TEST(FormEmbedTest, EmbeddedForm_TakesItsKeysFirstAndSitsInFrontOfEarlierOnes)
{
    SampleForm main;
    auto *host = new QWidget(&main);
    main.layout()->addWidget(host);
    main.resize(400, 500);
    // Created without a parent; embedIn makes the form a child of host, so it is deleted along
    // with main and the test must not delete it.
    auto *first = new SampleForm;
    auto *second = new SampleForm;
    first->embedIn(host);
    second->embedIn(host);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_TRUE(second->isEmbedded());
    EXPECT_EQ(second->parentWidget(), host);
    EXPECT_FALSE(second->isWindow());
    EXPECT_TRUE(first->isVisible());
    // childAt gives null where no child covers the point, hence the guard. The widget found must
    // report main as its window, since an embedded form is no window of its own.
    EXPECT_EQ(host->childAt(10, 10) == nullptr ? nullptr : host->childAt(10, 10)->window(), &main);

    second->nome->setFocus();
    QTest::keyClick(second->nome, Qt::Key_F2);
    EXPECT_EQ(second->calls, QStringList{"novo"});
    EXPECT_TRUE(main.calls.isEmpty()) << "the innermost form handles the key";

    // A key the embedded form does not bind goes on to the host window's form.
    second->unbindKey(Qt::Key_F3);
    // main still has its own F3 binding, so the key passes from the inner form to the outer one.
    QTest::keyClick(second->nome, Qt::Key_F3);
    EXPECT_EQ(main.calls, QStringList{"alterar"});
}

TEST(FormModalTest, ShowModal_IsAnOutermostModalShowing)
{
    auto &tracker = os::ModalTracker::instance();
    QSignalSpy started(&tracker, &os::ModalTracker::started);
    QSignalSpy ended(&tracker, &os::ModalTracker::ended);
    SampleForm form;
    // Stays at -1 if the timer's lambda does not run, which tells that apart from a real depth of
    // 0.
    int depthInside = -1;
    // Queued before showModal blocks, so it fires inside the modal event loop. Its accept() is
    // what ends that loop; without it the test would hang.
    QTimer::singleShot(0, &form, [&] {
        depthInside = tracker.depth();
        form.accept();
    });
    EXPECT_EQ(form.showModal(), QDialog::Accepted);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 1);
}

} // namespace

namespace {

// A window made larger than the screen it opens on shows fitted, with its frame, to the screen's
// free area and centred there; one that fits keeps its size and place; a layout that needs more
// keeps what it needs.
TEST(FormTelaTest, WindowLargerThanTheScreen_ShowsFittedAndCentred)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    struct Caso {
        const char *nome;
        QSize pedido, minimo;
        bool cabeLargura, cabeAltura; // whether the window then spans the area that way
    };
    // On a free area of 1000 by 800 the cases ask for 1300 by 1000, 1076 by 400 and 900 by 700.
    const Caso casos[] = {
        {"wider and taller", area.size() + QSize(300, 200), {}, true, true},
        {"wider only", QSize(area.width() + 76, area.height() / 2), {}, true, false},
        {"fits", area.size() - QSize(100, 100), {}, false, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::Form form;
        form.resize(caso.pedido);
        form.move(area.topLeft());
        form.show();
        const QRect janela = form.frameGeometry();
        if (caso.cabeLargura || caso.cabeAltura) {
            EXPECT_TRUE(area.contains(janela)) << "inside the free area";
            // Compares the left and right margins. One pixel of difference is allowed because an
            // odd remainder cannot be halved: 7 spare pixels split into 3 and 4.
            EXPECT_LE(std::abs((janela.left() - area.left()) - (area.right() - janela.right())), 1) << "centred";
        } else {
            EXPECT_EQ(form.size(), caso.pedido);
            EXPECT_EQ(form.pos(), area.topLeft()) << "left where it was put";
        }
        EXPECT_EQ(janela.width() == area.width(), caso.cabeLargura);
        // A fitted height is measured with the frame, an untouched one without it, as resize()
        // sets the size inside the frame. The "wider only" case must keep its height though its
        // width is cut.
        EXPECT_EQ(caso.cabeAltura ? janela.height() == area.height() : form.height() == caso.pedido.height(), true);
    }
    ui::Form larga;
    // The minimum is wider than the area and wins over fitting: on an area 1000 wide, 1300 is
    // asked for and 1050 remains.
    larga.setMinimumSize(area.width() + 50, 100);
    larga.resize(area.width() + 300, 200);
    larga.show();
    EXPECT_EQ(larga.width(), area.width() + 50) << "no smaller than it must be";
}

} // namespace

namespace {

// A tab of fields in a scroll area: Enter goes from the field before it to its first field and
// on to the one after it, never stopping on the area itself.
TEST(FormTelaTest, ScrolledFields_EnterGoesFromFieldToFieldThroughTheArea)
{
    ui::Form form;
    auto *antes = new ui::Edit(&form);
    auto *conteudo = new QWidget;
    auto *dentro = new QVBoxLayout(conteudo);
    auto *primeiro = new ui::Edit(conteudo);
    auto *segundo = new ui::Edit(conteudo);
    dentro->addWidget(primeiro);
    dentro->addWidget(segundo);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(antes);
    // A Qt scroll area accepts the focus itself by default, so a plain step from antes could stop
    // on it instead of on primeiro.
    layout->addWidget(ui::comRolagem(conteudo, &form));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), primeiro);
    QTest::keyClick(primeiro, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), segundo);
}

} // namespace
