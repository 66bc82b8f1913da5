// A grid's delegate that paints each row from its dataset row (the grid may sort, so the view's
// row is mapped back to the dataset's first).
#pragma once

#include <QStyledItemDelegate>

namespace db {
class Dataset;
}

namespace saleui {

class DelegateLinha : public QStyledItemDelegate {
public:
    DelegateLinha(db::Dataset &lista, QObject *grade) : QStyledItemDelegate(grade), m_lista(lista) {}

protected:
    // Paints `opcao` for the dataset's row `linha` (the base style already applied).
    virtual void pinta(QStyleOptionViewItem &opcao, int linha) const = 0;
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;
    db::Dataset &m_lista;
};

} // namespace saleui
