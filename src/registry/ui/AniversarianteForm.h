// The birthday list window (TFrmAniversariante, "Relação Aniversariantes").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace registry {
class TFrmAniversariante;
}
namespace ui {
class TelasMantidas;
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QCheckBox;
class QComboBox;
class QPushButton;

namespace registryui {

class AniversarianteForm : public ui::Form {
    Q_OBJECT
public:
    explicit AniversarianteForm(registry::TFrmAniversariante &logica, QWidget *parent = nullptr);
    ~AniversarianteForm() override;

    // The menu command: modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // Made once for the program's whole run; executa shows that one then.
    static void mantem(core::TDados &dados, ui::TelasMantidas &mantidas);

    QCheckBox *chkPeriodo;
    ui::Edit *edtInicio, *edtFim;
    QComboBox *cbOrdem;
    QPushButton *btnFiltrar, *btnImp;
    ui::Grid *DBGrid1;

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void applyState() override;

    registry::TFrmAniversariante &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace registryui
