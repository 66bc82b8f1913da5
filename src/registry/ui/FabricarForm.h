// The production-run window (TfrmFabricar, "Fabricar Produto"): the search box and period, the
// runs of the period, and the line where a new run is typed (the product by code or the first
// letters of its description, the quantity and the NF-e) and stored.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TfrmFabricar;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace registryui {

class FabricarForm : public ui::Form {
    Q_OBJECT
public:
    explicit FabricarForm(registry::TfrmFabricar &logica, QWidget *parent = nullptr);
    ~FabricarForm() override;

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    QDateEdit *edtData1;
    QDateEdit *edtData2;
    QPushButton *btnFiltrar;
    ui::Grid *DBGrid1;
    // The new run: the product typed (code or description start), the product it picked, the
    // quantity and the NF-e number.
    QLineEdit *edtProduto;
    QLabel *lblProduto;
    QLineEdit *edtQuantidade;
    QLineEdit *edtNFe;
    QPushButton *btnIncluir;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    // Stores the run typed in the new-run line through the list (its before-post checks and
    // stores it); false, with the message shown, when it is refused.
    bool incluir();

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyState() override { sincroniza(); }
    void sincroniza();
    void mostraProduto();

    registry::TfrmFabricar &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
    int m_produto = 0;
    bool m_mostrado = false;
    bool m_sincronizando = false;
};

} // namespace registryui
