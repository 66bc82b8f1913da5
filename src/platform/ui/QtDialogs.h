// The Qt implementation of ui::Dialogs that the programs install.
#pragma once

#include "platform/dialogs/Dialogs.h"

namespace ui {

// Implements the Dialogs interface with blocking calls that return once the user has answered. The
// object holds no state of its own. Cancelling a chooser gives an empty string, while inputBox
// gives back its default value.
class QtDialogs : public Dialogs {
public:
    void information(const QString &text, const QString &caption = {}) override;
    void warning(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    // Default arguments follow the static type, so a call through Dialogs uses the ones declared
    // there. The implementation also replaces an empty caption with the same word.
    bool question(const QString &text, const QString &caption = QStringLiteral("Confirmação")) override;
    bool confirmaSimNao(const QString &title, const QString &questionText) override;
    bool confirmacao(const QString &pergunta, const QString &texto) override;
    QString inputBox(const QString &title, const QString &prompt, const QString &defaultValue) override;
    QString chooseItem(const QString &title, const QString &prompt, const QStringList &items) override;
    QString openFile(const QString &title, const QString &filter, const QString &initialFolder = {}) override;
    QString saveFile(const QString &title, const QString &filter, const QString &suggestedPath = {}) override;
    QString chooseFolder(const QString &title, const QString &initialFolder = {}) override;
    QString choosePrinter(const QString &current = {}) override;
};

// Installed printer names (empty when none); the default printer's name, empty when none.
QStringList installedPrinters();
QString defaultPrinter();

} // namespace ui
