// The rows of a document being keyed (its lines, documents, insurers): a change or a removal at
// a position the grid shows but the list lacks (the spare row, a stale index) does nothing.
#pragma once

#include <QList>

namespace transport {

// True when `lista[indice]` became `valor`.
template <typename T>
bool substituiEm(QList<T> &lista, int indice, const T &valor)
{
    if (indice < 0 || indice >= lista.size())
        return false;
    lista[indice] = valor;
    return true;
}

// True when the row at `indice` was removed.
template <typename T>
bool removeDe(QList<T> &lista, int indice)
{
    if (indice < 0 || indice >= lista.size())
        return false;
    lista.removeAt(indice);
    return true;
}

} // namespace transport
