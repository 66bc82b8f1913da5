// Pictures and colours shared by the sign-in screens: the program's logo and the panel styles.
#pragma once

#include <QColor>
#include <QPixmap>

class QWidget;

namespace coreui {

// The program's logo (a coloured badge with its initial) of `lado` pixels.
QPixmap logo(int lado);
// The brand colour of the sign-in screens.
QColor corDestaque();
// A title strip: the logo and a caption on the brand colour.
QWidget *faixaTitulo(const QString &titulo, QWidget *parent);

} // namespace coreui
