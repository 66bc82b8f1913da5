// The corrections-by-group picker's window over TFrmAcertaGrupo.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

class QButtonGroup;
class QComboBox;

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace purchase {
class TFrmAcertaGrupo;
}
namespace ui {
class TelasMantidas;
class DataSource;
class Grid;
} // namespace ui

namespace purchaseui {

class AcertaGrupoForm : public ui::Form {
    Q_OBJECT
public:
    AcertaGrupoForm(purchase::TFrmAcertaGrupo &logica, QWidget *parent = nullptr);
    ~AcertaGrupoForm() override;
    static void executa(core::TDados &dados, core::TDMEstoque &estoque, QWidget *pai);
    // Made once for the program's whole run; executa shows that one then.
    static void mantem(core::TDados &dados, core::TDMEstoque &estoque, ui::TelasMantidas &mantidas);

    QComboBox *cbMarca, *cbGrupo;
    QButtonGroup *rgEstoque, *rgStatus;
    ui::Grid *grdProdutos;

protected:
    void readState() override;
    void applyState() override;

private:
    // The corrections it opens, over this window; the showing with the logic's first step.
    void liga(core::TDados &dados, core::TDMEstoque &estoque);
    void mostra();
    purchase::TFrmAcertaGrupo &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrado = false; // the controls hold nothing of the logic before its state is first shown
};

} // namespace purchaseui
