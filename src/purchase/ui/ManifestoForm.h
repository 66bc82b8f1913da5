// The recipient manifestation's window ("Notas de Fornecedor") over TFrmManifesto, embedded in
// the main window.
#pragma once

#include "platform/ui/ListaForm.h"

#include <memory>

// Declares the embedded notes window, which owns its logic and exposes its controls; executa
// creates and shows it.
class QDateEdit;
class QLabel;
class QPushButton;

namespace core {
class TDados;
}
namespace fiscal {
class TdmNFe;
}
namespace purchase {
class TFrmManifesto;
}
namespace ui {
class Telas;
}

namespace purchaseui {

class ManifestoForm : public ui::ListaForm {
    Q_OBJECT
public:
    ManifestoForm(core::TDados &dados, fiscal::TdmNFe &nfe, ui::Telas &telas, QWidget *parent = nullptr);
    ~ManifestoForm() override;
    // May return null, when no form was embedded; throws if the fiscal module is not started.
    static ManifestoForm *executa(core::TDados &dados, ui::Telas &telas);

    purchase::TFrmManifesto &logica() { return *m_logica; }
    QTabBar *abas;
    QDateEdit *dtInicio, *dtFim;
    QLabel *lblLocalizar, *lblTotal, *lblChave;
    ui::Grid *DBGrid1;
    QPushButton *btnChave, *btnLote, *btnConfirmar, *btnDesconhecer, *btnLerXml, *btnFechar;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void readState() override;
    void mostraEstado() override;

private:
    // Owned here and used by DBGrid1, so the destructor deletes the grid first.
    std::unique_ptr<purchase::TFrmManifesto> m_logica;
    // Set by the first mostraEstado; until then readState leaves the logic's dates alone.
    bool m_mostrado = false;
};

} // namespace purchaseui
