// The boxes of the A4 event and voiding prints, shared by every document kind: the grey title
// band, the heading with the notice that the print has no fiscal value, text blocks and the foot.
#pragma once

#include "documents/print/Desenho.h"

namespace docprint {

class TDAZuDFeReport;

// A grey band with the title of the block below it; the height it takes.
double faixaDeTitulo(Desenho &d, double x, double largura, double y, const QString &texto);
// The logo, the title and the notice that the print of `objeto` has no fiscal value; its height.
double cabecalhoEvento(Desenho &d, const TDAZuDFeReport &cfg, double x, double largura, double y,
                       const QString &titulo, const QString &objeto);
// The homologation mark below `y` and the system's footer.
void rodapeEvento(Desenho &d, const TDAZuDFeReport &cfg, double x, double largura, double y, bool homologacao);
// A text block under its band, as tall as the text needs; the next free height.
double blocoDeTexto(Desenho &d, double x, double largura, double y, const QString &legenda, const QString &texto);

} // namespace docprint
