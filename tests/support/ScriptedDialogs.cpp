// Scripted dialogs: answers from the test's queue, failures for anything unexpected.
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

// Takes the place of the program's dialogs while it lives and answers each one from a queue filled
// by expect(). The dialog methods all go through show(), which logs the dialog, takes the next
// expectation and returns its answer for the caller to convert. Matching is strictly by order, so
// expectations must be queued in the order the dialogs will appear. The destructor restores the
// previous dialogs and reports a failure for each expectation left over.
ScriptedDialogs::ScriptedDialogs() { m_previous = ui::setDialogs(this); }

ScriptedDialogs::~ScriptedDialogs()
{
    ui::setDialogs(m_previous);
    for (const Expected &e : m_queue)
        ADD_FAILURE() << "Expected dialog never appeared: " << kindName(e.kind) << " containing \""
                      << e.textContains.toStdString() << "\"";
}

ScriptedDialogs &ScriptedDialogs::expect(Kind kind, const QVariant &answer, const QString &textContains)
{
    m_queue.append({kind, answer, textContains});
    // Returning the object lets a test chain its expectations in order of appearance.
    return *this;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

const char *ScriptedDialogs::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Information: return "information";
    case Kind::Warning: return "warning";
    case Kind::Error: return "error";
    case Kind::Question: return "question";
    case Kind::ConfirmaSimNao: return "confirmaSimNao";
    case Kind::Confirmacao: return "confirmacao";
    case Kind::Input: return "inputBox";
    case Kind::OpenFile: return "openFile";
    case Kind::SaveFile: return "saveFile";
    case Kind::Folder: return "chooseFolder";
    case Kind::Printer: return "choosePrinter";
    }
    return "?";
}

QVariant ScriptedDialogs::show(Kind kind, const QString &caption, const QString &text)
{
    // Logged before any check, so texts() also includes dialogs that were unexpected or of the
    // wrong kind.
    m_shown.append({kind, caption, text});
    if (m_queue.isEmpty()) {
        ADD_FAILURE() << "Unexpected dialog " << kindName(kind) << " [" << caption.toStdString() << "]: "
                      << text.toStdString();
        // An invalid QVariant converts to false for questions and to an empty string for file,
        // folder and printer choices, and makes inputBox return its default.
        return {};
    }
    // The expectation is used up even if its kind turns out wrong, so the next dialog is compared
    // with the next entry.
    const Expected e = m_queue.takeFirst();
    if (e.kind != kind) {
        ADD_FAILURE() << "Expected dialog " << kindName(e.kind) << " but got " << kindName(kind) << " ["
                      << caption.toStdString() << "]: " << text.toStdString();
        return {};
    }
    // A text mismatch fails the test but still gives the scripted answer, so the screen carries on
    // along the path the test planned.
    if (!e.textContains.isEmpty() && !text.contains(e.textContains)) {
        ADD_FAILURE() << "Dialog " << kindName(kind) << " shows \"" << text.toStdString() << "\", expected it to contain \""
                      << e.textContains.toStdString() << "\"";
    }
    // An expectation without an answer yields a null string, which reads as "no" for a question
    // and as the default for an input.
    return e.answer.isValid() ? e.answer : QVariant(QString());
}

void ScriptedDialogs::information(const QString &text, const QString &caption) { show(Kind::Information, caption, text); }
void ScriptedDialogs::warning(const QString &text, const QString &caption) { show(Kind::Warning, caption, text); }
void ScriptedDialogs::error(const QString &text, const QString &caption) { show(Kind::Error, caption, text); }

// Unexpected questions answer no: the cautious answer, so an unexpected delete never runs.
bool ScriptedDialogs::question(const QString &text, const QString &caption)
{
    return show(Kind::Question, caption, text).toBool();
}

bool ScriptedDialogs::confirmaSimNao(const QString &title, const QString &questionText)
{
    // An empty title is logged as "Confirmar".
    return show(Kind::ConfirmaSimNao, title.isEmpty() ? QStringLiteral("Confirmar") : title, questionText).toBool();
}

bool ScriptedDialogs::confirmacao(const QString &pergunta, const QString &texto)
{
    // `pergunta` is logged as the caption, so an expectation's text is matched against `texto`
    // only.
    return show(Kind::Confirmacao, pergunta, texto).toBool();
}

// Unexpected inputs answer as Cancel does: the default.
QString ScriptedDialogs::inputBox(const QString &title, const QString &prompt, const QString &defaultValue)
{
    const QVariant answer = show(Kind::Input, title, prompt);
    // Null and empty differ here: a scripted empty but non-null string is returned as typed, while
    // a null one gives the default.
    return answer.isValid() && !answer.toString().isNull() ? answer.toString() : defaultValue;
}

QString ScriptedDialogs::openFile(const QString &title, const QString &filter, const QString &)
{
    // The filter serves as the dialog's text, so that is what an expectation matches; the last
    // argument is ignored.
    return show(Kind::OpenFile, title, filter).toString();
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &, const QString &suggestedPath)
{
    // Here the suggested path is the text that is matched, which lets a test check the proposed
    // file name.
    return show(Kind::SaveFile, title, suggestedPath).toString();
}

// There is no message to match, so the title serves as both caption and text.
QString ScriptedDialogs::chooseFolder(const QString &title, const QString &) { return show(Kind::Folder, title, title).toString(); }

// The current printer's name is the text, with an empty caption.
QString ScriptedDialogs::choosePrinter(const QString &current) { return show(Kind::Printer, QString(), current).toString(); }

} // namespace testsupport
