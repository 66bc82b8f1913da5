// Dialogs for tests: record every text shown and answer from a queue the test fills;
// a dialog the test did not expect is a test failure.
#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace testsupport {

class ScriptedDialogs : public ui::Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, ConfirmaSimNao, Confirmacao, Input, OpenFile, SaveFile, Folder, Printer };

    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };

    // Installs itself as ui::dialogs() and restores the previous one when destroyed; an
    // expectation still waiting then fails the test.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queues the next dialog: its kind, the answer (bool for questions, QString for inputs
    // and choosers, nothing for boxes) and, when not empty, a piece of text it must contain.
    ScriptedDialogs &expect(Kind kind, const QVariant &answer = {}, const QString &textContains = {});
    ScriptedDialogs &expectInformation(const QString &textContains = {}) { return expect(Kind::Information, {}, textContains); }
    ScriptedDialogs &expectWarning(const QString &textContains = {}) { return expect(Kind::Warning, {}, textContains); }
    ScriptedDialogs &expectError(const QString &textContains = {}) { return expect(Kind::Error, {}, textContains); }
    ScriptedDialogs &expectQuestion(bool answer, const QString &textContains = {}) { return expect(Kind::Question, answer, textContains); }

    const QList<Shown> &shown() const { return m_shown; }
    // Texts shown, in order.
    QStringList texts() const;
    int pending() const { return int(m_queue.size()); }

    void information(const QString &text, const QString &caption = {}) override;
    void warning(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    bool question(const QString &text, const QString &caption = QStringLiteral("Confirmação")) override;
    bool confirmaSimNao(const QString &title, const QString &questionText) override;
    bool confirmacao(const QString &pergunta, const QString &texto) override;
    QString inputBox(const QString &title, const QString &prompt, const QString &defaultValue) override;
    QString openFile(const QString &title, const QString &filter, const QString &initialFolder = {}) override;
    // The text of a save-file dialog is the path it offers.
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedPath = {}) override;
    QString chooseFolder(const QString &title, const QString &initialFolder = {}) override;
    QString choosePrinter(const QString &current = {}) override;

    static const char *kindName(Kind kind);

private:
    struct Expected {
        Kind kind;
        QVariant answer;
        QString textContains;
    };
    // Records the dialog and returns the queued answer; an invalid QVariant when unexpected.
    QVariant show(Kind kind, const QString &caption, const QString &text);

    QList<Expected> m_queue;
    QList<Shown> m_shown;
    ui::Dialogs *m_previous = nullptr;
};

} // namespace testsupport
