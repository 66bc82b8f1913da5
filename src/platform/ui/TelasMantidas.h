// The screens a program keeps for its whole run: made once by its block, hidden between
// showings and shown again by every caller, destroyed when the block ends (the last made first).
// A caller finds the kept one through mantida<T>(); without one (another program, a test) it
// makes its own for one showing, as before.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace ui {

class TelasMantidas {
public:
    // Becomes the program's kept screens (one set at a time) until destroyed.
    TelasMantidas();
    ~TelasMantidas();
    TelasMantidas(const TelasMantidas &) = delete;
    TelasMantidas &operator=(const TelasMantidas &) = delete;

    // Keeps `tela` under its class, with the logic it shows (destroyed after it).
    template <typename Forma, typename Logica>
    void mantem(std::unique_ptr<Logica> logica, std::unique_ptr<Forma> tela)
    {
        guarda(QString::fromLatin1(Forma::staticMetaObject.className()), std::shared_ptr<void>(std::move(logica)), tela.release());
    }
    template <typename Forma>
    void mantem(std::unique_ptr<Forma> tela)
    {
        guarda(QString::fromLatin1(Forma::staticMetaObject.className()), {}, tela.release());
    }
    QWidget *busca(const QString &classe) const;
    // The classes kept, in the order they were made.
    QStringList classes() const;

private:
    void guarda(const QString &classe, std::shared_ptr<void> logica, QWidget *tela);

    struct Mantida {
        QString classe;
        std::shared_ptr<void> logica;
        QPointer<QWidget> tela; // a window that took it as a child may have taken it down first
    };
    std::vector<Mantida> m_telas;
    TelasMantidas *m_antes = nullptr;
};

// The program's kept screens; null when it keeps none.
TelasMantidas *telasMantidas();

// The kept screen of class T; null when the program keeps none.
template <typename T>
T *mantida()
{
    TelasMantidas *t = telasMantidas();
    return t ? qobject_cast<T *>(t->busca(QString::fromLatin1(T::staticMetaObject.className()))) : nullptr;
}

} // namespace ui
