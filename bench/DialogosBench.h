// The dialogs of a benchmark's screens answered as a willing user answers them: every question
// Yes, the file chooser the file given, messages kept (the last warning or error in `erro`).
#pragma once

#include "platform/dialogs/Dialogs.h"

namespace benchsupport {

class RespondeSim : public ui::Dialogs {
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &t, const QString &) override { erro = t; }
    void error(const QString &t, const QString &) override { erro = t; }
    bool question(const QString &, const QString &) override { return true; }
    bool confirmaSimNao(const QString &, const QString &) override { return true; }
    bool confirmacao(const QString &, const QString &) override { return true; }
    QString inputBox(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const QString &, const QString &, const QString &) override { return arquivo; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString choosePrinter(const QString &) override { return {}; }
    QString arquivo, erro;
};

} // namespace benchsupport
