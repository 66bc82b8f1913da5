// Messages, questions and choosers behind one interface: Qt for the programs, scripted in tests.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace ui {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Plain boxes; an empty caption takes the program's title.
    virtual void information(const QString &text, const QString &caption = {}) = 0;
    virtual void warning(const QString &text, const QString &caption = {}) = 0;
    virtual void error(const QString &text, const QString &caption = {}) = 0;

    // Yes/no question, caption "Confirmação" by default; true for yes.
    virtual bool question(const QString &text, const QString &caption = QStringLiteral("Confirmação")) = 0;
    // Buttons "&Sim" and "&Não" with No as default; caption "Confirmar" when `title` is empty.
    virtual bool confirmaSimNao(const QString &title, const QString &questionText) = 0;
    // The question box of the screens: a question line, a detail line, "Confirmar"/"Cancelar";
    // true only after "Confirmar" (closing it any other way answers no).
    virtual bool confirmacao(const QString &pergunta, const QString &texto) = 0;

    // Input box; Cancel returns `defaultValue`.
    virtual QString inputBox(const QString &title, const QString &prompt, const QString &defaultValue) = 0;
    // One of `items`, the first offered; empty when cancelled. Where no list can be shown, the
    // input box asks for the item's text.
    virtual QString chooseItem(const QString &title, const QString &prompt, const QStringList &items)
    {
        (void)items;
        return inputBox(title, prompt, QString());
    }

    // Open-file dialog. `filter` is "Description|*.ext;*.ext2|Other|*.*"; empty when cancelled.
    virtual QString openFile(const QString &title, const QString &filter, const QString &initialFolder = {}) = 0;
    // Save-file dialog, `filter` as for openFile, offering `suggestedPath` (folder and name) first;
    // it asks before replacing an existing file. The chosen path, empty when cancelled.
    virtual QString saveFile(const QString &title, const QString &filter, const QString &suggestedPath = {}) = 0;
    // Folder chooser; empty when cancelled.
    virtual QString chooseFolder(const QString &title, const QString &initialFolder = {}) = 0;
    // Printer chooser; the printer's name, empty when cancelled.
    virtual QString choosePrinter(const QString &current = {}) = 0;
};

// The dialogs the program and its screens use. Programs install QtDialogs at start-up,
// tests a scripted implementation; using them before anything is installed is a fault.
Dialogs &dialogs();
// Installs `d` (not owned; null uninstalls) and returns what was installed before.
Dialogs *setDialogs(Dialogs *d);

// "Description|*.csv;*.txt|Todos|*.*" -> "Description (*.csv *.txt);;Todos (*.*)".
QString qtFileFilter(const QString &filterText);

// The busy cursor for the lifetime of the object (nests).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace ui
