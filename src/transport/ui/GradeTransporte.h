// The grids of the transport entry windows (lines, documents, insurers, route): a plain table
// with its titles, and the text of a cell read and written.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace transportui {

// A table of `titulos`, no row numbers, its last column stretched.
QTableWidget *grade(const QStringList &titulos, QWidget *pai);
// The trimmed text of a cell, empty for a cell without item.
QString celula(QTableWidget *g, int linha, int coluna);
// A new item of `texto` in the cell; a column the logic computes is not editable.
void poeCelula(QTableWidget *g, int linha, int coluna, const QString &texto, bool editavel = true);

} // namespace transportui
