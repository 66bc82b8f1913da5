// Scripted dialogs record what is shown and answer from the queue; unexpected ones fail.
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Form.h"

#include "support/ScriptedDialogs.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;
using Kind = ScriptedDialogs::Kind;

// Expectations are queued first, then five dialog calls use them up in the order queued, each
// returning the answer stored with its entry. The last argument of an expectation is matched as a
// part of what is shown, so "gravado" accepts "Registro gravado!" and "*.csv" accepts the filter
// "Tabela IBPTax|*.csv".
TEST(ScriptedDialogsTest, RecordsTextsAndAnswersInOrder)
{
    ScriptedDialogs script;
    script.expectInformation(QStringLiteral("gravado"))
        .expectQuestion(true)
        .expect(Kind::ConfirmaSimNao, false)
        .expect(Kind::Input, QStringLiteral("42"))
        .expect(Kind::OpenFile, QStringLiteral("/tmp/ibpt.csv"), QStringLiteral("*.csv"));

    ui::dialogs().information(QStringLiteral("Registro gravado!"));
    EXPECT_TRUE(ui::dialogs().question(QStringLiteral("Deseja sair do sistema?")));
    EXPECT_FALSE(ui::dialogs().confirmaSimNao(QString(), QStringLiteral("Excluir o item?")));
    EXPECT_EQ(ui::dialogs().inputBox(QStringLiteral("Quantidade"), QStringLiteral("Informe"), QStringLiteral("1")), QStringLiteral("42"));
    EXPECT_EQ(ui::dialogs().openFile(QStringLiteral("Abrir"), QStringLiteral("Tabela IBPTax|*.csv")), QStringLiteral("/tmp/ibpt.csv"));

    ASSERT_EQ(script.shown().size(), 5);
    // The calls at index 1 and 2 passed no caption, or an empty one, so these are the default
    // captions of question and confirmaSimNao.
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Confirmar"));
    EXPECT_EQ(script.texts().first(), QStringLiteral("Registro gravado!"));
    EXPECT_EQ(script.pending(), 0);
}

TEST(ScriptedDialogsTest, UnexpectedDialog_FailsTheTestAndAnswersNo)
{
    // The macro passes only when the block raises exactly one non-fatal failure containing the
    // given text. The inner EXPECT_FALSE therefore has to hold too: an answer of yes would add a
    // second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs script;
            EXPECT_FALSE(ui::dialogs().question(QStringLiteral("Excluir tudo?")));
        },
        "Unexpected dialog question");
}

TEST(ScriptedDialogsTest, WrongKindOrText_FailsTheTest)
{
    // The mismatched dialog has to use up its expectation as well. If the entry stayed queued, the
    // script would report it again when destroyed, and two failures would break the macro's count
    // of one.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs script;
            script.expectInformation();
            ui::dialogs().error(QStringLiteral("Falhou"));
        },
        "Expected dialog information but got error");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs script;
            script.expectWarning(QStringLiteral("Saldo"));
            ui::dialogs().warning(QStringLiteral("Outra coisa"));
        },
        "expected it to contain \"Saldo\"");
}

TEST(ScriptedDialogsTest, ExpectedDialogThatNeverCame_FailsTheTest)
{
    // The script lives inside the block because an unused expectation is reported when the script
    // is destroyed. Declared outside, its failure would come after the macro had stopped
    // listening.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs script;
            script.expectQuestion(true, QStringLiteral("Confirma?"));
        },
        "Expected dialog never appeared: question");
}

TEST(ScriptedDialogsTest, UnexpectedInput_AnswersTheDefaultAsCancelDoes)
{
    // With nothing queued, the third argument of inputBox, the default "padrão", comes back
    // unchanged.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs script;
            EXPECT_EQ(ui::dialogs().inputBox(QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("padrão")), QStringLiteral("padrão"));
        },
        "Unexpected dialog inputBox");
}

TEST(ScriptedDialogsTest, InstallsAndRestoresThePreviousDialogs)
{
    // Comparing addresses shows which object ui::dialogs() hands out. Scripts nest like a stack:
    // the inner one takes over while its scope lasts, and its end puts back the outer one, not the
    // application's own dialogs.
    ScriptedDialogs outer;
    {
        ScriptedDialogs inner;
        EXPECT_EQ(&ui::dialogs(), &inner);
    }
    EXPECT_EQ(&ui::dialogs(), &outer);
}

TEST(ConfirmaExclusaoTest, NeedsTheQuestionAndTheSupervisor)
{
    struct Case { bool confirmed; bool approved; bool expectAsked; bool result; };
    // The third case declines the question although the supervisor would approve: the callback
    // must not run, so asked stays false and the result is false. The second case is asked and
    // refused, which gives false as well.
    const Case cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirmed << c.approved);
        // A new script for each case starts with an empty record, so shown().at(0) below is this
        // case's own question.
        ScriptedDialogs script;
        script.expect(Kind::Confirmacao, c.confirmed, QStringLiteral("Tem certeza que deseja excluir esse registro?"));
        bool asked = false;
        EXPECT_EQ(ui::confirmaExclusao([&] { asked = true; return c.approved; }), c.result);
        EXPECT_EQ(asked, c.expectAsked);
        EXPECT_EQ(script.shown().at(0).caption, QStringLiteral("Exclusão de Registro?"));
    }
}

TEST(ConfirmaExclusaoTest, WithoutApprovalCallback_DoesNotDelete)
{
    // The user answers yes here, yet a null callback counts as a refusal, so a caller that forgets
    // the approval cannot delete.
    ScriptedDialogs script;
    script.expect(Kind::Confirmacao, true);
    EXPECT_FALSE(ui::confirmaExclusao(nullptr));
}

TEST(FileFilterTest, PipeSeparatedFilters_BecomeQtFilters)
{
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("Tabela IBPTax|*.csv")), QStringLiteral("Tabela IBPTax (*.csv)"));
    // Descriptions and patterns alternate between the bars. The semicolon inside one pattern
    // becomes a space, and each description and pattern pair is joined to the next with Qt's
    // double semicolon.
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("Imagens|*.jpg;*.png|Todos|*.*")),
              QStringLiteral("Imagens (*.jpg *.png);;Todos (*.*)"));
    // A description that already ends with its pattern is kept as it is, so "(*.xml)" does not
    // appear twice.
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("XML (*.xml)|*.xml")), QStringLiteral("XML (*.xml)"));
}

TEST(BusyCursorTest, ShowsTheWaitCursorWhileAlive)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        ui::BusyCursor outer;
        {
            ui::BusyCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        // Qt keeps override cursors on a stack, so the end of the inner object removes just its
        // own entry and the wait cursor stays until the outer one goes. A null overrideCursor()
        // means the stack is empty.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ButtonCaptionTest, PutsTheKeyBeforeTheBar)
{
    EXPECT_EQ(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Novo")), QStringLiteral("F2 | Novo"));
    EXPECT_EQ(ui::buttonCaption(QStringLiteral("Esc"), QStringLiteral("Sair")), QStringLiteral("Esc | Sair"));
}

} // namespace
