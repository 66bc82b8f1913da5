// Lines of the receipt printer's tag language for the receipts printed on ESC/POS rolls.
#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

namespace devices {
class PosPrinter;
}

namespace docprint::bobina {

// The receipt printer a layout was given; refused with a message when it has none.
devices::PosPrinter &impressora(devices::PosPrinter *impressora);
// Its normal-font columns (42 without a printer).
int colunas(const devices::PosPrinter *impressora);

// `esquerda` and `direita` on one line of `colunas` characters; when they do not fit, the right
// part goes on its own line, aligned to the right.
QString par(const QString &esquerda, const QString &direita, int colunas);
// Caption-value pairs, one a line; the last in bold when `ultimoNegrito`.
QStringList pares(const QList<std::pair<QString, QString>> &pares, int colunas, bool ultimoNegrito);
// The tags are those of devices::renderMarkup.
QString centro(const QString &texto);
QString negrito(const QString &texto);
QString condensado(const QString &texto);

} // namespace docprint::bobina
