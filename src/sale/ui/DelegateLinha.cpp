/*
 * Applies the base styling, then passes the subclass the dataset row behind the view's row, unless
 * the parent is no ui::Grid or the dataset is inactive.
 */
#include "sale/ui/DelegateLinha.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"

namespace saleui {

void DelegateLinha::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const auto *g = qobject_cast<const ui::Grid *>(parent());
    if (g && m_lista.active())
        pinta(*opcao, g->proxy()->mapToSource(indice).row());
}

} // namespace saleui
