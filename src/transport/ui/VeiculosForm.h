// The vehicle registry's window (TfrmVeiculos): the registration-screen window with the tab
// "Reboques" holding the editable grid of the current vehicle's trailers.
#pragma once

#include "registry/ui/CadastroForm.h"
#include "platform/ui/Telas.h"

#include <memory>

namespace core {
class TDados;
}
namespace transport {
class TfrmVeiculos;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QPushButton;

namespace transportui {

class VeiculosForm : public registryui::CadastroForm {
    Q_OBJECT
public:
    explicit VeiculosForm(transport::TfrmVeiculos &logica, QWidget *parent = nullptr);
    ~VeiculosForm() override;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // The callers' "F8 | Veículos": the screen opens on a new vehicle.
    static void executaNovo(core::TDados &dados, ui::Telas &telas = ui::telas());

    ui::Grid *gridReboques = nullptr;
    QPushButton *btnNovoReboque = nullptr;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cancelar();
    transport::TfrmVeiculos &m_veiculos;
    std::unique_ptr<ui::DataSource> m_fonteReboques;
    bool m_abreNovo = false;
    bool m_mostrada = false;
};

} // namespace transportui
