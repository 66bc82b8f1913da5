// The fiscal inventory window (TFrmInventario, "Inventário").
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <functional>
#include <memory>

namespace bookkeeping {
// Declares the fiscal inventory window, which works on logic it does not own. executa builds both
// for one modal run; gera and imprime serve the buttons and the keys alike.
class TFrmInventario;
}
namespace core {
class TDados;
}
namespace ui {
class DataSource;
class Edit;
class Grid;
class TabelaComandos;
} // namespace ui
class QDateEdit;
class QProgressBar;
class QPushButton;

namespace bookkeepingui {

class InventarioForm : public ui::Form {
    Q_OBJECT
public:
    explicit InventarioForm(bookkeeping::TFrmInventario &logica, QWidget *parent = nullptr);
    ~InventarioForm() override;

    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());
    // MnInventario: modal, under its own rights key.
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);

    ui::Edit *edtLivro, *edtLoc;
    QDateEdit *MaskInicio;
    QPushButton *btnGerar, *btnImp;
    ui::Grid *DBGrid1;
    QProgressBar *barra;

    void gera();
    void imprime();

protected:
    void showEvent(QShowEvent *event) override;

private:

    // Must outlive the window, whose destructor still writes to it.
    bookkeeping::TFrmInventario &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    // Set by the first show event, so that later ones skip the logic's opening steps.
    bool m_mostrado = false;
};

} // namespace bookkeepingui
