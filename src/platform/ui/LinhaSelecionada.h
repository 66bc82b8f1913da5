// Grids that show their selected row in bold (the colours come from each grid's style).
#pragma once

#include <QStyledItemDelegate>

namespace ui {

class LinhaSelecionadaNegrito : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->font.setBold(true);
    }
};

} // namespace ui
