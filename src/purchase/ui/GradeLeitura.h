// A read-only grid over a dataset, for the stock windows.
#pragma once

#include "platform/ui/Grid.h"

#include <memory>

namespace db {
class Dataset;
}
namespace ui {
class DataSource;
}

namespace purchaseui {

// The grid, its model on `dataset` through `fonte` (kept by the window), these columns.
ui::Grid *gradeLeitura(QWidget *pai, const QString &nome, db::Dataset &dataset, std::unique_ptr<ui::DataSource> &fonte,
                       const QVector<ui::GridColumn> &colunas);

} // namespace purchaseui
