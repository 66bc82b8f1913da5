// The screen opener: how a library's screen shows itself without knowing the program's shell.
// A shell (the back office's main window) installs its own; without one, screens show modally
// over the active window and an embedded screen shows as a window of its own.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

class Form;

class Telas {
public:
    virtual ~Telas() = default;

    // The window that owns modal screens (null: the active window).
    virtual QWidget *dono() const;
    // Shows `tela` modally over dono(); the dialog code.
    virtual int modal(Form &tela);
    // The screen of class `classe` embedded in the shell's screen host: one instance per class,
    // made by `cria` (with the host as parent) the first time and brought to the front after.
    virtual Form *embute(const QString &classe, const std::function<Form *(QWidget *host)> &cria);

    template <typename T>
    T *embute(const std::function<T *(QWidget *host)> &cria)
    {
        return static_cast<T *>(embute(QString::fromLatin1(T::staticMetaObject.className()),
                                       [&cria](QWidget *host) -> Form * { return cria(host); }));
    }
};

// The installed opener (a default one until a shell installs its own).
Telas &telas();
// Installs `t` (not owned; null goes back to the default) and returns what was installed before.
Telas *setTelas(Telas *t);

} // namespace ui
