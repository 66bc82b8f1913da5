// The stock card window (TFrmCardex, "Histórico de Movimentação"): purchases on the left,
// sales, NF-e and NFC-e on the right, the totals box at the bottom.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QVector>

#include <memory>
#include <vector>

namespace core {
class TDados;
}
namespace db {
class Query;
}
namespace registry {
class TFrmCardex;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QLabel;

namespace registryui {

struct ColunaCardex;

class CardexForm : public ui::Form {
    Q_OBJECT
public:
    explicit CardexForm(registry::TFrmCardex &logica, QWidget *parent = nullptr);
    ~CardexForm() override;

    QLabel *lblTitulo, *lblCompras, *lblVendas, *lblNFe, *lblNFCe, *lblTotalGeral;
    ui::Grid *grdCompras, *grdVendas, *grdNFe, *grdNFCe;

    // The product list's F7: the card of product `codigo`, modal.
    static void executa(core::TDados &dados, int codigo, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ui::Grid *grade(db::Query &q, const QVector<ColunaCardex> &colunas);
    void atualiza();

    registry::TFrmCardex &m_logica;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontes;
    bool m_mostrado = false;
};

} // namespace registryui
