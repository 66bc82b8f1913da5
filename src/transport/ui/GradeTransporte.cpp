// The transport entry windows' grids.
#include "transport/ui/GradeTransporte.h"

#include <QHeaderView>

namespace transportui {

// Creates the entry windows' tables and reads and writes their cells by row and column. grade()
// starts with no rows, so rows must be added before poeCelula() can place an item, which the table
// then owns.
QTableWidget *grade(const QStringList &titulos, QWidget *pai)
{
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QString celula(QTableWidget *g, int linha, int coluna)
{
    const QTableWidgetItem *i = g->item(linha, coluna);
    return i ? i->text().trimmed() : QString();
}

void poeCelula(QTableWidget *g, int linha, int coluna, const QString &texto, bool editavel)
{
    auto *i = new QTableWidgetItem(texto);
    // Clears just the editable flag, so the cell can still be selected.
    if (!editavel)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    g->setItem(linha, coluna, i);
}

} // namespace transportui
