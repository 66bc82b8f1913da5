// The bulk price adjustment window (TFrmAjustaPreco, "Ajusta Preço"): the hint, the search box
// and the grid whose price columns are typed into, row after row.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TFrmAjustaPreco;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;

namespace registryui {

class AjustaPrecoForm : public ui::Form {
    Q_OBJECT
public:
    explicit AjustaPrecoForm(registry::TFrmAjustaPreco &logica, QWidget *parent = nullptr);
    ~AjustaPrecoForm() override;

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyState() override { sincroniza(); }
    void sincroniza();

    registry::TFrmAjustaPreco &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
    bool m_mostrado = false;
    bool m_sincronizando = false;
};

} // namespace registryui
