// Dialogs for a run without a screen (offscreen or minimal platform): messages go to the error
// output, questions take their safe answer, so that nothing waits for a click nobody can give.
#pragma once

#include "platform/dialogs/Dialogs.h"

namespace ui {

class ConsoleDialogs : public Dialogs {
public:
    void information(const QString &text, const QString &caption = {}) override;
    void warning(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    bool question(const QString &text, const QString &caption = QStringLiteral("Confirmação")) override;
    bool confirmaSimNao(const QString &title, const QString &questionText) override;
    bool confirmacao(const QString &pergunta, const QString &texto) override;
    QString inputBox(const QString &title, const QString &prompt, const QString &defaultValue) override;
    QString openFile(const QString &title, const QString &filter, const QString &initialFolder = {}) override;
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedPath = {}) override;
    QString chooseFolder(const QString &title, const QString &initialFolder = {}) override;
    QString choosePrinter(const QString &current = {}) override;

    // True when the running platform shows no window to anybody.
    static bool semTela();
};

} // namespace ui
