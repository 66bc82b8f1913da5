// Pictures and colours every screen shares: the program's logo, the brand colour, the title
// strip, and the guard that turns a handler's error into a message.
#pragma once

#include <QColor>
#include <QPixmap>

#include <functional>

class QWidget;

namespace ui {

class Grid;

// The program's logo (a coloured badge with its initial) of `lado` pixels.
QPixmap logo(int lado);
// The brand colour of the sign-in screens.
QColor corDestaque();
// A title strip: the logo and a caption on the brand colour.
QWidget *faixaTitulo(const QString &titulo, QWidget *parent);
// `conteudo` in a borderless scroll area that gives it all its room and scrolls only where the
// window is smaller than it needs (a tab of many fields on a 768-pixel screen).
QWidget *comRolagem(QWidget *conteudo, QWidget *parent = nullptr);

// Runs a handler of a window: an error reaches the user as a message box and the window stays
// as it was (an exception must never cross the event loop).
void trata(const std::function<void()> &handler);

// The grid's model column that shows `field` (the grid keeps its fields in the dataset's order
// and only moves the sections on screen); -1 when it shows no such field.
int colunaDaGrade(const Grid *grade, const QString &field);

} // namespace ui
