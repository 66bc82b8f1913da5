// Edit masks: Qt mask translation, stored values with and without literals, and the edit itself.
#include "platform/ui/EditMask.h"
#include "platform/ui/Edits.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each row drives one mask through its translation for Qt and through a real edit. A mask has
// three parts split by semicolons: the pattern, a flag that keeps the literals in the stored value
// (1) or drops them (0), and the blank character, which is '_' when left out. The digit places
// swap in translation: '9', an optional digit, becomes Qt's '0', and '0', a required one, becomes
// Qt's '9'.
struct MaskCase {
    const char *mask;
    const char *typed;   // keys typed into an empty edit
    const char *stored;  // the field value
    const char *qtMask;
};

// The masks the screens use.
const MaskCase kCases[] = {
    {"###.###.###-##;1;", "12345678909", "123.456.789-09", "###.###.###-##;_"},
    {"##.###.###/####-##;1;", "11222333000181", "11.222.333/0001-81", "##.###.###/####-##;_"},
    {"(99) 9 9999-9999;0;_", "11987654321", "11987654321", "(00) 0 0000-0000;_"},
    {"!99/99/0000;1;_", "25122026", "25/12/2026", "00/00/9999;_"},
    {"##.###-###;0;", "01310100", "01310100", "##.###-###;_"},
    {"LLL-0000;0;", "abc1234", "abc1234", "AAA-9999;_"},
    {">LLL-0000;1;", "abc1234", "ABC-1234", ">AAA-9999;_"},
};

TEST(EditMaskTest, ScreenMasks_StoreWhatTheFlagSays)
{
    for (const MaskCase &c : kCases) {
        SCOPED_TRACE(c.mask);
        const ui::EditMask mask(QString::fromLatin1(c.mask));
        EXPECT_EQ(mask.qtInputMask(), QString::fromLatin1(c.qtMask));

        ui::Edit edit;
        edit.setEditMask(QString::fromLatin1(c.mask));
        edit.show();
        edit.setFocus();
        // In a masked edit the keys fill places from the cursor on, so it is put on the first
        // place before typing.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.fieldValue().toString(), QString::fromLatin1(c.stored));

        // The stored value shows again as typed.
        ui::Edit again;
        again.setEditMask(QString::fromLatin1(c.mask));
        // For masks with flag 0 the stored text has no literals, so setFieldValue has to put them
        // back around the characters for the round trip to hold.
        again.setFieldValue(QString::fromLatin1(c.stored));
        EXPECT_EQ(again.fieldValue().toString(), QString::fromLatin1(c.stored));
        EXPECT_TRUE(mask.isComplete(again.displayText()));
    }
}

TEST(EditMaskTest, CpfMask_WithoutLiterals_StoresDigitsOnly)
{
    ui::Edit edit;
    // The table holds this pattern with flag 1. With flag 0 the screen still shows the dots and
    // the dash, but only the digits reach the field.
    edit.setEditMask(QStringLiteral("###.###.###-##;0;"));
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("12345678909"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(edit.fieldValue().toString(), QStringLiteral("12345678909"));
}

// A click anywhere past what was typed (the usual click into an empty field) types from where
// the value ends; a click inside the typed part keeps its place.
TEST(EditMaskTest, ClickPastTheTypedPart_TypesWhereTheValueEnds)
{
    ui::Edit edit;
    edit.setEditMask(QStringLiteral("###.###.###-##;1;"));
    edit.resize(300, 30);
    edit.show();
    // The edit is 300 wide, so x = 280 lies far right of the text. Typing six digits must give
    // "123.456.___-__", and after a second click there the next digit goes into the seventh place.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(280, 15));
    QTest::keyClicks(&edit, QStringLiteral("123456"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("123.456.___-__"));
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(280, 15));
    QTest::keyClicks(&edit, QStringLiteral("78909"));
    EXPECT_EQ(edit.fieldValue().toString(), QStringLiteral("123.456.789-09"));
    // x = 2 falls on the first typed digit, so the cursor stays at 0 and is not moved to the end
    // of the value.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, 15));
    EXPECT_EQ(edit.cursorPosition(), 0);
}

TEST(EditMaskTest, NothingTyped_StoresEmpty)
{
    for (const MaskCase &c : kCases) {
        SCOPED_TRACE(c.mask);
        ui::Edit edit;
        edit.setEditMask(QString::fromLatin1(c.mask));
        // This matters for the masks with flag 1: their literals alone, such as "..-", must not be
        // stored as if they were a value.
        EXPECT_EQ(edit.fieldValue().toString(), QString());
    }
}

TEST(EditMaskTest, PartlyTyped_KeepsBlanksAsSpacesOrDropsThem)
{
    const ui::EditMask phone(QStringLiteral("(99) 9 9999-9999;0;_"));
    // Literals and blanks both go with flag 0: "11", "9" and "8765" are joined to 1198765.
    EXPECT_EQ(phone.storedValue(QStringLiteral("(11) 9 8765-____")), QStringLiteral("1198765"));
    EXPECT_TRUE(phone.isComplete(QStringLiteral("(11) 9 8765-____"))); // '9' places are optional
    const ui::EditMask date(QStringLiteral("!99/99/0000;1;_"));
    // Blanks at the end are cut, leaving "25/12/". Blanks in the middle turn into spaces, as in
    // the next case, so that the year keeps its position behind the second slash.
    EXPECT_EQ(date.storedValue(QStringLiteral("25/12/____")), QStringLiteral("25/12/"));
    EXPECT_EQ(date.storedValue(QStringLiteral("25/__/2026")), QStringLiteral("25/  /2026"));
    // The year uses '0' places, which are required, so four blanks there leave the date
    // incomplete.
    EXPECT_FALSE(date.isComplete(QStringLiteral("25/12/____")));
}

TEST(EditMaskTest, ShownText_AcceptsValuesWithOrWithoutLiterals)
{
    const ui::EditMask cnpj(QStringLiteral("##.###.###/####-##;1;"));
    EXPECT_EQ(cnpj.shownText(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11.222.333/0001-81"));
    // The bare 14 digits are spread over the mask's places and give the same text as the value
    // with literals. An empty value shows the blank mask.
    EXPECT_EQ(cnpj.shownText(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(cnpj.shownText(QString()), QStringLiteral("__.___.___/____-__"));
}

TEST(EditMaskTest, EscapedAndSpecialLiterals_StayLiterals)
{
    // After C++ unescaping, the mask has one backslash before each parenthesis, marking it as a
    // literal. Parentheses mean nothing in a Qt mask, so the backslashes go, and so does the
    // leading '!'.
    const ui::EditMask mask(QStringLiteral("!\\(99\\) 99999-9999;1;_"));
    EXPECT_EQ(mask.qtInputMask(), QStringLiteral("(00) 00000-0000;_"));
    EXPECT_EQ(mask.storedValue(QStringLiteral("(11) 98765-4321")), QStringLiteral("(11) 98765-4321"));
    // Letters that are mask characters for Qt are escaped when literal here.
    const ui::EditMask literals(QStringLiteral("\\N\\X 0;1;"));
    // 'N' and 'X' are mask characters in Qt, so they keep their backslash, while the unescaped '0'
    // is still translated to '9'.
    EXPECT_EQ(literals.qtInputMask(), QStringLiteral("\\N\\X 9;_"));
}

TEST(EditMaskTest, PlainEdit_UpperCaseMaxLengthAndPasswordChar)
{
    ui::Edit edit;
    edit.setUpperCase(true);
    edit.setMaxLength(5);
    edit.setPasswordChar(u'*');
    edit.show();
    edit.setFocus();
    // Eight keys are typed, but the limit of 5 stops at "SENHA". The field value is the real text;
    // the password character changes only what is drawn.
    QTest::keyClicks(&edit, QStringLiteral("senha123"));
    EXPECT_EQ(edit.fieldValue().toString(), QStringLiteral("SENHA"));
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    // Qt line edits ask their style for the password character, so the chosen one is checked
    // through the style hint.
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), int(u'*'));
    edit.setPasswordChar(u'#');
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), int(u'#'));
    edit.setPasswordChar(QChar());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    // A null character returns the edit to normal echo and also to the application's style, so no
    // style of its own is left behind.
    EXPECT_EQ(edit.style(), QApplication::style());
}

} // namespace
