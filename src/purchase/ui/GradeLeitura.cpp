// A read-only grid over a dataset.
#include "purchase/ui/GradeLeitura.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Form.h"

namespace purchaseui {

ui::Grid *gradeLeitura(QWidget *pai, const QString &nome, db::Dataset &dataset, std::unique_ptr<ui::DataSource> &fonte,
                       const QVector<ui::GridColumn> &colunas)
{
    fonte = std::make_unique<ui::DataSource>(dataset);
    auto *g = new ui::Grid(pai);
    g->setObjectName(nome);
    // The model goes with its source, which the window deletes before its child widgets.
    g->setDatasetModel(new ui::DatasetModel(*fonte, fonte.get()));
    g->setColumns(colunas);
    g->setReadOnly(true);
    ui::Form::setEnterAsTab(g, false);
    return g;
}

} // namespace purchaseui
