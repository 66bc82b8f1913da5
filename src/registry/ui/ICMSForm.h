// The ICMS-by-state window (TFrmICMS, "Tabela de ICMS"): the editable grid of rates and the
// origin search box.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TFrmICMS;
}
namespace ui {
class DataSource;
class DatasetModel;
class Edit;
class Grid;
} // namespace ui
class QGroupBox;

namespace registryui {

class ICMSForm : public ui::Form {
    Q_OBJECT
public:
    explicit ICMSForm(registry::TFrmICMS &logica, QWidget *parent = nullptr);
    ~ICMSForm() override;

    QGroupBox *GroupBox1;
    ui::Edit *edtLoc;
    ui::Grid *DBGrid1;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    registry::TFrmICMS &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    ui::DatasetModel *m_modelo = nullptr;
};

} // namespace registryui
