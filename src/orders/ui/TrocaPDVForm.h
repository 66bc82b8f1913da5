// The counter exchange dialog's window ("Troca") over TfrmTrocaPDV: the product search, the
// products, the period and the finished sales of the current product; a double click or Enter
// on a sale hands it over.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QDateEdit;
class QLineEdit;

namespace orders {
class TfrmTrocaPDV;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class TrocaPDVForm : public ui::Form {
    Q_OBJECT
public:
    explicit TrocaPDVForm(orders::TfrmTrocaPDV &logica, QWidget *parent = nullptr);
    ~TrocaPDVForm() override;

    static void mostra(orders::TfrmTrocaPDV &logica, QWidget *parent);

    QLineEdit *edtPesquisa;
    QDateEdit *dtInicio, *dtFim;
    ui::Grid *grdProdutos, *grdVendas;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void applyState() override;

private:
    orders::TfrmTrocaPDV &m_logica;
    std::unique_ptr<ui::DataSource> m_produtos, m_vendas;
};

} // namespace ordersui
